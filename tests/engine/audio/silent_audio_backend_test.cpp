// What the silent backend records, and the lengths it times sounds by.
#include "engine/audio/silent_audio_backend.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_engine.h"
#include "tests/engine/audio/test_tone.h"
#include "tests/harness/headless_test.h"

namespace engine {
namespace {

using namespace engine::testing;

// Plays small generated sound files through AudioEngine with the silent backend in place, then
// reads back what that backend recorded. Tests start sounds by relative name, advance the headless
// clock with stepSeconds, and compare ids, levels, states and times with values worked out by
// hand. The fixture brings up the base harness, then the folder, then the backend, and takes them
// down in reverse, because sounds are found through search paths that the folder installs and
// later resets.
class SilentAudioBackendTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    folder_ = std::make_unique<SoundFolder>();
    folder_->write("sound/short.wav", wavTone(0.5));
    silent_ = AudioEngine::useSilentBackend();
  }
  void TearDown() override {
    // The engine ends while the files and search paths still exist; destroying the folder removes
    // both.
    AudioEngine::end();
    folder_.reset();
    HeadlessTest::TearDown();
  }

  std::unique_ptr<SoundFolder> folder_;
  // Borrowed from useSilentBackend and not deleted here; the fixture does not use it after
  // AudioEngine::end().
  SilentAudioBackend* silent_ = nullptr;
};

TEST_F(SilentAudioBackendTest, RecordsEverySoundWithItsLevelsAndTimes) {
  double t0 = clock().nowSeconds();
  int effect = AudioEngine::play2d("sound/short.wav", false, 0.7f);
  stepSeconds(0.2);
  double t1 = clock().nowSeconds();
  // Changed after the first sound began, so that record's start level must stay at 0.7 while the
  // later sounds meet a master of 0.5.
  AudioEngine::setMasterEffectVolume(0.5f);
  // The last argument exempts this sound from the master volume, so its level stays 0.9 instead of
  // becoming 0.45.
  int music = AudioEngine::play2d("sound/short.wav", true, 0.9f, true);
  int other = AudioEngine::play2d("sound/short.wav", true, 0.9f);
  // Moves the current level to 0.2 * 0.5 = 0.1, while the start level must keep 0.9 * 0.5 = 0.45.
  // Each level also keeps the volume asked for before the master was applied.
  AudioEngine::setVolume(other, 0.2f);

  // Taken after the last play2d call, so no record is added while this reference and e, m and o
  // are in use. The later checks read the same records again to see their endings filled in.
  const auto& history = silent_->history();
  ASSERT_EQ(history.size(), 3u);
  const SilentSoundRecord& e = history[0];
  EXPECT_EQ(e.audioId, effect);
  EXPECT_EQ(e.file, "sound/short.wav");
  EXPECT_EQ(e.fullPath, folder_->path() + "sound/short.wav");
  EXPECT_FALSE(e.loop);
  EXPECT_FLOAT_EQ(e.startLevel.volume, 0.7f);
  EXPECT_FALSE(e.startLevel.exemptFromMaster);
  EXPECT_DOUBLE_EQ(e.startSeconds, t0);
  EXPECT_FLOAT_EQ(e.duration, 0.5f);

  const SilentSoundRecord& m = history[1];
  EXPECT_TRUE(m.loop);
  EXPECT_TRUE(m.startLevel.exemptFromMaster);
  EXPECT_FLOAT_EQ(m.startLevel.volume, 0.9f);
  EXPECT_DOUBLE_EQ(m.startSeconds, t1);

  const SilentSoundRecord& o = history[2];
  EXPECT_FLOAT_EQ(o.startLevel.volume, 0.45f);
  EXPECT_FLOAT_EQ(o.startLevel.requestedVolume, 0.9f);
  EXPECT_FLOAT_EQ(o.level.volume, 0.1f);
  EXPECT_FLOAT_EQ(o.level.requestedVolume, 0.2f);

  // The clock is now 1.2 s past t0, beyond the 0.5 s effect, while the two looping sounds carry
  // on.
  stepSeconds(1.0);
  // The end is the moment the length ran out, not the frame that noticed it.
  EXPECT_EQ(history[0].ending, SilentSoundEnd::Finished);
  EXPECT_NEAR(history[0].endSeconds, t0 + 0.5, 1e-6);
  double stopAt = clock().nowSeconds();
  AudioEngine::stop(music);
  EXPECT_EQ(history[1].ending, SilentSoundEnd::Stopped);
  EXPECT_DOUBLE_EQ(history[1].endSeconds, stopAt);
  EXPECT_EQ(history[2].ending, SilentSoundEnd::None);
  // A negative end time marks a sound that has not ended.
  EXPECT_LT(history[2].endSeconds, 0.0);
}

TEST_F(SilentAudioBackendTest, ActiveSoundsAndClearingTheHistory) {
  int a = AudioEngine::play2d("sound/short.wav");
  int b = AudioEngine::play2d("sound/short.wav", true);
  int c = AudioEngine::play2d("sound/short.wav", true);
  // A paused sound still counts as active, so c must be listed beside b after the step, whereas
  // the 0.5 s one-shot a has run out.
  AudioEngine::pause(c);
  stepSeconds(1.0);
  auto active = silent_->activeSounds();
  ASSERT_EQ(active.size(), 2u);
  EXPECT_EQ(active[0].audioId, b);
  EXPECT_EQ(active[0].state, AudioState::Playing);
  EXPECT_EQ(active[1].audioId, c);
  EXPECT_EQ(active[1].state, AudioState::Paused);
  // A finished sound can still be looked up through the history, and its state reads Error, as
  // getState reports for ended sounds in the tests below.
  EXPECT_EQ(silent_->findSound(a)->state, AudioState::Error);

  // Clearing drops the record of the finished sound but keeps the two live ones, hence a size of 2
  // and not 0.
  silent_->clearHistory();
  ASSERT_EQ(silent_->history().size(), 2u);
  EXPECT_EQ(silent_->findSound(a), nullptr);
  // The sounds that live on keep being tracked after the history was cut.
  AudioEngine::setVolume(b, 0.3f);
  EXPECT_FLOAT_EQ(silent_->findSound(b)->level.volume, 0.3f);
  AudioEngine::stop(c);
  EXPECT_EQ(silent_->findSound(c)->ending, SilentSoundEnd::Stopped);
}

TEST_F(SilentAudioBackendTest, LengthsComeFromTheFileContent) {
  // The last granule over the rate gives the length: 132300 / 44100 = 3 s.
  folder_->write("sound/vorbis.ogg", oggVorbisPages(44100, 44100 * 3));
  // Opus granules count 48 kHz samples and include the pre-skip: (24312 - 312) / 48000 = 0.5 s.
  folder_->write("sound/opus.ogg", oggOpusPages(312, 24000 + 312));
  // 58 bytes is exactly the first page (27 header, 1 lacing, 30 packet). It names the codec but
  // gives no length, so the default duration applies.
  folder_->write("sound/cut.ogg", oggVorbisPages(44100, 0).substr(0, 58));
  folder_->write("sound/tone.mp3", mp3Frames(200));
  // The extension is wrong on purpose: the length must come from the WAVE content.
  folder_->write("sound/really_a_wave.mp3", wavTone(0.25));
  struct Case {
    const char* file;
    float seconds;
    float tolerance;
  } cases[] = {
      {"sound/vorbis.ogg", 3.0f, 1e-6f},
      {"sound/opus.ogg", 0.5f, 1e-6f},
      {"sound/cut.ogg", SilentAudioBackend::kDefaultDuration, 0.0f},
      {"sound/tone.mp3", 200 * 1152 / 44100.0f, 0.05f},
      {"sound/really_a_wave.mp3", 0.25f, 1e-6f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    int id = AudioEngine::play2d(c.file);
    ASSERT_GE(id, 0);
    EXPECT_NEAR(AudioEngine::getDuration(id), c.seconds, c.tolerance);
    // Checks both sides of the end: at 0.9 of the length the sound still plays, and at 1.1 of it
    // plus 0.02 s it is over. For the 0.25 s wave that means 0.225 s and 0.295 s.
    stepSeconds(static_cast<double>(c.seconds) * 0.9);
    EXPECT_EQ(AudioEngine::getState(id), AudioState::Playing);
    stepSeconds(static_cast<double>(c.seconds) * 0.2 + 0.02);
    EXPECT_EQ(AudioEngine::getState(id), AudioState::Error);
  }
}

TEST_F(SilentAudioBackendTest, RealMp3LastsWhatTheEncoderWasGiven) {
  Mp3Tone effect = mp3Tone(0.3, 440.0);
  Mp3Tone music = mp3Tune(2.0, 262.0);
  folder_->write("sound/effect.mp3", effect.bytes);
  folder_->write("sound/BGM.mp3", music.bytes);
  int id = AudioEngine::play2d("sound/effect.mp3");
  // The tight tolerance rules out counting whole frames: 0.3 s at 22050 Hz is about 6615 samples,
  // or roughly 11.5 frames of 576, so encoder delay and padding must be taken off.
  EXPECT_NEAR(AudioEngine::getDuration(id), effect.seconds(), 1e-6);
  stepSeconds(effect.seconds() - 0.02);
  EXPECT_EQ(AudioEngine::getState(id), AudioState::Playing);
  stepSeconds(0.04);
  EXPECT_EQ(AudioEngine::getState(id), AudioState::Error);
  EXPECT_NEAR(silent_->findSound(id)->endSeconds - silent_->findSound(id)->startSeconds,
              effect.seconds(), 1e-6);

  int loop = AudioEngine::play2d("sound/BGM.mp3", true);
  EXPECT_NEAR(AudioEngine::getDuration(loop), 2.0, 1e-6);
  // 4.5 s into a 2 s loop is two full passes and 0.5 s of the third, so the current time wraps.
  stepSeconds(4.5);
  EXPECT_EQ(AudioEngine::getState(loop), AudioState::Playing);
  EXPECT_NEAR(AudioEngine::getCurrentTime(loop), 0.5, 0.02);
}

TEST_F(SilentAudioBackendTest, DamagedMp3PlaysWhatItHoldsWithALogLine) {
  Mp3Tone tone = mp3Tone(1.0, 440.0);
  folder_->write("sound/cut.mp3", damagedMp3(tone, Mp3Damage::CutInHalf));
  folder_->write("sound/huge_tag.mp3", damagedMp3(tone, Mp3Damage::HugeId3Size));

  int cut = AudioEngine::play2d("sound/cut.mp3");
  ASSERT_GE(cut, 0);
  // The bounds are wide because the cut halves the bytes, and with a variable bit rate half the
  // bytes need not be half the time.
  EXPECT_GT(AudioEngine::getDuration(cut), 0.1f);
  EXPECT_LT(AudioEngine::getDuration(cut), 0.9f);
  EXPECT_TRUE(logContains("audio sound/cut.mp3: holds "));
  EXPECT_TRUE(logContains("frames it counts; playing what it holds"));

  EXPECT_EQ(AudioEngine::play2d("sound/huge_tag.mp3"), AudioEngine::kInvalidAudioId);
  EXPECT_TRUE(logContains(
      "audio sound/huge_tag.mp3: cannot decode: ID3v2 tag runs past the end of the file"));
}

TEST_F(SilentAudioBackendTest, SetDurationStandsForTheFilesOwnLength) {
  // This text is no sound at all, so the play below can succeed only through the length set for
  // it.
  folder_->write("sound/placeholder.mp3", "a placeholder the pack has not filled yet");
  clearLog();
  silent_->setDuration("sound/placeholder.mp3", 0.3f);
  int id = AudioEngine::play2d("sound/placeholder.mp3");
  ASSERT_GE(id, 0);
  EXPECT_FLOAT_EQ(AudioEngine::getDuration(id), 0.3f);

  // Set after the file was measured: the new length applies to the next start.
  AudioEngine::play2d("sound/short.wav");
  // The file itself lasts 0.5 s and has already been started once, so 2.0 shows that the set
  // length wins over the measured one.
  silent_->setDuration("sound/short.wav", 2.0f);
  EXPECT_FLOAT_EQ(AudioEngine::getDuration(AudioEngine::play2d("sound/short.wav")), 2.0f);

  // The file must still exist.
  silent_->setDuration("sound/absent.mp3", 1.0f);
  EXPECT_EQ(AudioEngine::play2d("sound/absent.mp3"), AudioEngine::kInvalidAudioId);
  EXPECT_TRUE(logContains("sound/absent.mp3"));
}

}  // namespace
}  // namespace engine
