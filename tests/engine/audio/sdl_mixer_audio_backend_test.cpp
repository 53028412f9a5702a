// The SDL_mixer backend on SDL's "dummy" driver, which mixes at real speed into nothing: the
// channel ends come from SDL's audio thread as they would from a sound card. The waits below
// only bound how long a sound may take to end; nothing here measures speed.
#include "engine/audio/sdl_mixer_audio_backend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/audio/audio_engine.h"
#include "tests/engine/audio/test_tone.h"
#include "tests/harness/headless_test.h"

namespace engine {
namespace {

using namespace engine::testing;
using std::chrono::steady_clock;

// Plays short generated tones through the real SDL_mixer backend and checks that the engine sees
// them end, loop, pause and move as it should. Sounds advance in real time on SDL's side while the
// engine advances by frames, so runUntil joins the two by sleeping briefly and stepping the engine
// by the time that really passed. Tests wait for a condition with a generous limit, or let a fixed
// time go by to show that something does not happen. SetUp hands the opened backend to
// AudioEngine, and TearDown ends the engine before the files are removed.
class SdlMixerAudioBackendTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    folder_ = std::make_unique<SoundFolder>();
    folder_->write("sound/tone.wav", wavTone(0.1, 22050));
    folder_->write("sound/half.wav", wavTone(0.5, 22050, 2));
    folder_->write("sound/second.wav", wavTone(1.0, 22050));
    std::string error;
    SdlMixerAudioBackend::Options options;
    options.driver = "dummy";
    auto backend = SdlMixerAudioBackend::open(options, &error);
    // Skipping in SetUp keeps the test body from running, so a machine without the driver reports
    // a skip and not a failure.
    if (!backend) GTEST_SKIP() << "SDL's dummy audio driver does not open here: " << error;
    EXPECT_EQ(backend->driverName(), "dummy");
    AudioEngine::useBackend(std::move(backend));
  }
  void TearDown() override {
    AudioEngine::end();
    folder_.reset();
    HeadlessTest::TearDown();
  }

  // Steps frames that follow the real time until `done` holds or `limit` seconds have passed.
  template <class Predicate>
  bool runUntil(Predicate done, double limit = 5.0) {
    auto start = steady_clock::now();
    auto last = start;
    // The condition is tested before the limit, so one that already holds returns true without a
    // single step. A false result means that the time ran out.
    while (!done()) {
      if (std::chrono::duration<double>(steady_clock::now() - start).count() > limit) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      auto now = steady_clock::now();
      // The sleep may last longer than asked, so the step gets the measured time. A fixed 5
      // milliseconds would let the engine's clock fall behind the sound.
      step(std::chrono::duration<float>(now - last).count());
      last = now;
    }
    return true;
  }
  void runFor(double seconds) {
    auto end = steady_clock::now() + std::chrono::duration<double>(seconds);
    // The limit is set one second later than the wanted end, so normally the condition ends the
    // wait and not the limit.
    runUntil([&] { return steady_clock::now() >= end; }, seconds + 1.0);
  }

  std::unique_ptr<SoundFolder> folder_;
};

TEST_F(SdlMixerAudioBackendTest, ASoundPlaysToItsEndAndCallsBackOnce) {
  int id = AudioEngine::play2d("sound/tone.wav", false, 0.5f);
  ASSERT_GE(id, 0);
  EXPECT_EQ(AudioEngine::getState(id), AudioState::Playing);
  EXPECT_NEAR(AudioEngine::getDuration(id), 0.1, 0.005);
  int calls = 0;
  std::thread::id thread;
  AudioEngine::setFinishCallback(id, [&](int audioId, const std::string& file) {
    ++calls;
    thread = std::this_thread::get_id();
    EXPECT_EQ(audioId, id);
    EXPECT_EQ(file, "sound/tone.wav");
  });
  ASSERT_TRUE(runUntil([&] { return AudioEngine::getState(id) == AudioState::Error; }));
  // Keeps frames running a little after the end, so a second call of the callback would be
  // counted.
  runFor(0.05);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(thread, std::this_thread::get_id());
}

TEST_F(SdlMixerAudioBackendTest, LoopingPausedAndStoppedSoundsDoNotEnd) {
  int looping = AudioEngine::play2d("sound/tone.wav", true);
  // Long enough not to end before the pause even on a busy machine.
  int paused = AudioEngine::play2d("sound/second.wav");
  int stopped = AudioEngine::play2d("sound/second.wav");
  int calls = 0;
  // All three sounds share one counter: it must stay at 0 through the wait, and later reach
  // exactly 2.
  for (int id : {looping, paused, stopped})
    AudioEngine::setFinishCallback(id, [&](int, const std::string&) { ++calls; });
  AudioEngine::pause(paused);
  AudioEngine::stop(stopped);
  // Longer than the 1 second file, so the paused sound would have ended by now had it kept
  // playing, while the 0.1 second loop has gone round about twelve times.
  runFor(1.2);
  EXPECT_EQ(AudioEngine::getState(looping), AudioState::Playing);
  EXPECT_EQ(AudioEngine::getState(paused), AudioState::Paused);
  EXPECT_EQ(AudioEngine::getState(stopped), AudioState::Error);
  EXPECT_EQ(calls, 0);

  AudioEngine::resume(paused);
  AudioEngine::setLoop(looping, false);  // plays out its pass, then ends
  ASSERT_TRUE(runUntil([&] { return AudioEngine::getPlayingAudioCount() == 0; }));
  // The sound whose loop was turned off and the resumed one each report their end. The stopped
  // sound adds nothing, even though it had a callback too.
  EXPECT_EQ(calls, 2);
}

TEST_F(SdlMixerAudioBackendTest, VolumesPositionsAndAllButOne) {
  int music = AudioEngine::play2d("sound/half.wav", true, 0.8f, true);
  int effect = AudioEngine::play2d("sound/half.wav", true);
  AudioEngine::setMasterEffectVolume(0.3f, music);
  AudioEngine::setVolume(effect, 0.5f);
  AudioEngine::pauseAllExcept(music);
  EXPECT_EQ(AudioEngine::getState(effect), AudioState::Paused);
  AudioEngine::resumeAllExcept(music);
  EXPECT_EQ(AudioEngine::getState(effect), AudioState::Playing);

  // The file is 0.5 seconds long, so 0.6 is refused even for a looping sound; the position is not
  // wrapped round into the next pass.
  EXPECT_FALSE(AudioEngine::setCurrentTime(effect, 0.6f));
  ASSERT_TRUE(AudioEngine::setCurrentTime(effect, 0.45f));
  EXPECT_NEAR(AudioEngine::getCurrentTime(effect), 0.45, 0.05);
  // The tail plays out and the sound goes round again, looping.
  runFor(0.3);
  EXPECT_EQ(AudioEngine::getState(effect), AudioState::Playing);
  // From 0.45, another 0.3 seconds gives 0.75, which is about 0.25 into the next pass. A position
  // below the starting point shows that the sound wrapped round.
  EXPECT_LT(AudioEngine::getCurrentTime(effect), 0.45f);

  AudioEngine::stopAllExcept(music);
  EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 1);
  AudioEngine::stopAll();
  EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 0);
}

TEST_F(SdlMixerAudioBackendTest, ManySoundsAtOnceGrowTheMixer) {
  std::vector<int> ids;
  // SDL_mixer provides 8 channels by default, so forty sounds at once only all get valid ids if
  // the backend adds more.
  for (int i = 0; i < 40; ++i)
    ids.push_back(AudioEngine::play2d("sound/tone.wav"));
  for (int id : ids)
    ASSERT_GE(id, 0);
  ASSERT_TRUE(runUntil([&] { return AudioEngine::getPlayingAudioCount() == 0; }));
  // Channels freed by ended sounds are used again.
  int again = AudioEngine::play2d("sound/tone.wav");
  EXPECT_EQ(AudioEngine::getState(again), AudioState::Playing);
}

TEST_F(SdlMixerAudioBackendTest, UndecodableFilesGiveNoSound) {
  folder_->write("sound/bad.mp3", "no sound in here");
  EXPECT_EQ(AudioEngine::play2d("sound/bad.mp3"), AudioEngine::kInvalidAudioId);
  EXPECT_TRUE(logContains("audio sound/bad.mp3: cannot decode"));
  EXPECT_FALSE(AudioEngine::preload("sound/bad.mp3"));
  // A good file must still load after the bad one was refused.
  EXPECT_TRUE(AudioEngine::preload("sound/tone.wav"));
}

TEST_F(SdlMixerAudioBackendTest, LazyInitOpensTheDeviceWhenThereIsOne) {
  // The fixture's backend holds the device, and a second one cannot open beside it, so it has to
  // go before lazyInit can succeed.
  AudioEngine::end();
  SystemClock realTime;  // on the virtual clock lazyInit stays silent
  Clock::setCurrent(&realTime);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  bool audible = AudioEngine::lazyInit();
  // The environment and the clock are put back before the checks, so a failed check cannot leave
  // them changed for the tests that follow.
  unsetenv("SDL_AUDIODRIVER");
  Clock::setCurrent(&clock());
  EXPECT_TRUE(audible);
  EXPECT_STREQ(AudioEngine::getBackend()->name(), "SDL_mixer");
  std::string error;
  // The engine still holds the device opened by lazyInit, so this attempt must return null and
  // give the reason through the error string.
  EXPECT_EQ(SdlMixerAudioBackend::open({}, &error), nullptr);  // one device per process
  EXPECT_NE(error.find("already open"), std::string::npos);
}

}  // namespace
}  // namespace engine
