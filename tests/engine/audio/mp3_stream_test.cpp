// Measuring real MP3 files made by the encoder at test time, whole and damaged.
#include "engine/audio/mp3_stream.h"

#include <gtest/gtest.h>

#include "engine/audio/sound_file_info.h"
#include "tests/engine/audio/test_tone.h"

namespace engine {
namespace {

using namespace engine::testing;

// Views the string's characters as bytes without copying them. The string has to live through the
// call; `error` carries the reason when the result is false.
bool walk(const std::string& bytes, Mp3StreamInfo* info, std::string* error) {
  return readMp3Stream(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), info, error);
}

TEST(Mp3Stream, RealFilesMeasureToTheSampleTheEncoderWasGiven) {
  // The sample rate decides the MPEG version: 32000, 44100 and 48000 Hz are MPEG-1, 22050 Hz is
  // MPEG-2 and 8000 Hz is MPEG-2.5, written as 25 in `version`. The last case has about 441
  // samples, fewer than the 1152 of one MPEG-1 frame.
  struct Case {
    const char* name;
    double seconds;
    Mp3ToneOptions options;
    int version;
  } cases[] = {
      {"MPEG-2, mono, variable rate, tags", 0.7, {22050, 1, true, true, false}, 2},
      {"MPEG-1, stereo, constant rate, tags", 1.3, {44100, 2, false, true, false}, 1},
      {"MPEG-1, mono, constant rate, no tags", 0.2, {48000, 1, false, false, false}, 1},
      {"MPEG-1, stereo, variable rate, CRC on every frame", 0.45, {32000, 2, true, true, true}, 1},
      {"MPEG-2.5, mono, variable rate", 1.0, {8000, 1, true, true, false}, 25},
      {"shorter than one frame", 0.01, {44100, 1, true, true, false}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mp3Tone tone = mp3Tone(c.seconds, 440.0, c.options);
    Mp3StreamInfo info;
    std::string error;
    // Measuring must succeed before the fields mean anything, so a refusal ends the test with the
    // reader's reason.
    ASSERT_TRUE(walk(tone.bytes, &info, &error)) << error;
    EXPECT_EQ(info.first.version, c.version);
    EXPECT_EQ(info.first.sampleRate, static_cast<uint32_t>(c.options.sampleRate));
    EXPECT_EQ(info.first.channels, c.options.channels);
    EXPECT_EQ(info.first.hasCrc, c.options.hasCrc);
    // The audio begins right after the ID3v2 tag, so the range between start and end includes the
    // Info frame and leaves out the tags at both ends.
    EXPECT_EQ(info.audioStart, tone.encoding.id3v2Bytes);
    EXPECT_EQ(info.audioEnd, tone.bytes.size() - tone.encoding.id3v1Bytes);
    // Expected for the constant-rate files too, and for the one without ID3 tags: the Info frame
    // is part of the audio data, not of those tags.
    EXPECT_TRUE(info.hasInfoFrame);
    EXPECT_TRUE(info.hasEncoderTag);
    // One number is what the Info frame states and the other what the walk finds. They agree in a
    // whole file, and damage shows as a difference.
    EXPECT_EQ(info.countedFrames, static_cast<uint32_t>(tone.encoding.frames));
    EXPECT_EQ(info.framesPresent, info.countedFrames);
    EXPECT_EQ(info.encoderDelay, static_cast<uint32_t>(tone.encoding.encoderDelay));
    EXPECT_EQ(info.padding, static_cast<uint32_t>(tone.encoding.padding));
    EXPECT_FALSE(info.isDamaged());
    // With delay and padding trimmed, exactly the samples given to the encoder remain, not a
    // multiple of the frame size.
    EXPECT_EQ(info.playableSamples(), tone.samples);
    EXPECT_DOUBLE_EQ(info.durationSeconds(), tone.seconds());
  }
}

// A second of tone whose frames are about 40 bytes: damage a few hundred bytes long spans
// several frames.
class DamagedMp3 : public ::testing::Test {
 protected:
  void SetUp() override {
    tone_ = mp3Tone(1.0, 440.0);
    ASSERT_TRUE(walk(tone_.bytes, &whole_, &error_)) << error_;
    // The tests below cut after 20 audio frames and subtract 12 from this unsigned count, so a
    // much shorter tone would break them.
    ASSERT_GT(whole_.countedFrames, 30u);
  }
  Mp3Tone tone_;
  // The undamaged file's measurements, which serve as the reference and give the offsets where the
  // tests cut.
  Mp3StreamInfo whole_;
  std::string error_;
};

TEST_F(DamagedMp3, ACutFileIsMeasuredByTheFramesItHolds) {
  // Cut 10 bytes into the 21st audio frame (after the Info frame).
  size_t at = whole_.audioStart + whole_.first.length;
  // Frame sizes vary, so the position is found by reading header after header, each length leading
  // to the next. After 20 rounds `at` is the start of the 21st frame.
  for (int i = 0; i < 20; ++i) {
    Mp3FrameHeader frame;
    ASSERT_TRUE(readMp3FrameHeader(reinterpret_cast<const uint8_t*>(tone_.bytes.data()),
                                   tone_.bytes.size(), at, &frame));
    at += frame.length;
  }
  std::string cut = tone_.bytes.substr(0, at + 10);
  Mp3StreamInfo info;
  ASSERT_TRUE(walk(cut, &info, &error_)) << error_;
  EXPECT_TRUE(info.isDamaged());
  EXPECT_EQ(info.framesPresent, 20u);
  // The incomplete frame is not counted as present; its 10 bytes are reported here. The playable
  // length starts from 20 × 576 = 11520 samples and loses the two delays but no end padding, which
  // lay in the part cut away.
  EXPECT_EQ(info.cutBytes, 10u);
  // What a gapless decoder plays of it: the frames less the encoder's and decoder's delays.
  EXPECT_EQ(info.playableSamples(), info.framesPresent * 576ull - info.encoderDelay - 529);

  // The general probe gets the same bytes and must word the damage from both counts: 20 frames
  // found against the number the Info frame still states.
  SoundFileInfo probed;
  ASSERT_TRUE(
      probeSoundFile(reinterpret_cast<const uint8_t*>(cut.data()), cut.size(), &probed, &error_));
  EXPECT_EQ(probed.damage, "holds " + std::to_string(info.framesPresent) + " of the " +
                               std::to_string(whole_.countedFrames) + " frames it counts");
}

TEST_F(DamagedMp3, NoiseInTheMiddleIsSkippedAndTheRestCounted) {
  std::string broken = damagedMp3(tone_, Mp3Damage::NoiseInTheMiddle);
  Mp3StreamInfo info;
  ASSERT_TRUE(walk(broken, &info, &error_)) << error_;
  // The noise costs some frames but fewer than 12. At about 40 bytes a frame, 300 bytes of it
  // would take 8 or so.
  EXPECT_GT(info.skippedBytes, 0u);
  EXPECT_LT(info.framesPresent, whole_.countedFrames);
  EXPECT_GT(info.framesPresent, whole_.countedFrames - 12);
  EXPECT_EQ(info.audioEnd, whole_.audioEnd);  // the walk found its way back to the end
}

TEST_F(DamagedMp3, AVariableRateFileWithoutItsInfoFrameIsMeasuredByWalking) {
  // The Info frame is the first after the ID3v2 tag; the audio frames differ in size.
  std::string bare = tone_.bytes;
  // Removes exactly one frame, so the first audio frame moves up to the place right behind the tag
  // and the stream stays well formed.
  bare.erase(whole_.audioStart, whole_.first.length);
  Mp3StreamInfo info;
  ASSERT_TRUE(walk(bare, &info, &error_)) << error_;
  EXPECT_FALSE(info.hasInfoFrame);
  EXPECT_FALSE(info.hasEncoderTag);
  // With no stated count there is nothing to fall short of, so the file passes as whole.
  EXPECT_FALSE(info.isDamaged());
  // Walking finds the number the Info frame had stated, which also shows that this number leaves
  // out the Info frame itself.
  EXPECT_EQ(info.framesPresent, whole_.countedFrames);
  // Without LAME's tag nothing says what to trim: every decoded sample plays.
  EXPECT_EQ(info.playableSamples(), whole_.countedFrames * 576ull);
}

TEST_F(DamagedMp3, FilesWithNoPlayableAudioAreRefusedWithTheReason) {
  // The Info frame has a valid header but holds no sound, so a file ending after it must be
  // refused like one with no frame at all.
  std::string infoFrameOnly = tone_.bytes.substr(0, whole_.audioStart + whole_.first.length);
  struct Case {
    const char* name;
    std::string bytes;
    const char* error;
  } cases[] = {
      {"an ID3v2 size past the end", damagedMp3(tone_, Mp3Damage::HugeId3Size),
       "ID3v2 tag runs past the end of the file"},
      {"the tags alone", tone_.bytes.substr(0, whole_.audioStart), "no MPEG audio frame found"},
      {"the Info frame alone", infoFrameOnly, "no MPEG audio frame found"},
      {"the frames' bytes reversed", std::string(tone_.bytes.rbegin(), tone_.bytes.rend()),
       "no MPEG audio frame found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mp3StreamInfo info;
    std::string error;
    // EXPECT lets the remaining cases run after a failure. The message is then compared in full,
    // so a refusal for another reason does not pass.
    EXPECT_FALSE(walk(c.bytes, &info, &error));
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
}  // namespace engine
