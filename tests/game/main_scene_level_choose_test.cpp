// The level choice on the headless harness with the placeholder pack: which levels a stored list
// opens, which scene each level button starts, the press / slide-off / closed-level sequences,
// and the banner and closing around the dialog.
#include "game/main_scene_level_choose.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/game_data_manager.h"
#include "app/loading.h"
#include "app/p_loader.h"
#include "engine/events/event.h"
#include "engine/platform/key_value_store.h"
#include "framework/layout/zr_layer_json.h"
#include "framework/utils/bridge_host.h"
#include "framework/zr_button.h"
#include "framework/zr_sprite.h"
#include "game/p_base.h"
#include "tests/game/game_assets_fixture.h"

namespace game_testing {
namespace {

using engine::Vec2;

// Fixture that registers a PLoader for each level number and notes in created_ which of them were
// run. A test starts a level by touch and compares created_ with the expected numbers, so a wrong
// level, a missing one and a second start all fail the same check.
class LevelChooseTest : public GameAssetsTest {
 protected:
  void SetUp() override {
    GameAssetsTest::SetUp();
    ZRUtils::start();
    GameDataManager::getInstance()->initMainSceneData();
    // Every level is registered: its scene records the number it was created for.
    for (int number = kGameLookAfter; number <= kGameOutdoor; ++number) {
      // A level counts as registered while its PLoader exists, so the loaders are owned here and
      // unregister() works by destroying one. The number is captured by value because the loop
      // variable has moved on when the callback runs.
      loaders_.push_back(
          std::make_unique<PLoader>(static_cast<GameNumber>(number), [this, number](void*) {
            created_.push_back(number);
            return engine::Scene::create();
          }));
    }
  }
  void TearDown() override {
    GameAssetsTest::TearDown();
    loaders_.clear();
  }

  /// Opens the dialog on the running scene and steps past its show animation.
  MainScene_LevelChoose* open() {
    // The running scene holds the dialog, so the raw pointer is good only until the dialog has
    // closed. It can be null, so callers assert on it first.
    MainScene_LevelChoose* dialog = MainScene_LevelChoose::showMainScene_LevelChoose();
    stepSeconds(0.6);
    return dialog;
  }

  static Vec2 worldOf(engine::Node* node) {
    return node->getParent()->convertToWorldSpace(node->getPosition());
  }

  /// Steps through the loading scene long enough for its target to be created.
  void stepThroughLoading() { stepSeconds(3.0); }

  /// Takes a level's scene out of the registry.
  void unregister(int number) {
    std::erase_if(loaders_,
                  [number](const auto& loader) { return loader->getGameNumber() == number; });
  }

  std::vector<int> created_;

 private:
  std::vector<std::unique_ptr<PLoader>> loaders_;
};

// Builds one dialog per row from a stored list and checks the open state, user tag, pictures and
// hidden mark of every level. The rows share one store key, so each sets or deletes it before
// create().
TEST_F(LevelChooseTest, StoredListOpensLevels) {
  struct Case {
    const char* name;
    const char* stored;  // nullptr: nothing stored for the dog
    std::vector<bool> open;
  };
  const std::vector<Case> cases = {
      {"fresh", "1,0,0,0,0,0,0,0,0", {1, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"look-after done", "1,1,0,0,0,0,0,0,0", {1, 1, 0, 0, 0, 0, 0, 0, 0}},
      {"gaps", "1,0,1,0,0,0,0,0,1", {1, 0, 1, 0, 0, 0, 0, 0, 1}},
      {"all", "1,1,1,1,1,1,1,1,1", {1, 1, 1, 1, 1, 1, 1, 1, 1}},
      // A damaged store never closes the first level, and a short list closes the rest.
      {"first zero", "0,1,0,0,0,0,0,0,0", {1, 1, 0, 0, 0, 0, 0, 0, 0}},
      {"short", "1,1", {1, 1, 0, 0, 0, 0, 0, 0, 0}},
      {"missing", nullptr, {1, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.stored != nullptr) {
      engine::KeyValueStore::shared().setStringForKey("Molly", c.stored);
    } else {
      // Earlier rows stored a list under this key, so it has to be deleted to get the case of a
      // dog with no list.
      engine::KeyValueStore::shared().deleteValueForKey("Molly");
    }
    GameDataManager::getInstance()->setCurrentDogName("Molly");
    // This dialog is never added to a scene, so the RefPtr is what keeps it alive through the
    // checks.
    engine::RefPtr<MainScene_LevelChoose> dialog = MainScene_LevelChoose::create();
    ASSERT_TRUE(dialog);
    // Tells a missing list from a short one: "1,1" gives a list that is not empty, with levels 2
    // to 8 closed, while no list at all still leaves level 0 open.
    ASSERT_EQ(dialog->getLevelList().empty(), c.stored == nullptr);
    ZRLayerJson* layout = dialog->getLayout();
    for (int i = 0; i < MainScene_LevelChoose::kLevelCount; ++i) {
      SCOPED_TRACE(i);
      ZRSprite* level = dialog->getLevelSprite(i);
      ASSERT_NE(level, nullptr);
      // The name pictures are found by tag 1000 plus the index, so index 8 has tag 1008. File
      // names count from 1 instead: index 8 uses level9.png and name9.png, or level9_1.png and
      // name9_1.png when closed.
      auto* name = dynamic_cast<ZRSprite*>(layout->getChildByTag(1000 + i));
      ASSERT_NE(name, nullptr);
      const std::string number = std::to_string(i + 1);
      EXPECT_EQ(dialog->isLevelOpen(i), c.open[static_cast<size_t>(i)]);
      if (c.open[static_cast<size_t>(i)]) {
        EXPECT_EQ(level->getUserTag(), 997.0f);
        EXPECT_EQ(level->getSpriteFileName(), "game/mainscene/levelchoose/level" + number + ".png");
        EXPECT_EQ(name->getSpriteFileName(), "game/mainscene/levelchoose/name" + number + ".png");
      } else {
        EXPECT_EQ(level->getUserTag(), 998.0f);
        EXPECT_EQ(level->getSpriteFileName(),
                  "game/mainscene/levelchoose/level" + number + "_1.png");
        EXPECT_EQ(name->getSpriteFileName(), "game/mainscene/levelchoose/name" + number + "_1.png");
      }
      // The level sprite's own mark is always hidden.
      ASSERT_NE(level->getChildByTag(1000), nullptr);
      // Tag 1000 is used twice: under the layout it is the first level's name picture, under a
      // level sprite it is the mark checked here.
      EXPECT_FALSE(level->getChildByTag(1000)->isVisible());
    }
  }
  // Read once after all rows; "short" is the row whose stored list has fewer than nine entries.
  EXPECT_TRUE(logContains("has a short level list"));
}

// setDogLevelUp() works on the current dog, so the order of calls matters: Cara is made current
// and finishes level 0 before Buck takes over. Finishing index 0 opens index 1 and leaves index 2
// closed.
TEST_F(LevelChooseTest, FinishedLevelOpensTheNextOnlyForThatDog) {
  GameDataManager* data = GameDataManager::getInstance();
  data->setCurrentDogName("Cara");
  data->setDogLevelUp(kGameLookAfter);
  engine::RefPtr<MainScene_LevelChoose> cara = MainScene_LevelChoose::create();
  data->setCurrentDogName("Buck");
  engine::RefPtr<MainScene_LevelChoose> buck = MainScene_LevelChoose::create();
  ASSERT_TRUE(cara && buck);
  // Buck is current by now, yet Cara's dialog still answers from the list it was built with.
  EXPECT_TRUE(cara->isLevelOpen(1));
  EXPECT_FALSE(cara->isLevelOpen(2));
  EXPECT_FALSE(buck->isLevelOpen(1));
  // The banner shows the dog of the dialog.
  EXPECT_EQ(buck->getLayout()->getSubSprite("bar")->getSpriteFileName(),
            "game/mainscene/p/Buck.png");
}

TEST_F(LevelChooseTest, LevelTagsStartTheirScenes) {
  struct Case {
    int tag;
    int number;
  };
  // Tags 3001 to 3009 map to the tag minus 3001, so 3005 gives 4. The tags outside that range give
  // 0, which is also the first level's number, so 0 does not show that a tag was unknown.
  const Case table[] = {{3001, 0}, {3002, 1}, {3003, 2}, {3004, 3}, {3005, 4}, {3006, 5}, {3007, 6},
                        {3008, 7}, {3009, 8}, {3000, 0}, {3010, 0}, {0, 0},    {-1, 0}};
  for (const Case& c : table)
    EXPECT_EQ(MainScene_LevelChoose::gameNumberForLevelTag(c.tag), c.number) << c.tag;

  // The layout's buttons carry their tags: the last button starts the outdoor level.
  engine::KeyValueStore::shared().setStringForKey(kDogName, "1,1,1,1,1,1,1,1,1");
  MainScene_LevelChoose* dialog = open();
  ASSERT_NE(dialog, nullptr);
  for (int i = 0; i < MainScene_LevelChoose::kLevelCount; ++i)
    EXPECT_EQ(dialog->getLevelSprite(i)->getTag(), 3001 + i);
  tap(worldOf(dialog->getLevelSprite(8)));
  stepThroughLoading();
  EXPECT_EQ(created_, std::vector<int>{kGameOutdoor});
}

// A press has two halves: going down squashes the sprite, and lifting plays the click, starts the
// bounce and begins the scene change. Index 2 is open here while index 1 is closed, so a level
// does not need the one before it.
TEST_F(LevelChooseTest, PressOnOpenLevelSquashesThenBouncesAndStarts) {
  engine::KeyValueStore::shared().setStringForKey(kDogName, "1,0,1,0,0,0,0,0,0");
  MainScene_LevelChoose* dialog = open();
  ASSERT_NE(dialog, nullptr);
  ZRSprite* room = dialog->getLevelSprite(2);
  touchBegan(0, worldOf(room));
  stepSeconds(0.15);
  EXPECT_FLOAT_EQ(room->getScaleY(), 0.9f);
  EXPECT_FLOAT_EQ(room->getScaleX(), 1.0f);
  const int clicks = timesPlayed("sound/button2.mp3");
  touchEnded(0, worldOf(room));
  EXPECT_EQ(timesPlayed("sound/button2.mp3"), clicks + 1);
  EXPECT_NE(room->getActionByTag(MainScene_LevelChoose::kBounceActionTag), nullptr);
  EXPECT_TRUE(Loading::isChangingScene());
  stepThroughLoading();
  EXPECT_EQ(created_, std::vector<int>{kGameRoom});
}

TEST_F(LevelChooseTest, SlidingOffStartsNothingAndTheNextPressWorks) {
  MainScene_LevelChoose* dialog = open();
  ASSERT_NE(dialog, nullptr);
  ZRSprite* first = dialog->getLevelSprite(0);
  const Vec2 centre = worldOf(first);
  touchBegan(0, centre);
  step();
  // 40 points to the side is still on the button; the 120 points upwards below are off it.
  touchMoved(0, centre + Vec2(40.0f, 0.0f));
  step();
  EXPECT_TRUE(dialog->isPressInside());
  touchMoved(0, centre + Vec2(0.0f, 120.0f));
  step();
  EXPECT_FALSE(dialog->isPressInside());
  // The bounce starts when the finger leaves the button, before it is lifted.
  EXPECT_NE(first->getActionByTag(MainScene_LevelChoose::kBounceActionTag), nullptr);
  // The sprite itself never followed the finger.
  EXPECT_EQ(worldOf(first), centre);
  touchEnded(0, centre + Vec2(0.0f, 120.0f));
  // Lifting sets the flag back to true, ready for the next press, even though this one ended
  // outside.
  EXPECT_TRUE(dialog->isPressInside());
  EXPECT_FALSE(Loading::isChangingScene());
  stepSeconds(1.0);
  EXPECT_TRUE(created_.empty());

  tap(centre);
  stepThroughLoading();
  EXPECT_EQ(created_, std::vector<int>{kGameLookAfter});
}

TEST_F(LevelChooseTest, ClosedLevelWobblesAndStartsNothing) {
  MainScene_LevelChoose* dialog = open();
  ASSERT_NE(dialog, nullptr);
  ZRSprite* closed = dialog->getLevelSprite(4);
  const int clicks = timesPlayed("sound/button2.mp3");
  tap(worldOf(closed));
  EXPECT_NE(closed->getActionByTag(PBase::kRotateShakeActionTag), nullptr);
  EXPECT_EQ(timesPlayed("sound/button2.mp3"), clicks);
  stepSeconds(1.0);
  EXPECT_FALSE(Loading::isChangingScene());
  EXPECT_TRUE(created_.empty());
  EXPECT_TRUE(dialog->isShowing());
}

TEST_F(LevelChooseTest, AnUnbuiltLevelLogsAndTheDialogStays) {
  engine::KeyValueStore::shared().setStringForKey(kDogName, "1,1,0,0,0,0,0,0,0");
  MainScene_LevelChoose* dialog = open();
  ASSERT_NE(dialog, nullptr);
  // Taken out after the dialog was built, so the level still looks open and the missing scene can
  // be noticed only at the tap.
  unregister(kGameExamine);  // number 1 has no scene yet
  tap(worldOf(dialog->getLevelSprite(1)));
  stepSeconds(1.0);
  EXPECT_FALSE(Loading::isChangingScene());
  EXPECT_TRUE(dialog->isShowing());
  EXPECT_EQ(scene()->getChildByTag(MainScene_LevelChoose::kDialogTag), dialog);
}

TEST_F(LevelChooseTest, ShowsOnTheRunningSceneAndClosesThreeWays) {
  struct Case {
    const char* name;
    int how;  // 0 close button, 1 outside tap, 2 back key
  };
  for (const Case& c : {Case{"close button", 0}, Case{"outside tap", 1}, Case{"back key", 2}}) {
    SCOPED_TRACE(c.name);
    const int popups = timesPlayed("sound/popup.mp3");
    MainScene_LevelChoose* dialog = open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(timesPlayed("sound/popup.mp3"), popups + 1);
    EXPECT_EQ(scene()->getChildByTag(MainScene_LevelChoose::kDialogTag), dialog);
    EXPECT_EQ(dialog->getAnimationType(), kGVDialogAnimationEaseBack);
    EXPECT_TRUE(dialog->isShown());
    ZRButton* close = dialog->getLayout()->getSubButton("close");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->getTag(), 3104);
    if (c.how == 0) tap(worldOf(close));
    if (c.how == 1) tap({20.0f, 20.0f});
    if (c.how == 2) keyPress(engine::KeyCode::Back);
    // One step is enough to start the closing, but the dialog leaves the scene when its animation
    // ends. After the 0.8 s below it is gone and the pointer must not be used.
    step();
    EXPECT_TRUE(dialog->isClosing());
    stepSeconds(0.8);
    EXPECT_EQ(scene()->getChildByTag(MainScene_LevelChoose::kDialogTag), nullptr);
  }
}

// The banner state matters twice, on entering and on closing. The banner is asked for again when
// it was visible at first and is gone at the end: Y then N gives one request, Y then Y none, and N
// then N neither hides nor shows it.
TEST_F(LevelChooseTest, BannerHiddenWhileOpenAndAskedForAgainOnClose) {
  struct Case {
    const char* name;
    const char* visibleOnEnter;
    const char* visibleOnClose;
    int hides;
    int shows;
  };
  const Case cases[] = {
      {"visible, gone on close", "Y", "N", 1, 1},
      {"visible, still there on close", "Y", "Y", 1, 0},
      {"not visible", "N", "N", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host().requests.clear();
    host().answers[ZRActionIsBannerVisible] = c.visibleOnEnter;
    MainScene_LevelChoose* dialog = open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->wasBannerVisible(), c.visibleOnEnter[0] == 'Y');
    EXPECT_EQ(static_cast<int>(host().withAction(ZRActionHideBanner).size()), c.hides);
    // Changed before close(), which has to see the new answer.
    host().answers[ZRActionIsBannerVisible] = c.visibleOnClose;
    dialog->close(-1);
    dialog->close(-1);  // a second close asks for nothing more
    EXPECT_EQ(static_cast<int>(host().withAction(ZRActionShowBanner).size()), c.shows);
    // Lets the closed dialog leave the scene before the next row opens its own.
    stepSeconds(0.8);
  }
}

}  // namespace
}  // namespace game_testing
