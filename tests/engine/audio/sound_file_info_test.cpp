// Recognising sound files by content and measuring them.
#include "engine/audio/sound_file_info.h"

#include <gtest/gtest.h>

#include "tests/engine/audio/test_tone.h"

namespace engine {
namespace {

using namespace engine::testing;

// Hands byte strings built in memory to probeSoundFile and checks the format, the length or the
// refusal that comes back. No file is written: the builders from test_tone.h and flacStreamInfo
// below make the input, and this adapter passes it on as a pointer and size. One table holds input
// that must be measured, another holds input that must be refused with a reason, and a negative
// duration means that the format is known but the length is not.
bool probe(const std::string& bytes, SoundFileInfo* info, std::string* error) {
  return probeSoundFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), info, error);
}

// Packs the rate as 20 bits from byte 10 and the sample count as 36 bits ending at byte 17. A rate
// of 44100 (0x0AC44) gives 0A, C4 and 42, where the low half of the last byte holds the channel
// count less one.
std::string flacStreamInfo(uint32_t rate, uint64_t totalSamples) {
  std::string s = "fLaC";
  s += std::string("\x80\x00\x00\x22", 4);  // last block, STREAMINFO, 34 bytes
  std::string info(34, '\0');
  info[10] = static_cast<char>(rate >> 12);
  info[11] = static_cast<char>(rate >> 4);
  info[12] = static_cast<char>(((rate & 0x0F) << 4) | (1 << 1));  // 2 channels
  info[13] = static_cast<char>((totalSamples >> 32) & 0x0F);
  // The low 32 bits of the count, highest byte first: 88200 becomes 00 01 58 88.
  for (int b = 0; b < 4; ++b)
    info[static_cast<size_t>(14 + b)] = static_cast<char>(totalSamples >> (8 * (3 - b)));
  return s + info;
}

TEST(SoundFileInfo, MeasuresEveryKnownFormat) {
  constexpr double kMp3Frame = 1152.0 / 44100.0;
  struct Case {
    const char* name;
    std::string bytes;
    SoundFormat format;
    // In the Xing cases the first of the 5 frames carries the header and is not audio, so 4
    // remain; a claim of 1000 is held to those 4. When the last Ogg page has no granule, the page
    // before counts: 44100 / 44100 = 1 s.
    double seconds;
    double tolerance;
  } cases[] = {
      {"WAVE", wavTone(0.75), SoundFormat::Wav, 0.75, 1e-6},
      {"Ogg Vorbis: last granule over the rate", oggVorbisPages(22050, 44100),
       SoundFormat::OggVorbis, 2.0, 1e-9},
      {"Ogg Opus: 48 kHz granules less the pre-skip", oggOpusPages(312, 48000 + 312),
       SoundFormat::OggOpus, 1.0, 1e-9},
      {"Ogg whose last page ends no packet: the page before", oggVorbisPages(44100, 88200, false),
       SoundFormat::OggVorbis, 1.0, 1e-9},
      {"MP3 without an Info frame: its frames counted", mp3Frames(100), SoundFormat::Mp3,
       100 * kMp3Frame, 1e-9},
      {"MP3 without a tag", mp3Frames(10, false), SoundFormat::Mp3, 10 * kMp3Frame, 1e-9},
      {"MP3 with a Xing frame count", mp3Frames(5, true, 4), SoundFormat::Mp3, 4 * kMp3Frame, 1e-9},
      {"MP3 counting more frames than it holds", mp3Frames(5, true, 1000), SoundFormat::Mp3,
       4 * kMp3Frame, 1e-9},
      {"FLAC", flacStreamInfo(44100, 88200), SoundFormat::Flac, 2.0, 1e-9},
      {"FLAC without a sample count", flacStreamInfo(44100, 0), SoundFormat::Flac, -1.0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SoundFileInfo info;
    std::string error;
    // A refusal leaves the whole test here, so the cases after it do not run.
    ASSERT_TRUE(probe(c.bytes, &info, &error)) << error;
    EXPECT_EQ(info.format, c.format);
    EXPECT_NEAR(info.durationSeconds, c.seconds, c.tolerance);
  }
}

TEST(SoundFileInfo, OggCutAfterItsHeadersHasNoKnownLength) {
  std::string ogg = oggVorbisPages(44100, 88200);
  // Page header, one lacing byte and the 30-byte identification packet.
  size_t firstPageSize = 27 + 1 + 30;
  SoundFileInfo info;
  std::string error;
  // Still accepted, since the identification packet alone supplies the rate and channel count.
  ASSERT_TRUE(probe(ogg.substr(0, firstPageSize), &info, &error)) << error;
  EXPECT_LT(info.durationSeconds, 0.0);
  EXPECT_EQ(info.sampleRate, 44100u);
  EXPECT_EQ(info.channels, 2);
}

TEST(SoundFileInfo, RefusesWhatNoDecoderPlays) {
  // Its first 30 bytes are the whole ID3v2 tag (10 header, 20 body), so the case below keeps the
  // tag and replaces every frame with filler.
  std::string mp3 = mp3Frames(3);
  std::string ogg = oggVorbisPages(44100, 1000);
  std::string notVorbis = ogg;
  notVorbis[28] = 'X';  // the first packet no longer says "\x01vorbis"
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"text", "this is not a sound at all"},
      {"PNG", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(40, '\0')},
      {"broken WAVE", "RIFF" + std::string(8, '\0')},
      {"Ogg page cut inside its header", ogg.substr(0, 20)},
      {"Ogg with another codec", notVorbis},
      {"ID3 tag and no frame", mp3.substr(0, 30) + std::string(2000, '\x11')},
      {"a lone frame sync", std::string("\xFF\xFB\x90\x00", 4) + std::string(100, '\0')},
      {"FLAC cut short", flacStreamInfo(44100, 10).substr(0, 20)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SoundFileInfo info;
    // Fresh for each case, so a message left by an earlier refusal cannot satisfy the check below.
    std::string error;
    EXPECT_FALSE(probe(c.bytes, &info, &error));
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace engine
