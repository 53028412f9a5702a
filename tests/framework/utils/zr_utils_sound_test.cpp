// The sound-effect registry, the background music, the two persisted mute switches and the
// host's sound-restore notification, on the silent audio backend.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/audio_engine.h"
#include "engine/platform/file_utils.h"
#include "framework/utils/zr_utils.h"
#include "tests/framework/utils/zr_utils_fixture.h"

namespace {

namespace fs = std::filesystem;
using engine::AudioEngine;
using engine::AudioState;

// Gives each test its own temporary tree of four placeholder files, reachable through the shared
// search path, and a two-second length for each in the silent backend. The tests drive ZRUtils and
// then read the backend's records, so nothing is decoded or heard.
class ZRUtilsSound : public ZRUtilsTest {
 protected:
  void SetUp() override {
    ZRUtilsTest::SetUp();
    // The process id and the test name keep parallel runs apart. With a shared directory, the
    // remove_all of one test would delete files another still needs.
    root_ = fs::temp_directory_path() /
            ("zrutils_sound_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(root_ / "sfx");
    fs::create_directories(root_ / "music");
    // Lets relative names such as "sfx/click.wav" resolve into the temporary tree. The FileUtils
    // object is shared by the process, so TearDown has to reset it or the path would leak into
    // later tests.
    engine::FileUtils::shared().addSearchPath(root_.string());
    for (const char* file : {"sfx/click.wav", "sfx/purr.mp3", "music/bg.ogg", "music/other.ogg"}) {
      std::ofstream(root_ / file) << "not a real sound";
      // The files hold plain text, so a length cannot come from them. EffectStates relies on this
      // value when it steps 2.1 seconds to get past the end.
      audio().setDuration(file, 2.0f);
    }
  }
  void TearDown() override {
    // The base class is torn down first, while the search path and the files still exist; only
    // then are they taken away.
    ZRUtilsTest::TearDown();
    engine::FileUtils::resetShared();
    fs::remove_all(root_);
  }
  /// The level a mixer would play the sound at now.
  float heard(int id) {
    const engine::SilentSoundRecord* r = audio().findSound(id);
    // -1 stands for "no such record", so a sound that is gone cannot be mistaken for a muted one,
    // which reads 0.
    return r != nullptr ? r->level.volume : -1.0f;
  }

  fs::path root_;
};

// Without a key, the file name minus directory and extension serves as one: "sfx/click.wav"
// becomes "click". A lookup by key returns the first match, so the second "General:purr" takes a
// place in the list but is not found by its key.
TEST_F(ZRUtilsSound, RegistryByKeyAndFile) {
  ZRUtils::addEffect("sfx/click.wav");
  ZRUtils::addEffect("General:purr", "sfx/purr.mp3");
  ZRUtils::addEffect("General:purr", "sfx/click.wav");  // duplicates are not refused
  ZRUtils::addEffect("missing", "sfx/none.wav");
  EXPECT_TRUE(logContains("WARNING addEffect: Not found sound file: sfx/none.wav"));
  EXPECT_EQ(ZRUtils::getEffectIndexByKey("click"), 0);
  EXPECT_EQ(ZRUtils::getEffectIndexByKey("General:purr"), 1);  // the first entry
  EXPECT_EQ(ZRUtils::getEffectIndexByKey("missing"), -1);
  EXPECT_EQ(ZRUtils::getEffectFileNameByKey("General:purr"), "sfx/purr.mp3");
  EXPECT_EQ(ZRUtils::getEffectFileNameByKey("nope"), "");
  EXPECT_TRUE(audio().isCached("sfx/click.wav"));  // preloaded
  // The first call adds nothing, as the file is registered already. With click at 0, purr at 1 and
  // its duplicate at 2, bg lands at 3, which also shows that the file not found took no place.
  ZRUtils::addEffectOnce("sfx/click.wav");
  ZRUtils::addEffectOnce("music/bg.ogg");
  EXPECT_EQ(ZRUtils::getEffectIndexByKey("click"), 0);
  EXPECT_EQ(ZRUtils::getEffectIndexByKey("bg"), 3);

  // An unknown key, a negative index and an index past the end all give -1, the forced variant
  // included.
  EXPECT_EQ(ZRUtils::playEffect("nope", false, 1.0f), -1);
  EXPECT_EQ(ZRUtils::playEffectByIndex(-1, false, 1.0f), -1);
  EXPECT_EQ(ZRUtils::playEffectForceByIndex(99, false, 1.0f), -1);
  int id = ZRUtils::playEffect("General:purr", true, 0.7f);
  // Has to be an ASSERT: the next lines dereference the record found for this id.
  ASSERT_GE(id, 0);
  EXPECT_EQ(audio().findSound(id)->file, "sfx/purr.mp3");
  EXPECT_TRUE(audio().findSound(id)->loop);
  EXPECT_FLOAT_EQ(heard(id), 0.7f);

  // Releasing by key drops the file from the cache, and an unknown key is accepted quietly.
  // Clearing does both jobs: the keys are gone and the file is no longer cached.
  ZRUtils::releaseEffectByKey("click");
  EXPECT_FALSE(audio().isCached("sfx/click.wav"));
  ZRUtils::releaseEffectByKey("nope");
  ZRUtils::clearEffect();
  EXPECT_EQ(ZRUtils::getEffectIndexByKey("General:purr"), -1);
  EXPECT_FALSE(audio().isCached("sfx/purr.mp3"));
}

// Walks one sound through playing, paused, resumed, finished and stopped. "Playing" excludes a
// paused sound, so callers who want to know whether it still exists need isEffectPlayingOrPaused.
TEST_F(ZRUtilsSound, EffectStates) {
  ZRUtils::addEffect("sfx/click.wav");
  int id = ZRUtils::playEffect("click", false, 1.0f);
  EXPECT_TRUE(ZRUtils::isEffectPlaying(id));
  EXPECT_TRUE(ZRUtils::isEffectPlayingOrPaused(id));
  ZRUtils::pauseEffect(id);
  EXPECT_FALSE(ZRUtils::isEffectPlaying(id));
  EXPECT_TRUE(ZRUtils::isEffectPaused(id));
  EXPECT_TRUE(ZRUtils::isEffectPlayingOrPaused(id));
  ZRUtils::resumeEffect(id);
  EXPECT_TRUE(ZRUtils::isEffectPlaying(id));
  stepSeconds(2.1);  // its two seconds are over
  EXPECT_FALSE(ZRUtils::isEffectPlayingOrPaused(id));
  int again = ZRUtils::playEffect("click", false, 1.0f);
  ZRUtils::stopEffect(again);
  EXPECT_FALSE(ZRUtils::isEffectPlayingOrPaused(again));
  // An id that was not handed out here simply counts as not playing.
  EXPECT_FALSE(ZRUtils::isEffectPlaying(12345));
}

// The mute works on the level of sounds already running and does not stop them. The loop goes from
// 0.7 to 0 and back to 0.7 without being played again, so its own volume must survive the mute.
TEST_F(ZRUtilsSound, MutingEffectsSilencesPlayingOnesAtOnce) {
  ZRUtils::addEffect("sfx/purr.mp3");
  int music = ZRUtils::playBackgroundMusic("music/bg.ogg", 0.6f);
  int loop = ZRUtils::playEffect("purr", true, 0.7f);
  ZRUtils::setIsEffectMute(true);
  EXPECT_FLOAT_EQ(heard(loop), 0.0f);
  EXPECT_FLOAT_EQ(heard(music), 0.6f);  // the music is spared
  EXPECT_TRUE(ZRUtils::getIsEffectMute());
  int later = ZRUtils::playEffect("purr", false, 1.0f);
  EXPECT_FLOAT_EQ(heard(later), 0.0f);
  int forced = ZRUtils::playEffectForce("purr", false, 1.0f);
  EXPECT_FLOAT_EQ(heard(forced), 0.0f);  // still subject to the master volume
  ZRUtils::setIsEffectMute(false);
  EXPECT_FLOAT_EQ(heard(loop), 0.7f);  // back to its own volume
  EXPECT_FLOAT_EQ(heard(music), 0.6f);
}

// The stored value is written before the first getter runs, because that first use is what loads
// the flags. Setting it later would test the value in memory instead.
TEST_F(ZRUtilsSound, MuteFlagsArePersistedAndLoadedOnFirstUse) {
  store().setIntegerForKey("isBGMusicMute", 1);
  store().flush();
  EXPECT_TRUE(ZRUtils::getIsBGMusicMute());
  EXPECT_FALSE(ZRUtils::getIsEffectMute());
  // Taken after the getters, so the differences below count only what the setters write. Each real
  // change is flushed at once, not left for a later save.
  int flushes = store().flushCount();
  ZRUtils::setIsBGMusicMute(true);  // unchanged: nothing happens
  EXPECT_EQ(store().flushCount(), flushes);
  ZRUtils::setIsEffectMute(true);
  EXPECT_EQ(store().flushCount(), flushes + 1);
  EXPECT_EQ(store().flushedValues().at("isEffectMute"), "1");
  ZRUtils::setIsBGMusicMute(false);
  EXPECT_EQ(store().flushedValues().at("isBGMusicMute"), "0");
  // A new process reads the flags again.
  ZRUtils::resetState();
  EXPECT_TRUE(ZRUtils::getIsEffectMute());
  EXPECT_FALSE(ZRUtils::getIsBGMusicMute());
}

// Follows one track through repeat, volume, mute and pause, then a change of track and a stop. The
// music has its own volume and mute and is exempt from the master volume that mutes effects.
TEST_F(ZRUtilsSound, BackgroundMusic) {
  int id = ZRUtils::playBackgroundMusic("music/bg.ogg", 0.5f);
  ASSERT_GE(id, 0);
  EXPECT_EQ(ZRUtils::getBackgroundMusicId(), id);
  const engine::SilentSoundRecord* r = audio().findSound(id);
  EXPECT_TRUE(r->loop);
  EXPECT_TRUE(r->level.exemptFromMaster);
  EXPECT_FLOAT_EQ(r->level.volume, 0.5f);
  clock().advanceMilliseconds(500);
  // Asking for the file already playing returns the same id and ignores the new volume: it stays
  // 0.5, not 0.9. The history of one entry proves that no second sound was started.
  EXPECT_EQ(ZRUtils::playBackgroundMusic("music/bg.ogg", 0.9f), id);  // not restarted
  EXPECT_EQ(audio().history().size(), 1u);
  EXPECT_FLOAT_EQ(ZRUtils::getBackgroundMusicVolume(), 0.5f);

  ZRUtils::setBackgroundMusicVolume(0.3f);
  EXPECT_FLOAT_EQ(heard(id), 0.3f);
  // Volume and mute are kept apart. A volume of 0.4 set while muted leaves the sound at 0, and
  // unmuting then applies 0.4 rather than the earlier 0.3.
  ZRUtils::setIsBGMusicMute(true);
  EXPECT_FLOAT_EQ(heard(id), 0.0f);
  ZRUtils::setBackgroundMusicVolume(0.4f);  // remembered, not heard while muted
  EXPECT_FLOAT_EQ(heard(id), 0.0f);
  ZRUtils::setIsBGMusicMute(false);
  EXPECT_FLOAT_EQ(heard(id), 0.4f);

  ZRUtils::pauseBackgroundMusic();
  EXPECT_TRUE(ZRUtils::isEffectPaused(id));
  ZRUtils::resumeBackgroundMusic();
  EXPECT_TRUE(ZRUtils::isEffectPlaying(id));

  // A different file replaces the track: the old id ends and a new one is handed out, so an id
  // kept from before is stale.
  int other = ZRUtils::playBackgroundMusic("music/other.ogg", 0.8f);
  EXPECT_NE(other, id);
  EXPECT_FALSE(ZRUtils::isEffectPlayingOrPaused(id));  // the previous music stopped
  // The mute switch outlives the stop. The next track does start and gets an id, but at level 0.
  ZRUtils::setIsBGMusicMute(true);
  ZRUtils::stopBackgroundMusic();
  EXPECT_EQ(ZRUtils::getBackgroundMusicId(), AudioEngine::kInvalidAudioId);
  EXPECT_FALSE(ZRUtils::isEffectPlayingOrPaused(other));
  int muted = ZRUtils::playBackgroundMusic("music/other.ogg", 0.8f);  // starts again, silent
  EXPECT_NE(muted, other);
  EXPECT_FLOAT_EQ(heard(muted), 0.0f);
}

// Two sounds from one registry entry have separate ids and are paused and stopped together. The
// "AllEffect" calls spare the music, while pauseSound3x and resumeSound include it.
TEST_F(ZRUtilsSound, AllButTheMusicAndEverything) {
  ZRUtils::addEffect("sfx/click.wav");
  int music = ZRUtils::playBackgroundMusic("music/bg.ogg", 1.0f);
  int a = ZRUtils::playEffect("click", true, 1.0f);
  int b = ZRUtils::playEffect("click", true, 1.0f);
  ZRUtils::pauseAllEffect();
  EXPECT_TRUE(ZRUtils::isEffectPaused(a));
  EXPECT_TRUE(ZRUtils::isEffectPaused(b));
  EXPECT_TRUE(ZRUtils::isEffectPlaying(music));
  ZRUtils::resumeAllEffect();
  EXPECT_TRUE(ZRUtils::isEffectPlaying(a));
  ZRUtils::pauseSound3x();  // going to the background: the music too
  EXPECT_TRUE(ZRUtils::isEffectPaused(music));
  EXPECT_TRUE(ZRUtils::isEffectPaused(a));
  ZRUtils::resumeSound();
  EXPECT_TRUE(ZRUtils::isEffectPlaying(music));
  EXPECT_TRUE(ZRUtils::isEffectPlaying(b));
  ZRUtils::stopAllEffect();
  EXPECT_FALSE(ZRUtils::isEffectPlayingOrPaused(a));
  EXPECT_FALSE(ZRUtils::isEffectPlayingOrPaused(b));
  EXPECT_TRUE(ZRUtils::isEffectPlaying(music));
}

// Queues a dialog answer and the sound restore before a single step, in both orders. If one
// pending slot held them, the later would overwrite the earlier and either the sound or the answer
// would be lost.
TEST_F(ZRUtilsSound, SoundRestoreIsNotLostBehindAnAnswer) {
  ZRUtils::addEffect("sfx/purr.mp3");
  int music = ZRUtils::playBackgroundMusic("music/bg.ogg", 0.6f);
  int loop = ZRUtils::playEffect("purr", true, 0.7f);
  std::vector<std::pair<int, std::string>> answers;
  ZRUtils::showMessageYesNo(
      "m", 4, [&answers](int v, const std::string& t) { answers.emplace_back(v, t); });
  // Whatever silenced the sound outside the game (a call, an advert) ...
  AudioEngine::setMasterEffectVolume(0.0f, music);
  // The call before this one exempts the music by its id, so the music has to be silenced through
  // its own volume.
  AudioEngine::setVolume(music, 0.0f, true);
  // ... an answer and the restore arrive in one frame, in either order.
  ZRUtils::cppcallback(4, "1", 3);
  ZRUtils::cppcallback(0, "", 76);
  step();
  EXPECT_FLOAT_EQ(heard(loop), 0.7f);
  EXPECT_FLOAT_EQ(heard(music), 0.6f);
  ASSERT_EQ(answers.size(), 1u);  // the restore reaches no callback, and drops no answer
  EXPECT_EQ(answers[0], (std::pair<int, std::string>{4, "1"}));

  // Only the effects are silenced this time, hence only the loop is checked. The callback
  // registered once above also receives this second answer.
  AudioEngine::setMasterEffectVolume(0.0f, music);
  ZRUtils::cppcallback(0, "", 76);
  ZRUtils::cppcallback(4, "0", 3);
  step();
  EXPECT_FLOAT_EQ(heard(loop), 0.7f);
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[1].second, "0");
  // The return value tells whether the code was dealt with here: true for the restore, false for
  // an answer, which is left to the callbacks.
  EXPECT_TRUE(ZRUtils::handleActionCallback(76));
  EXPECT_FALSE(ZRUtils::handleActionCallback(3));
}

// The restore must put back levels with the switches applied. Restoring the plain volumes would
// make muted sound audible again at 0.7 and 0.6.
TEST_F(ZRUtilsSound, SoundRestoreKeepsTheMuteSwitches) {
  ZRUtils::addEffect("sfx/purr.mp3");
  int music = ZRUtils::playBackgroundMusic("music/bg.ogg", 0.6f);
  int loop = ZRUtils::playEffect("purr", true, 0.7f);
  ZRUtils::setIsEffectMute(true);
  ZRUtils::setIsBGMusicMute(true);
  ZRUtils::cppcallback(0, "", 76);
  step();
  EXPECT_FLOAT_EQ(heard(loop), 0.0f);
  EXPECT_FLOAT_EQ(heard(music), 0.0f);
}

}  // namespace
