// AudioEngine on the silent backend and the virtual clock: states, finishing, callbacks, the
// master effect volume, the all-but-one operations, bad ids and bad files, the cache.
#include "engine/audio/audio_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <thread>

#include "engine/audio/silent_audio_backend.h"
#include "tests/engine/audio/test_tone.h"
#include "tests/harness/headless_test.h"

namespace engine {
namespace {

using testing::SoundFolder;
using testing::wavTone;

class AudioEngineTest : public testing::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    folder_ = std::make_unique<SoundFolder>();
    folder_->write("sound/short.wav", wavTone(0.5));
    folder_->write("sound/long.wav", wavTone(2.0));
    // The pointer is only borrowed for reading records. Once a test ends the engine or installs
    // another backend, it must not be used again, and the tests that do so stick to AudioEngine
    // calls afterwards.
    silent_ = AudioEngine::useSilentBackend();
  }
  void TearDown() override {
    AudioEngine::end();
    folder_.reset();
    HeadlessTest::TearDown();
  }

  // Reads the level the backend was told to play at, after the master volume was applied, whereas
  // getVolume gives the requested one. The -1 for an id without a record lies outside the 0 to 1
  // range, so a missing sound fails the comparison instead of passing as silence.
  float heardVolume(int id) const {
    const SilentSoundRecord* record = silent_->findSound(id);
    return record ? record->level.volume : -1.0f;
  }

  std::unique_ptr<SoundFolder> folder_;
  SilentAudioBackend* silent_ = nullptr;
};

TEST_F(AudioEngineTest, PlayPauseResumeStop) {
  int id = AudioEngine::play2d("sound/long.wav");
  ASSERT_GE(id, 0);
  EXPECT_EQ(AudioEngine::getState(id), AudioState::Playing);
  AudioEngine::pause(id);
  EXPECT_EQ(AudioEngine::getState(id), AudioState::Paused);
  AudioEngine::resume(id);
  EXPECT_EQ(AudioEngine::getState(id), AudioState::Playing);
  AudioEngine::stop(id);
  // An ended sound reports the same state as an id that never existed. Only the backend's record
  // tells a stop from a natural finish.
  EXPECT_EQ(AudioEngine::getState(id), AudioState::Error);
  EXPECT_EQ(silent_->findSound(id)->ending, SilentSoundEnd::Stopped);
  EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 0);
}

TEST_F(AudioEngineTest, FinishesWhenItsLengthHasPlayedAndPausesDoNotCount) {
  int id = AudioEngine::play2d("sound/short.wav");
  EXPECT_FLOAT_EQ(AudioEngine::getDuration(id), 0.5f);
  stepSeconds(0.3);
  AudioEngine::pause(id);
  // The pause lasts ten times the length of the file, so if paused time counted, the sound would
  // be gone by the next check.
  stepSeconds(5.0);
  EXPECT_EQ(AudioEngine::getState(id), AudioState::Paused);
  EXPECT_NEAR(AudioEngine::getCurrentTime(id), 0.3, 0.02);
  AudioEngine::resume(id);
  // 0.3 played before the pause plus 0.15 makes 0.45, just short of the 0.5 second length; the 0.1
  // that follows makes 0.55 and ends it.
  stepSeconds(0.15);
  EXPECT_EQ(AudioEngine::getState(id), AudioState::Playing);
  stepSeconds(0.1);
  EXPECT_EQ(AudioEngine::getState(id), AudioState::Error);
  EXPECT_EQ(silent_->findSound(id)->ending, SilentSoundEnd::Finished);
}

TEST_F(AudioEngineTest, LoopingSoundNeverFinishes) {
  int id = AudioEngine::play2d("sound/short.wav", true);
  bool finished = false;
  AudioEngine::setFinishCallback(id, [&](int, const std::string&) { finished = true; });
  // Twenty passes of the 0.5 second file. The position checked below stays under 0.5 because it is
  // counted within the current pass, not from the start of the sound.
  stepSeconds(10.0);
  EXPECT_EQ(AudioEngine::getState(id), AudioState::Playing);
  EXPECT_TRUE(AudioEngine::isLoop(id));
  EXPECT_LT(AudioEngine::getCurrentTime(id), 0.5f);
  EXPECT_FALSE(finished);
}

TEST_F(AudioEngineTest, TurningLoopOffPlaysOutTheCurrentPass) {
  int id = AudioEngine::play2d("sound/long.wav", true);
  int calls = 0;
  AudioEngine::setFinishCallback(id, [&](int, const std::string&) { ++calls; });
  stepSeconds(3.0);  // one second into the second pass
  AudioEngine::setLoop(id, false);
  // The second pass stands at 1.0 of 2.0 seconds when looping goes off. Adding 0.9 gives 1.9,
  // still playing, and another 0.2 gives 2.1, past the end, so the callback comes once.
  stepSeconds(0.9);
  EXPECT_EQ(AudioEngine::getState(id), AudioState::Playing);
  stepSeconds(0.2);
  EXPECT_EQ(AudioEngine::getState(id), AudioState::Error);
  EXPECT_EQ(calls, 1);
}

TEST_F(AudioEngineTest, FinishCallbackRunsOnceOnTheGameThreadAndNotOnStop) {
  int finishedId = AudioEngine::play2d("sound/short.wav");
  int stoppedId = AudioEngine::play2d("sound/short.wav");
  std::vector<std::pair<int, std::string>> calls;
  std::thread::id callbackThread;
  // Both sounds report into the same list, so a single entry after the steps shows that the
  // stopped one stayed quiet and the finished one did not call twice.
  for (int id : {finishedId, stoppedId}) {
    AudioEngine::setFinishCallback(id, [&](int audioId, const std::string& file) {
      calls.emplace_back(audioId, file);
      callbackThread = std::this_thread::get_id();
      // The sound is gone by the time its callback runs.
      EXPECT_EQ(AudioEngine::getState(audioId), AudioState::Error);
    });
  }
  AudioEngine::stop(stoppedId);
  // Far longer than the 0.5 second file, which leaves time for a late or repeated callback to show
  // up.
  stepSeconds(3.0);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].first, finishedId);
  EXPECT_EQ(calls[0].second, "sound/short.wav");
  EXPECT_EQ(callbackThread, std::this_thread::get_id());
}

TEST_F(AudioEngineTest, FinishCallbackMayPlayStopOrReplaceTheBackend) {
  int first = AudioEngine::play2d("sound/short.wav");
  int other = AudioEngine::play2d("sound/long.wav");
  int chained = AudioEngine::kInvalidAudioId;
  AudioEngine::setFinishCallback(first, [&](int, const std::string&) {
    // This runs while the engine is working through its ended sounds, so stopping one and starting
    // another changes the set of sounds in the middle of that work.
    AudioEngine::stop(other);
    chained = AudioEngine::play2d("sound/short.wav");
  });
  // The first sound ends at 0.5 and the chained one starts in the frame that notices it, so the
  // chained one has played only about 0.1 seconds here. The next 0.6 seconds therefore carry it
  // past its own end.
  stepSeconds(0.6);
  ASSERT_GE(chained, 0);
  EXPECT_EQ(AudioEngine::getState(other), AudioState::Error);
  EXPECT_EQ(AudioEngine::getState(chained), AudioState::Playing);

  // Swapping the backend from inside its own update must not pull it away under itself.
  AudioEngine::setFinishCallback(chained, [](int, const std::string&) {
    // From here on the fixture's silent_ no longer names the engine's backend, so the rest of the
    // test asks the engine only.
    AudioEngine::useSilentBackend();
    AudioEngine::play2d("sound/short.wav");
  });
  stepSeconds(0.6);
  // The one sound counted is the one the callback started on the new backend; it lasts 0.5
  // seconds, so the following full second ends it.
  EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 1);
  stepSeconds(1.0);
  EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 0);
}

TEST_F(AudioEngineTest, IdsAreNeverReused) {
  int a = AudioEngine::play2d("sound/short.wav");
  AudioEngine::stop(a);
  int b = AudioEngine::play2d("sound/short.wav");
  // Ending the engine and installing a new backend must not start the ids afresh. If they did, c
  // could equal a or b, and the stale stops below would hit the new sound.
  AudioEngine::end();
  AudioEngine::useSilentBackend();
  int c = AudioEngine::play2d("sound/short.wav");
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  // A stale id does not reach the new sound.
  AudioEngine::stop(a);
  AudioEngine::stop(b);
  EXPECT_EQ(AudioEngine::getState(c), AudioState::Playing);
}

TEST_F(AudioEngineTest, MasterVolumeIsClampedToZeroOne) {
  // Both infinity and values above 1 end at 1, while NaN ends at 0. NaN needs its own care because
  // it compares false with both bounds, so simple range comparisons would let it through.
  struct Case {
    float set;
    float expected;
  } cases[] = {{-0.5f, 0.0f}, {0.0f, 0.0f}, {0.25f, 0.25f},  {1.0f, 1.0f},
               {1.7f, 1.0f},  {NAN, 0.0f},  {INFINITY, 1.0f}};
  EXPECT_FLOAT_EQ(AudioEngine::getMasterEffectVolume(), 1.0f);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.set);
    AudioEngine::setMasterEffectVolume(c.set);
    EXPECT_FLOAT_EQ(AudioEngine::getMasterEffectVolume(), c.expected);
    // The two-argument form also applies the volume to sounds already playing. With an id that
    // names no sound it has nothing to spare, and it must clamp just as the short form does.
    AudioEngine::setMasterEffectVolume(c.set, AudioEngine::kInvalidAudioId);
    EXPECT_FLOAT_EQ(AudioEngine::getMasterEffectVolume(), c.expected);
  }
}

TEST_F(AudioEngineTest, MasterVolumeScalesEverySoundButExemptOnes) {
  int before = AudioEngine::play2d("sound/long.wav", true, 0.8f);
  int music = AudioEngine::play2d("sound/long.wav", true, 0.6f, true);

  // Set alone: sounds already playing keep their level, later ones take it.
  AudioEngine::setMasterEffectVolume(0.5f);
  // Started under a master volume of 0.5, this one is heard at 0.8 * 0.5 = 0.4. The exempt sound
  // started next keeps its full 0.8.
  int after = AudioEngine::play2d("sound/long.wav", true, 0.8f);
  int exemptAfter = AudioEngine::play2d("sound/long.wav", true, 0.8f, true);
  EXPECT_FLOAT_EQ(heardVolume(before), 0.8f);
  EXPECT_FLOAT_EQ(heardVolume(after), 0.4f);
  EXPECT_FLOAT_EQ(heardVolume(exemptAfter), 0.8f);

  // Applied at once: every sound but the named one and the exempt ones.
  AudioEngine::setMasterEffectVolume(0.25f, after);
  EXPECT_FLOAT_EQ(heardVolume(before), 0.2f);
  EXPECT_FLOAT_EQ(heardVolume(after), 0.4f);
  EXPECT_FLOAT_EQ(heardVolume(music), 0.6f);
  EXPECT_FLOAT_EQ(heardVolume(exemptAfter), 0.8f);

  // A volume change decides the exemption afresh; getVolume is what was asked for.
  AudioEngine::setVolume(music, 0.4f, true);
  EXPECT_FLOAT_EQ(heardVolume(music), 0.4f);
  // Leaving out the last argument puts the sound back under the master volume, so 0.4 is heard as
  // 0.4 * 0.25 = 0.1.
  AudioEngine::setVolume(music, 0.4f);
  EXPECT_FLOAT_EQ(heardVolume(music), 0.1f);
  EXPECT_FLOAT_EQ(AudioEngine::getVolume(music), 0.4f);
  // The request is clamped before the master volume is applied: 3.0 becomes 1.0 and is heard as
  // 0.25. Scaling first would give 0.75.
  AudioEngine::setVolume(before, 3.0f);
  EXPECT_FLOAT_EQ(AudioEngine::getVolume(before), 1.0f);
  EXPECT_FLOAT_EQ(heardVolume(before), 0.25f);

  // Muting to 0 and back restores each sound to its own level.
  AudioEngine::setMasterEffectVolume(0.0f, music);
  EXPECT_FLOAT_EQ(heardVolume(after), 0.0f);
  // The levels must be worked out from the requested volumes. The heard level is 0 by now, and no
  // factor could bring 0.8 or 1.0 back from it.
  AudioEngine::setMasterEffectVolume(1.0f, music);
  EXPECT_FLOAT_EQ(heardVolume(after), 0.8f);
  EXPECT_FLOAT_EQ(heardVolume(before), 1.0f);
}

TEST_F(AudioEngineTest, AllButOneOperations) {
  int music = AudioEngine::play2d("sound/long.wav", true, 1.0f, true);
  int a = AudioEngine::play2d("sound/long.wav", true);
  int b = AudioEngine::play2d("sound/long.wav", true);
  int onItsOwn = AudioEngine::play2d("sound/long.wav", true);
  // Paused by its own id before any bulk call, this sound serves as the control: the bulk resumes
  // that follow must leave it paused.
  AudioEngine::pause(onItsOwn);

  AudioEngine::pauseAllExcept(music);
  EXPECT_EQ(AudioEngine::getState(music), AudioState::Playing);
  EXPECT_EQ(AudioEngine::getState(a), AudioState::Paused);
  EXPECT_EQ(AudioEngine::getState(b), AudioState::Paused);

  // A bulk resume brings back what the bulk pause paused, not a sound paused on its own.
  AudioEngine::resumeAllExcept(music);
  EXPECT_EQ(AudioEngine::getState(a), AudioState::Playing);
  EXPECT_EQ(AudioEngine::getState(b), AudioState::Playing);
  EXPECT_EQ(AudioEngine::getState(onItsOwn), AudioState::Paused);

  // The exception is left alone by a bulk resume too.
  AudioEngine::pauseAll();
  EXPECT_EQ(AudioEngine::getState(music), AudioState::Paused);
  AudioEngine::resumeAllExcept(music);
  EXPECT_EQ(AudioEngine::getState(music), AudioState::Paused);
  EXPECT_EQ(AudioEngine::getState(a), AudioState::Playing);
  // The music is still marked as paused in bulk, since the resume before it only skipped it. A
  // bulk resume without an exception therefore brings it back.
  AudioEngine::resumeAll();
  EXPECT_EQ(AudioEngine::getState(music), AudioState::Playing);
  EXPECT_EQ(AudioEngine::getState(onItsOwn), AudioState::Paused);

  // Pausing a bulk-paused sound on its own keeps it out of the next bulk resume.
  AudioEngine::pauseAllExcept(music);
  // The sound is already paused at this point, so the call changes no state that getState shows;
  // it only changes who paused it, which the next bulk resume has to respect.
  AudioEngine::pause(a);
  AudioEngine::resumeAll();
  EXPECT_EQ(AudioEngine::getState(a), AudioState::Paused);
  EXPECT_EQ(AudioEngine::getState(b), AudioState::Playing);

  // At this point one effect is playing and two are paused. A count of 1 afterwards shows that the
  // bulk stop ends paused sounds as well as playing ones.
  AudioEngine::stopAllExcept(music);
  EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 1);
  EXPECT_EQ(AudioEngine::getState(music), AudioState::Playing);
  AudioEngine::stopAll();
  EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 0);
  EXPECT_TRUE(silent_->activeSounds().empty());
}

TEST_F(AudioEngineTest, UnknownIdsAreHarmless) {
  int finished = AudioEngine::play2d("sound/short.wav");
  stepSeconds(1.0);
  int stopped = AudioEngine::play2d("sound/short.wav");
  AudioEngine::stop(stopped);
  int live = AudioEngine::play2d("sound/long.wav");
  // Drops what the setup logged, so the empty log required at the end speaks for the calls on
  // unknown ids alone.
  clearLog();
  // Covers the different ways an id can name nothing: the invalid constant, another negative
  // number, a number not handed out here, a sound that finished and a sound that was stopped.
  for (int id : {AudioEngine::kInvalidAudioId, -42, 123456, finished, stopped}) {
    SCOPED_TRACE(id);
    AudioEngine::pause(id);
    AudioEngine::resume(id);
    AudioEngine::stop(id);
    AudioEngine::setLoop(id, true);
    AudioEngine::setVolume(id, 0.3f);
    // A callback given for a dead id must be dropped. If it were kept and run during a later step,
    // it would fail the test.
    AudioEngine::setFinishCallback(id, [](int, const std::string&) { FAIL(); });
    EXPECT_EQ(AudioEngine::getState(id), AudioState::Error);
    EXPECT_FALSE(AudioEngine::isLoop(id));
    EXPECT_EQ(AudioEngine::getVolume(id), 0.0f);
    EXPECT_EQ(AudioEngine::getDuration(id), AudioEngine::kTimeUnknown);
    EXPECT_EQ(AudioEngine::getCurrentTime(id), AudioEngine::kTimeUnknown);
    EXPECT_FALSE(AudioEngine::setCurrentTime(id, 0.1f));
  }
  EXPECT_EQ(AudioEngine::getState(live), AudioState::Playing);
  // An exception that names no sound spares nothing.
  AudioEngine::setMasterEffectVolume(0.5f, 123456);
  EXPECT_FLOAT_EQ(heardVolume(live), 0.5f);
  AudioEngine::pauseAllExcept(123456);
  EXPECT_EQ(AudioEngine::getState(live), AudioState::Paused);
  AudioEngine::resumeAllExcept(123456);
  EXPECT_EQ(AudioEngine::getState(live), AudioState::Playing);
  AudioEngine::stopAllExcept(123456);
  EXPECT_EQ(AudioEngine::getState(live), AudioState::Error);
  // Gives any callback wrongly kept from the loop above time to run before the log is checked.
  stepSeconds(3.0);
  EXPECT_TRUE(logLines().empty());
}

TEST_F(AudioEngineTest, MissingOrCorruptFilesGiveNoSoundAndOneLogLine) {
  // The length is passed because the literal holds zero bytes; without it the string would end at
  // the first one, after five characters instead of 24.
  folder_->write("sound/garbage.wav", std::string("RIFF\x10\0\0\0WAVEjunkjunkjunk", 24));
  folder_->write("sound/empty.mp3", "");
  folder_->write("sound/text.mp3", "just some words, no sound");
  // Thirty bytes is less than the 44 that a plain WAV header takes, so the file breaks off before
  // any samples.
  folder_->write("sound/truncated.wav", wavTone(0.5).substr(0, 30));
  struct Case {
    const char* file;
    const char* reason;
  } cases[] = {
      {"sound/missing.mp3", "not found"},       {"sound/garbage.wav", "cannot decode"},
      {"sound/empty.mp3", "cannot decode"},     {"sound/text.mp3", "cannot decode"},
      {"sound/truncated.wav", "cannot decode"}, {"", "no file name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    clearLog();
    EXPECT_EQ(AudioEngine::play2d(c.file), AudioEngine::kInvalidAudioId);
    ASSERT_EQ(logLines().size(), 1u);
    // An empty file name leaves nothing to quote, so that case looks for the word "audio" alone.
    std::string named = *c.file ? std::string("audio ") + c.file : "audio";
    EXPECT_NE(logLines()[0].find(named), std::string::npos) << logLines()[0];
    EXPECT_NE(logLines()[0].find(c.reason), std::string::npos) << logLines()[0];
    // Comes after the log checks, so a line logged by preload cannot upset the count of one; the
    // next pass clears the log again.
    EXPECT_FALSE(AudioEngine::preload(c.file));
  }
  // A failed start must not leave a record, or tests that read the history would see sounds that
  // were not played.
  EXPECT_TRUE(silent_->history().empty());
  EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 0);
  EXPECT_GE(AudioEngine::play2d("sound/short.wav"), 0);  // good files still play
}

TEST_F(AudioEngineTest, PreloadCallsBackAtTheNextFrameAndUncacheForgets) {
  std::vector<bool> results;
  // The return value tells the outcome at once, while the callback waits for the next frame. The
  // list is therefore still empty before step() and then holds both results in the order of the
  // calls, the failure included.
  EXPECT_TRUE(AudioEngine::preload("sound/short.wav", [&](bool ok) { results.push_back(ok); }));
  EXPECT_FALSE(AudioEngine::preload("sound/nothing.wav", [&](bool ok) { results.push_back(ok); }));
  EXPECT_TRUE(results.empty());
  step();
  EXPECT_EQ(results, (std::vector<bool>{true, false}));
  EXPECT_TRUE(silent_->isCached("sound/short.wav"));

  int id = AudioEngine::play2d("sound/long.wav");
  EXPECT_TRUE(silent_->isCached("sound/long.wav"));
  AudioEngine::uncache("sound/short.wav");
  EXPECT_FALSE(silent_->isCached("sound/short.wav"));
  EXPECT_TRUE(silent_->isCached("sound/long.wav"));
  AudioEngine::uncacheAll();
  EXPECT_EQ(silent_->cachedFileCount(), 0u);
  // A sound whose file left the cache plays on to its end.
  EXPECT_EQ(AudioEngine::getState(id), AudioState::Playing);
  stepSeconds(2.1);
  EXPECT_EQ(AudioEngine::getState(id), AudioState::Error);
  // Forgetting a file that was not loaded, or an empty name, has no result to check; the calls
  // only have to return normally.
  AudioEngine::uncache("sound/never-loaded.wav");
  AudioEngine::uncache("");
}

TEST_F(AudioEngineTest, CurrentTimeCanBeMovedWithinTheFile) {
  int id = AudioEngine::play2d("sound/long.wav");
  stepSeconds(0.5);
  EXPECT_NEAR(AudioEngine::getCurrentTime(id), 0.5, 0.02);
  // The length itself, 2.0, is refused along with values beyond it, below zero and NaN, so a valid
  // position lies before the end of the file.
  for (float outside : {-0.1f, 2.0f, 7.0f, NAN})
    EXPECT_FALSE(AudioEngine::setCurrentTime(id, outside));
  ASSERT_TRUE(AudioEngine::setCurrentTime(id, 1.8f));
  EXPECT_NEAR(AudioEngine::getCurrentTime(id), 1.8, 1e-4);
  // From 1.8 the sound reaches 1.95 here and is still playing; the next 0.1 takes it to 2.05, past
  // the 2 second length.
  stepSeconds(0.15);
  EXPECT_EQ(AudioEngine::getState(id), AudioState::Playing);
  stepSeconds(0.1);
  EXPECT_EQ(AudioEngine::getState(id), AudioState::Error);
}

TEST_F(AudioEngineTest, SoundsStillEndAfterTheDirectorIsReset) {
  int id = AudioEngine::play2d("sound/short.wav");
  director()->reset();  // drops every scheduler update, the audio one included
  EXPECT_EQ(AudioEngine::getState(id), AudioState::Playing);  // any call puts it back
  stepSeconds(1.0);
  EXPECT_EQ(AudioEngine::getState(id), AudioState::Error);
}

TEST_F(AudioEngineTest, OnAVirtualClockLazyInitIsQuietlySilent) {
  // Removes the backend that SetUp installed; lazyInit has to find none in place to make a choice
  // of its own.
  AudioEngine::end();
  setenv("SDL_AUDIODRIVER", "dummy", 1);  // a device that would open
  // False means that nothing will be heard, not that the engine is unusable: a silent backend is
  // in place afterwards.
  EXPECT_FALSE(AudioEngine::lazyInit());
  unsetenv("SDL_AUDIODRIVER");
  EXPECT_STREQ(AudioEngine::getBackend()->name(), "silent");
  EXPECT_TRUE(logLines().empty());
}

TEST_F(AudioEngineTest, WithoutAnAudioDeviceTheEngineIsSilentAndSaysSoOnce) {
  AudioEngine::end();
  SystemClock realTime;  // the player's clock: lazyInit looks for a device
  Clock::setCurrent(&realTime);
  setenv("SDL_AUDIODRIVER", "whelpwise-no-such-driver", 1);
  EXPECT_FALSE(AudioEngine::lazyInit());
  ASSERT_NE(AudioEngine::getBackend(), nullptr);
  EXPECT_STREQ(AudioEngine::getBackend()->name(), "silent");
  // Ending the engine makes the play2d below go through lazyInit a second time with the driver
  // still unavailable, which is where a repeated message would appear.
  AudioEngine::end();
  int id = AudioEngine::play2d("sound/short.wav");  // lazyInit again, quietly
  unsetenv("SDL_AUDIODRIVER");
  AudioEngine::stopAll();
  // The current clock is a pointer to a local variable, so the harness clock has to be back in
  // place before realTime goes out of scope.
  Clock::setCurrent(&clock());
  EXPECT_GE(id, 0);
  int lines = 0;
  // Counts the matching lines, each comparison adding 0 or 1, because a simple search could not
  // tell one message from two.
  for (const auto& line : logLines())
    lines += line.find("no audio device") != std::string::npos;
  EXPECT_EQ(lines, 1);
  EXPECT_TRUE(logContains("sounds are silent"));
}

}  // namespace
}  // namespace engine
