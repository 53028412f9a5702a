// The sound controller on the silent backend: the file choice modes, delayed starts, timed
// stops, exclusions, preloading, the loop restart and the reset of every record.
#include <gtest/gtest.h>

#include <deque>
#include <set>

#include "app/common.h"
#include "app/gv_audio_controller.h"
#include "app/sound_template.h"
#include "tests/app/app_fixture.h"

namespace {

using app_testing::AppTest;
using Controller = GVAudioControllerT<SoundTemplate>;

// Exercises the sound controller through Common::sound and reads the results from the silent
// backend's history, where each started sound appears with its file and how it ended. The
// controller keeps one record for each key, holding its state, its last effect id and the chosen
// piece. Delays and timed stops advance only while a test steps time. A negative id from play
// means that nothing was started: the key is unknown, blocked, still delayed, or drew a silent
// piece.
class SoundController : public AppTest {
 protected:
  Controller& sound() { return Common::sound; }
  /// Feeds the file choice from a script of numbers (then 0).
  void scriptRandom(std::deque<int> numbers) {
    script_ = std::move(numbers);
    // The source ignores the range it is passed, so a script must hold numbers that fit the draw:
    // below 3 for a first choice among three pieces, below 2 once the last piece is left out.
    sound().setRandomSource([this](int) {
      if (script_.empty()) return 0;
      int r = script_.front();
      script_.pop_front();
      return r;
    });
  }
  /// The file the silent backend was last asked to play ("" when none).
  std::string lastPlayedFile() {
    return audio().history().empty() ? std::string() : audio().history().back().file;
  }
  bool isSounding(int id) { return ZRUtils::isEffectPlaying(id); }

  std::deque<int> script_;
};

TEST_F(SoundController, SplitKeepsEmptyPieces) {
  struct Case {
    const char* text;
    std::vector<std::string> pieces;
  };
  const Case cases[] = {
      {"a", {"a"}}, {"", {""}}, {"a:b", {"a", "b"}}, {"a::b:", {"a", "", "b", ""}}, {":", {"", ""}},
  };
  for (const Case& c : cases) {
    // The list starts with an entry of its own, to show that split appends and does not clear.
    std::vector<std::string> out{"kept"};
    Controller::split(c.text, ":", out);
    std::vector<std::string> expected{"kept"};
    expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
    EXPECT_EQ(out, expected) << c.text;
  }
}

TEST_F(SoundController, OrderModeCyclesThroughThePieces) {
  SoundTemplate t;
  t.mode = "Order";
  t.files = "sound/a.mp3:sound/b.mp3:sound/c.mp3";
  std::vector<std::string> chosen;
  // Five calls on three pieces show the wrap: the fourth starts again with the first file. The
  // position is remembered from one call to the next.
  for (int i = 0; i < 5; ++i)
    chosen.push_back(sound().getSoundFilePath("Test:order", t));
  EXPECT_EQ(chosen, (std::vector<std::string>{"sound/a.mp3", "sound/b.mp3", "sound/c.mp3",
                                              "sound/a.mp3", "sound/b.mp3"}));
}

TEST_F(SoundController, NoRepetitionRandomNeverRepeatsTheLastPiece) {
  std::optional<SoundTemplate> t = ConfigDataTemplate<SoundTemplate>::Tem("P001:Shaveing");
  ASSERT_TRUE(t);
  // The scripted draws: the first draw picks among three, later ones among the other two.
  scriptRandom({1, 0, 0, 1, 1, 0});
  std::vector<std::string> chosen;
  for (int i = 0; i < 6; ++i)
    chosen.push_back(sound().getSoundFilePath("P001:Shaveing", *t));
  // After the first draw, the number counts among the pieces left once the last one is taken out.
  // Draw 1 gives Razor_2; draw 0 among 1 and 3 gives Razor_1; draw 0 among 2 and 3 gives Razor_2;
  // draw 1 among 1 and 3 gives Razor_3.
  EXPECT_EQ(chosen, (std::vector<std::string>{"sound/P001_Razor_2.mp3", "sound/P001_Razor_1.mp3",
                                              "sound/P001_Razor_2.mp3", "sound/P001_Razor_3.mp3",
                                              "sound/P001_Razor_2.mp3", "sound/P001_Razor_1.mp3"}));
  // And with the controller's own generator, over many plays.
  sound().setRandomSource(nullptr);
  // A fixed seed makes the 300 choices the same in every run.
  sound().seedRandom(7);
  std::string last;
  std::set<std::string> seen;
  for (int i = 0; i < 300; ++i) {
    std::string file = sound().getSoundFilePath("P001:Shaveing", *t);
    EXPECT_NE(file, last);
    seen.insert(file);
    last = file;
  }
  EXPECT_EQ(seen.size(), 3u);
}

TEST_F(SoundController, PlainRandomModeTakesTheDraw) {
  SoundTemplate t;
  t.mode = "Random";
  t.files = "x.mp3:y.mp3";
  scriptRandom({1, 1, 0});
  EXPECT_EQ(sound().getSoundFilePath("Test:random", t), "y.mp3");
  EXPECT_EQ(sound().getSoundFilePath("Test:random", t), "y.mp3");  // repeats are allowed
  EXPECT_EQ(sound().getSoundFilePath("Test:random", t), "x.mp3");
}

TEST_F(SoundController, TheEmptyFourthPieceOfGameWinIsSilent) {
  sound().seedRandom(3);
  int silent = 0;
  const int plays = 400;
  for (int i = 0; i < plays; ++i) {
    // The backend's history grows only when a sound really starts, so comparing its size tells a
    // silent draw apart from a played one.
    size_t before = audio().history().size();
    int id = sound().play("Game:gamewin_nurse");
    bool started = audio().history().size() != before;
    EXPECT_EQ(started, id >= 0);
    if (!started) {
      ++silent;
      EXPECT_EQ(sound().findRecord("Game:gamewin_nurse")->effectKey, "");
    }
  }
  // No repetition among four pieces: each appears about a quarter of the time.
  EXPECT_GT(silent, plays / 8);
  // Around 100 of the 400 plays should be silent; the bounds of 50 and 150 leave wide room for
  // chance.
  EXPECT_LT(silent, plays * 3 / 8);
}

TEST_F(SoundController, UnknownKeysPlayNothingAndPlantNothing) {
  // Each of these calls looks the key up, and none may leave an empty record or table row behind,
  // which later lookups would take for a real sound.
  EXPECT_EQ(sound().play("P004:nope"), -1);
  sound().preloadOne("P004:nope");
  sound().stop("P004:nope");
  sound().playBackgroundMusic("BGM:nope");
  EXPECT_FALSE(sound().isPlaying("P004:nope"));
  EXPECT_EQ(sound().findRecord("P004:nope"), nullptr);
  EXPECT_EQ(sound().recordCount(), 0u);
  EXPECT_TRUE(audio().history().empty());
  EXPECT_FALSE(ConfigDataTemplate<SoundTemplate>::has("P004:nope"));
}

TEST_F(SoundController, PlayStartsTheFileWithTheRowsSettings) {
  int id = sound().play("General:spray");
  ASSERT_GE(id, 0);
  EXPECT_EQ(lastPlayedFile(), "sound/General_water.mp3");
  EXPECT_TRUE(audio().findSound(id)->loop);
  const GVAudioRecord* r = sound().findRecord("General:spray");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->state, GVAudioRecord::kStateDone);
  // The effect key is the file name without its folder and extension.
  EXPECT_EQ(r->effectKey, "General_water");
  EXPECT_EQ(r->effectId, id);
  EXPECT_TRUE(sound().isPlaying("General:spray"));
  sound().stop("General:spray");
  EXPECT_FALSE(isSounding(id));
  EXPECT_FALSE(sound().isPlaying("General:spray"));
}

TEST_F(SoundController, DelayedStartWaitsThreeAndAHalfSeconds) {
  ASSERT_EQ(sound().play("General:shake_tao"), -1);  // nothing started yet
  EXPECT_FALSE(sound().isPlaying("General:shake_tao"));
  EXPECT_EQ(sound().findRecord("General:shake_tao")->state, GVAudioRecord::kStateDelayed);
  // 3.3 seconds is just short of the 3.5-second delay; another 0.3 takes it past.
  stepSeconds(3.3);
  EXPECT_TRUE(audio().history().empty());
  EXPECT_FALSE(sound().isPlaying("General:shake_tao"));
  stepSeconds(0.3);
  ASSERT_EQ(audio().history().size(), 1u);
  EXPECT_EQ(lastPlayedFile(), "sound/General_shake.mp3");
  EXPECT_TRUE(sound().isPlaying("General:shake_tao"));
  EXPECT_EQ(sound().findRecord("General:shake_tao")->state, GVAudioRecord::kStateDone);
  // A second delayed play returns the previous id at once.
  int previous = sound().findRecord("General:shake_tao")->effectId;
  EXPECT_EQ(sound().play("General:shake_tao"), previous);
}

TEST_F(SoundController, TimedSoundsAreCutAndExcludeThemselves) {
  int first = sound().play("P001:Shaveing");
  ASSERT_GE(first, 0);
  EXPECT_TRUE(sound().isPlaying("P001:Shaveing"));
  stepSeconds(0.3);
  // The key counts among its own exclusions while its timed stop is pending, so a second play is
  // refused and the backend is not asked for a sound.
  EXPECT_EQ(sound().play("P001:Shaveing"), -1);  // its own key is still timed
  EXPECT_EQ(audio().history().size(), 1u);
  stepSeconds(0.55);  // past 0.7 s: cut although the file lasts 2 s
  EXPECT_FALSE(isSounding(first));
  EXPECT_EQ(audio().findSound(first)->ending, engine::SilentSoundEnd::Stopped);
  EXPECT_FALSE(sound().isPlaying("P001:Shaveing"));
  int second = sound().play("P001:Shaveing");
  EXPECT_GE(second, 0);
  // This row never repeats its last piece, so the next play must use another file.
  EXPECT_NE(audio().findSound(second)->file, audio().findSound(first)->file);
}

TEST_F(SoundController, NurseMoreCannotRestartForSevenSeconds) {
  // Ten seconds is longer than the row's seven, so it is the timed stop and not the end of the
  // file that frees the key.
  setSoundLength("sound/nurse_more.mp3", 10.0f);
  ASSERT_GE(sound().play("MainScene:nurse_more"), 0);
  // The steps add up to 1.0, 4.0 and 6.8 seconds, all inside the seven. The refused plays must not
  // extend the time, or the play at 7.2 seconds would fail too.
  for (double t : {1.0, 3.0, 2.8}) {
    stepSeconds(t);
    EXPECT_EQ(sound().play("MainScene:nurse_more"), -1);
  }
  stepSeconds(0.4);  // 7.2 s: stopped by its duration
  EXPECT_GE(sound().play("MainScene:nurse_more"), 0);
  EXPECT_EQ(audio().history().size(), 2u);
}

TEST_F(SoundController, AnExclusionThatIsPausedAlsoBlocks) {
  // A row built by hand is passed to play directly, so the table needs no entry for it. Its
  // exclusions name one real key and one that does not exist.
  SoundTemplate quiet;
  quiet.key = "Test:quiet";
  quiet.files = "sound/P002_noise.mp3";
  quiet.exclusions = "P002:noise,Nope:none";
  int noise = sound().play("P002:noise");
  // A paused sound is not heard but has not ended, so it still blocks until stop is called.
  ZRUtils::pauseEffect(noise);
  EXPECT_EQ(sound().play("Test:quiet", 0, 0, false, &quiet, 1.0f), -1);
  sound().stop("P002:noise");
  EXPECT_GE(sound().play("Test:quiet", 0, 0, false, &quiet, 1.0f), 0);
  EXPECT_EQ(sound().findRecord("Nope:none"), nullptr);  // looking at exclusions plants nothing
}

TEST_F(SoundController, ALoopingKeyStartedAgainStopsItsOldSound) {
  int first = sound().play("P001:Shaver");
  int second = sound().play("P001:Shaver");
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);
  EXPECT_FALSE(isSounding(first));
  EXPECT_TRUE(isSounding(second));
  // Without the stop, the first loop would sound on with no record pointing to it, since the
  // record now holds the second id.
  EXPECT_EQ(audio().activeSounds().size(), 1u);
  // A sound that does not loop is left to end on its own.
  int once = sound().play("General:tray");
  int again = sound().play("General:tray");
  EXPECT_TRUE(isSounding(once));
  EXPECT_TRUE(isSounding(again));
}

TEST_F(SoundController, PreloadRegistersEachFileOnce) {
  sound().preload("MainScene");
  EXPECT_EQ(sound().recordCount(), 7u);
  // The count is the number of keys whose row uses the file, not the number of times it was
  // played.
  EXPECT_EQ(sound().effectFileCount("sound/map_nurse2_2.mp3"), 1);
  EXPECT_GE(ZRUtils::getEffectIndexByKey("nurse_bought_4"), 0);
  EXPECT_TRUE(audio().isCached("sound/MainScene_buy.mp3"));
  // Two keys share one file: registered once, counted twice.
  sound().preload("General");
  EXPECT_EQ(sound().effectFileCount("sound/General_dog_happy.mp3"), 2);
  EXPECT_EQ(sound().effectFileCount("sound/General_shake.mp3"), 2);
  EXPECT_EQ(ZRUtils::getEffectFileNameByKey("General_dog_happy"), "sound/General_dog_happy.mp3");
  // A second preload changes nothing; a silent key has a record and no file.
  sound().preload("General");
  // Counting again on a repeated preload would give 4 here.
  EXPECT_EQ(sound().effectFileCount("sound/General_dog_happy.mp3"), 2);
  EXPECT_NE(sound().findRecord("General:step"), nullptr);
  EXPECT_FALSE(logContains("Not found sound file"));
  // Music is not an effect group anyone preloads, and common keys come with loadCommonEffect.
  Common::loadCommonEffect();
  EXPECT_NE(sound().findRecord("Common:camera"), nullptr);
  EXPECT_EQ(sound().findRecord("BGM:BGM_1"), nullptr);
}

TEST_F(SoundController, AMissingFileIsLoggedAndPlaysNothing) {
  SoundTemplate missing;
  // No row of the table names this file, so the fixture did not create it.
  missing.files = "sound/not_there.mp3";
  EXPECT_EQ(sound().play("Test:missing", 0, 0, false, &missing, 1.0f), -1);
  EXPECT_TRUE(logContains("WARNING addEffect: Not found sound file: sound/not_there.mp3"));
  EXPECT_TRUE(audio().history().empty());
}

TEST_F(SoundController, ResetAllRecordsCancelsPendingStartsAndStops) {
  // One key is waiting for its start and the other is playing with a timed stop ahead; the reset
  // has to cancel both.
  sound().play("General:shake_tao");
  int timed = sound().play("P004:pullout");
  sound().resetAllRecords();
  for (const char* key : {"General:shake_tao", "P004:pullout"}) {
    EXPECT_EQ(sound().findRecord(key)->state, GVAudioRecord::kStateDone) << key;
    EXPECT_FALSE(sound().findRecord(key)->loop) << key;
  }
  // Four seconds goes past the 3.5-second delay, so a start that was still pending would have
  // shown up in the history.
  stepSeconds(4.0);
  EXPECT_EQ(audio().history().size(), 1u);  // the delayed start never came
  EXPECT_EQ(audio().findSound(timed)->ending, engine::SilentSoundEnd::Finished);  // not cut
}

TEST_F(SoundController, BackgroundMusicByKey) {
  sound().playBackgroundMusic("BGM:BGM_2", 0.4f);
  int music = ZRUtils::getBackgroundMusicId();
  ASSERT_GE(music, 0);
  EXPECT_EQ(audio().findSound(music)->file, "sound/BGM_hall.mp3");
  EXPECT_TRUE(audio().findSound(music)->loop);
  sound().playBackgroundMusic("BGM:BGM_2");  // the same track: not restarted
  EXPECT_EQ(ZRUtils::getBackgroundMusicId(), music);
  // The repeated call gave no volume, and as the track was already playing the earlier 0.4 stays.
  EXPECT_FLOAT_EQ(ZRUtils::getBackgroundMusicVolume(), 0.4f);
  sound().playBackgroundMusic("BGM:BGM_3");  // -1: the row's volume
  EXPECT_FLOAT_EQ(ZRUtils::getBackgroundMusicVolume(), 1.0f);
}

}  // namespace
