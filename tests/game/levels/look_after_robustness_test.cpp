// The look-after level when things go wrong: the back key, the menu, the background, a second
// finger or a tool let go outside the window at awkward moments never lock it; broken or missing
// assets are named in the log and the level either plays without them or goes back to the hub.
#include <gtest/gtest.h>

#include "app/game_data_manager.h"
#include "engine/events/event.h"
#include "framework/utils/zr_utils.h"
#include "tests/game/levels/look_after_fixture.h"

namespace {

using game_testing::LookAfterTest;
using L = P001_LookAfter;

// Puts the look-after level through disturbances, early exits and broken assets, and checks that
// it can still be played or left. Each test builds a table of cases and hands it, with the fixture
// itself, to a helper shared by the level tests. The disturbances are lambdas without captures
// that reach the level through the fixture pointer they are given, so what they use has to be
// public. An interruption row also names the task to do afterwards, because a level that only
// looks idle may still refuse the next touch.
class LookAfterRobustness : public LookAfterTest {
 public:
  /// The level plays on: its tools are free and the food can still be given.
  void expectFree() {
    EXPECT_TRUE(level()->isToolTouchAllowed());
    EXPECT_TRUE(level()->isEnabled());
    EXPECT_TRUE(level()->isDogIdleTimerOn());
    // A record left at kInUse belongs to a tool that never finished its return, which would keep
    // the other tools waiting.
    for (const char* name : {"dogFood", "shaver", "lens", "nailClip"})
      EXPECT_NE(level()->getMedicalRecordState(name), MedicalRecord::kInUse) << name;
  }
  /// What a level with a broken asset has left still plays: the food, and a spot found with the
  /// lens.
  void playWhatIsLeft() {
    // Compared with the records really built and not with a fixed six, because a layout without
    // the radio leaves fewer.
    EXPECT_EQ(level()->getHealCount(), static_cast<int>(level()->getMedicalRecords().size()));
    feed();
    EXPECT_TRUE(level()->isMedicalRecordDone("dogFood"));
    dragOnto(tool(L::kTagLens), level()->getBugSpots().anchors().front().get());
    // There may be no dialog to squash bugs in when its layout is the broken asset. The spot still
    // has to count, so remaining goes from 3 to 2 with or without a dialog.
    if (level()->getLensDialog() != nullptr) squashAllBugs();
    stepSeconds(1.0);
    EXPECT_EQ(record("lens")->remaining, 2);
    expectFree();
  }
};

TEST_F(LookAfterRobustness, InterruptionsNeverLockTheLevel) {
  // Each row holds its name, the disturbance, the task to do afterwards and that task's record.
  // The task is one the disturbance leaves undone. The lens row ends in 2 because findAndSquash
  // deals with one of the three spots.
  const game_testing::Interruption<LookAfterRobustness> cases[] = {
      {"the back key in the lens dialog",
       [](LookAfterRobustness* t) {
         t->dragOnto(t->tool(L::kTagLens), t->level()->getBugSpots().anchors().front().get());
         ASSERT_NE(t->level()->getLensDialog(), nullptr);
         t->keyPress(engine::KeyCode::Back);
         t->stepSeconds(1.0);
         EXPECT_EQ(t->level()->getLensDialog(), nullptr);
         // Opening the dialog takes the spot out of the list, so the back key has to put it back:
         // 3, then 2, then 3 again.
         EXPECT_EQ(t->level()->getBugSpots().size(), 3) << "the spot can be found again";
         EXPECT_EQ(t->record("lens")->remaining, 3);
         EXPECT_TRUE(t->tool(L::kTagLens)->isVisible());
         // In the hand the lens shows lens_1.png, so this picture proves that it was really put
         // down.
         EXPECT_EQ(t->tool(L::kTagLens)->getSpriteFileName(), "game/P001/lens.png");
       },
       &LookAfterTest::findAndSquash, "lens", 2},
      {"the back key in the claw dialog",
       [](LookAfterRobustness* t) {
         t->dragOnto(t->tool(L::kTagClipper), t->level()->getClawAnchors().anchors().front().get());
         ASSERT_NE(t->level()->getClawDialog(), nullptr);
         t->keyPress(engine::KeyCode::Back);
         t->stepSeconds(1.0);
         EXPECT_EQ(t->level()->getClawDialog(), nullptr);
         // The claw touched leaves the list when the dialog opens, so cancelling must bring the
         // count from 1 back to 2.
         EXPECT_EQ(t->level()->getClawAnchors().size(), 2);
         EXPECT_TRUE(t->tool(L::kTagClipper)->isVisible());
       },
       &LookAfterTest::clipClaws, "nailClip"},
      {"background and foreground in the middle of a drag",
       [](LookAfterRobustness* t) {
         ZRSprite* food = t->tool(L::kTagDogFood);
         t->press(food);
         // Stops 200 above the bowl, so that the food is in the hand but has not begun to pour.
         t->moveTo(food, t->world(t->level()->getBowl()) + engine::Vec2{0.0f, 200.0f});
         t->director()->stopAnimation();
         ZRUtils::pauseSound3x();
         // The system takes the finger away while the game is away.
         t->touchCancelled(t->fingerId_, t->finger_);
         t->director()->startAnimation();
         ZRUtils::resumeSound();
         t->stepSeconds(1.0);
       },
       &LookAfterTest::feed, "dogFood"},
      {"background and foreground while the food pours",
       [](LookAfterRobustness* t) {
         t->dragTool(t->tool(L::kTagDogFood), t->world(t->level()->getBowl()), 0.5);
         t->director()->stopAnimation();
         ZRUtils::pauseSound3x();
         t->director()->startAnimation();
         ZRUtils::resumeSound();
         t->stepSeconds(4.0);
         // The food gets done within the disturbance itself, which is why this row goes on with
         // the shaver instead.
         EXPECT_TRUE(t->level()->isMedicalRecordDone("dogFood"));
       },
       &LookAfterTest::shaveAll, "shaver"},
      {"a second finger during a drag",
       [](LookAfterRobustness* t) {
         ZRSprite* food = t->tool(L::kTagDogFood);
         t->press(food);
         t->moveTo(food, t->world(t->level()->getBowl()) + engine::Vec2{0.0f, 150.0f});
         ZRSprite* shaver = t->tool(L::kTagShaver);
         t->touchBegan(1, t->world(shaver));
         t->touchMoved(1, t->world(shaver) + engine::Vec2{40.0f, 0.0f});
         t->step();
         EXPECT_EQ(shaver->getLocalZOrder(), L::kZOrderToolAtRest) << "the second tool waits";
         // The second finger lifts while the first still holds the food. Its end must not let the
         // food go, since the next move has to carry it into the bowl.
         t->touchEnded(1, t->world(shaver) + engine::Vec2{40.0f, 0.0f});
         t->moveTo(food, t->world(t->level()->getBowl()));
         t->release();
         t->stepSeconds(4.0);
         EXPECT_TRUE(t->level()->isMedicalRecordDone("dogFood"));
       },
       &LookAfterTest::shaveAll, "shaver"},
      {"a tool let go outside the window",
       [](LookAfterRobustness* t) {
         ZRSprite* radio = t->tool(L::kTagRadio);
         t->press(radio);
         // World y grows upwards from the bottom edge, so -80 lies below the window.
         t->moveTo(radio, {1500.0f, -80.0f});
         t->release();
         t->stepSeconds(1.0);
         EXPECT_TRUE(t->world(radio).fuzzyEquals(
             radio->getParent()->convertToWorldSpace(radio->getSavedPosition()), 0.5f));
       },
       &LookAfterTest::playRadio, "radio"},
      {"the menu's music button in the middle of a drag",
       [](LookAfterRobustness* t) {
         ZRSprite* shaver = t->tool(L::kTagShaver);
         t->press(shaver);
         t->moveTo(shaver, t->world(shaver) + engine::Vec2{200.0f, 0.0f});
         t->tapMenu(t->level(), 3102);
         // The finger lifts only after the menu was used, and the shaver must still find its way
         // home.
         t->release();
         t->stepSeconds(1.0);
         t->tapMenu(t->level(), 3102);
         t->stepSeconds(0.5);
       },
       &LookAfterTest::shaveAll, "shaver"},
  };
  game_testing::expectNoInterruptionLocks(this, cases);
}

TEST_F(LookAfterRobustness, TheMenusWayOutLeavesAtAnyMomentWithoutLosingProgress) {
  // Into the hub from the middle of a drag (the back key: a finger on a tool keeps the menu's
  // buttons from a second finger) and of the food pouring.
  const game_testing::WayOut<LookAfterRobustness> cases[] = {
      {"a drag, the back key",
       [](LookAfterRobustness* t) {
         // There is no release here: the level is left with the finger still on the shaver. The 0
         // of this row stands for the back key, while the other row gives the tag of a menu
         // button.
         t->press(t->tool(L::kTagShaver));
         t->moveTo(t->tool(L::kTagShaver), {600.0f, 300.0f});
       },
       0},
      {"the food pouring, the home button",
       [](LookAfterRobustness* t) {
         t->dragTool(t->tool(L::kTagDogFood), t->world(t->level()->getBowl()), 0.3);
       },
       3105},
  };
  game_testing::expectWaysOutKeepProgress(this, cases);
}

TEST_F(LookAfterRobustness, BrokenAssetsAreNamedAndNeverCrashTheLevel) {
  const std::string layout = packText("game/json/P001_LookAfter.json");
  std::string withoutRadio = layout;
  // The renamed node keeps the JSON well formed, so only the radio is gone. The assertion stops
  // the test if the text is not found, as the case would otherwise run with a complete layout.
  ASSERT_TRUE(ZRUtils::replace(&withoutRadio, "\"name\": \"radio\"", "\"name\": \"gone\""));
  // The flag and the number at the end go together: true and 0 where the level cannot be played at
  // all, false and the number of tasks left where it can. That is 5 without the radio and 6 when
  // only particles, a prop or a dialog is broken.
  const game_testing::BrokenAsset cases[] = {
      {"the layout cut short", "game/json/P001_LookAfter.json", layout.substr(0, 400),
       "P001_LookAfter.json", true, 0},
      {"the layout without the radio", "game/json/P001_LookAfter.json", withoutRadio, "\"radio\"",
       false, 5},
      {"the dog's skeleton cut short", "game/skeleton/Dog/Bruce/Bruce.json",
       packText("game/skeleton/Dog/Bruce/Bruce.json").substr(0, 300), "Bruce.json", true, 0},
      {"the bugs' particles missing", "particles/Chong.plist", "", "Chong.plist", false, 6},
      {"the food prop cut short", "game/skeleton/p001/P001DogFood.json", "{\"bones\": [",
       "P001DogFood.json", false, 6},
      {"the lens dialog missing", "game/json/P001_LensDailog.json", "", "P001_LensDailog.json",
       false, 6},
  };
  game_testing::expectBrokenAssetsNamed(this, cases, &LookAfterRobustness::playWhatIsLeft);
}

}  // namespace
