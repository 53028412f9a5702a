// The room and babysitting levels when things go wrong: the back key, the menu, the background,
// a second finger or a tool let go outside the window at awkward moments never lock them; broken
// or missing assets are named in the log and the level either plays without them or goes back to
// the hub, with nothing stored changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/game_data_manager.h"
#include "components/gv_popup_menu.h"
#include "engine/platform/file_utils.h"
#include "framework/skeleton/zr_skeleton_data_cache.h"
#include "framework/utils/zr_utils.h"
#include "tests/game/levels/babysitting_fixture.h"
#include "tests/game/levels/room_fixture.h"

namespace game_testing {
namespace {

using N = NurseryRoom;

/// Puts the first half of the pack's `file` in its place (the test's folder is searched first).
void cutShort(const std::filesystem::path& root, const std::string& file) {
  std::ifstream in(std::string(WHELPWISE_ASSETS_DIR) + "/" + file);
  std::stringstream text;
  text << in.rdbuf();
  const std::string whole = text.str();
  ASSERT_FALSE(whole.empty()) << file;
  const std::filesystem::path path = root / file;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << whole.substr(0, whole.size() / 2);
  engine::FileUtils::shared().purgeCachedEntries();
}

/// The game in the background and back, with the system taking the finger away meanwhile.
template <class Test>
void toBackgroundAndBack(Test* t, engine::Vec2 finger) {
  t->director()->stopAnimation();
  ZRUtils::pauseSound3x();
  t->touchCancelled(0, finger);
  t->director()->startAnimation();
  ZRUtils::resumeSound();
  t->stepSeconds(0.5);
}

bool isLoadingOrGone(engine::Director* director, PBase* level) {
  engine::Scene* scene = director->getRunningScene();
  if (scene == nullptr) return true;
  for (const engine::RefPtr<engine::Node>& child : scene->getChildren())
    if (child.get() == level) return false;
  return true;
}

class RoomRobustness : public RoomTest {};
class BabysittingRobustness : public BabysittingTest {
 public:
  using BabysittingTest::finger_;
};

TEST_F(RoomRobustness, InterruptionsNeverLockTheRoom) {
  struct Case {
    const char* what;
    void (*interrupt)(RoomRobustness*);
  };
  const Case cases[] = {
      {"background and foreground while the quilt is dragged",
       [](RoomRobustness* t) {
         const engine::Vec2 finger = middle(t->node(P003_Room::kQuiltArea));
         t->touchBegan(0, finger);
         t->step();
         t->touchMoved(0, finger + engine::Vec2{0.0f, 40.0f});
         t->step();
         toBackgroundAndBack(t, finger + engine::Vec2{0.0f, 40.0f});
       }},
      {"a second finger on a swatch while a category button is held",
       [](RoomRobustness* t) {
         t->touchBegan(0, middle(t->node("bar_02")));
         t->step();
         t->tap(middle(t->swatchArea(2)), 1);
         t->stepSeconds(0.4);
         EXPECT_EQ(t->level()->getSelectedStyle(N::kBed), 1) << "the second finger is refused";
         t->touchEnded(0, middle(t->node("bar_02")));
         t->step();
       }},
      {"the quilt let go outside the window",
       [](RoomRobustness* t) {
         const engine::Vec2 finger = middle(t->node(P003_Room::kQuiltArea));
         t->touchBegan(0, finger);
         t->step();
         for (int i = 1; i <= 10; ++i) {
           t->touchMoved(0, finger + engine::Vec2{0.0f, -60.0f * i});
           t->step();
         }
         t->touchEnded(0, finger + engine::Vec2{0.0f, -600.0f});
         t->stepSeconds(0.5);
       }},
      {"a photo while the bed-first hint runs",
       [](RoomRobustness* t) {
         t->furnish(N::kMattress, 1);
         t->level()->onSnapshotBefore();
         t->stepSeconds(2.5);
         t->level()->onSnapshotClosed();
         t->stepSeconds(0.6);
         EXPECT_FALSE(t->level()->isArrowTipRunning());
       }},
  };
  for (const Case& c : cases) {
    P003_Room* room = start();
    ASSERT_NE(room, nullptr) << c.what;
    furnish(N::kBed, 1);
    furnish(N::kQuilt, 1);
    c.interrupt(this);
    // The room plays on: the quilt's area is back in its place, and the room can be finished.
    EXPECT_EQ(node(P003_Room::kQuiltArea)->getPosition(),
              ZRBase::convertToZRBase(node(P003_Room::kQuiltArea))->getSavedPosition())
        << c.what;
    EXPECT_FLOAT_EQ(node(P003_Room::kBarLayer)->getPositionX(), 1353.0f) << c.what;
    for (int type = 1; type <= N::kKindCount; ++type)
      furnish(type, 2);
    EXPECT_TRUE(room->isAllFurnished()) << c.what;
    tapOn(node(P003_Room::kNextButton));
    EXPECT_EQ(store().getIntegerForKey("Whelpling_p003_infanette", -1), 2) << c.what;
  }
  // The back key and the menu's buttons leave the level, storing nothing.
  for (int leave : {0, PBase::kTagRate, 3103, 3105}) {
    store().deleteValueForKey("Whelpling_p003_infanette");
    P003_Room* room = start();
    ASSERT_NE(room, nullptr);
    furnish(N::kBed, 2);
    if (leave == 0) {
      keyPress(engine::KeyCode::Back);
      stepSeconds(0.5);
    } else {
      tapMenu(room, leave);
      stepSeconds(0.5);
    }
    stepSeconds(1.5);
    EXPECT_FALSE(store().hasKey("Whelpling_p003_infanette")) << leave;
    if (leave == 3103 || leave == 3105) {
      EXPECT_TRUE(isLoadingOrGone(director(), room)) << leave;
    }
    // A change of scene runs out before the next start.
    stepSeconds(3.0);
  }
}

TEST_F(RoomRobustness, BrokenAssetsAreNamedAndTheRoomPlaysOrGoesBack) {
  // A pendant's skeleton cut short: its picture stands in.
  cutShort(root(), "game/skeleton/p003/Pendant03/Pendant03.json");
  P003_Room* room = start();
  ASSERT_NE(room, nullptr);
  furnish(N::kBed, 1);
  furnish(N::kPendant, 2);
  EXPECT_TRUE(logContains("game/skeleton/p003/Pendant03/Pendant03.json"));
  EXPECT_TRUE(piece(N::kPendant)->isVisible());
  EXPECT_EQ(room->getStarCount(), 2);
  for (int type : {N::kCarpet, N::kMattress, N::kLamp, N::kToy, N::kQuilt})
    furnish(type, 1);
  tapOn(node(P003_Room::kNextButton));
  EXPECT_EQ(store().getIntegerForKey("Whelpling_p003_pendant", -1), 2) << "the picture stood in";

  // The layout cut short: back to the hub, nothing stored.
  store().deleteValueForKey("Whelpling_p003_pendant");
  cutShort(root(), P003_Room::kLayoutFile);
  room = start();
  ASSERT_NE(room, nullptr);
  EXPECT_TRUE(room->isUnplayable());
  EXPECT_TRUE(logContains(P003_Room::kLayoutFile));
  stepSeconds(1.0);
  EXPECT_TRUE(isLoadingOrGone(director(), room));
  EXPECT_FALSE(store().hasKey("Whelpling_p003_pendant"));
}

TEST_F(BabysittingRobustness, InterruptionsNeverLockTheRoutine) {
  struct Case {
    const char* what;
    void (*interrupt)(BabysittingRobustness*);
  };
  const Case cases[] = {
      {"background and foreground while the tissue rubs",
       [](BabysittingRobustness* t) {
         engine::Node* tissue = t->node(P007_Babysitting::kPaperArea);
         t->press(tissue);
         t->moveOnto(tissue, t->mouth());
         t->wiggle(10);
         toBackgroundAndBack(t, t->finger_);
         EXPECT_TRUE(t->baby()->isDirty());
       }},
      {"a second finger on the lamp while a fruit is held",
       [](BabysittingRobustness* t) {
         t->openTray();
         t->press(t->level()->getFood(1));
         t->tap(middle(t->node(P007_Babysitting::kLamp)), 1);
         t->step();
         EXPECT_FALSE(t->level()->isDark());
         t->release();
         t->stepSeconds(0.5);
       }},
      {"a fruit let go outside the window",
       [](BabysittingRobustness* t) {
         t->openTray();
         ZRSprite* food = t->level()->getFood(2);
         const engine::Vec2 place = food->getPosition();
         t->press(food);
         t->moveBy({900.0f, 0.0f});
         t->release();
         t->stepSeconds(0.5);
         EXPECT_EQ(food->getPosition(), place);
       }},
      {"background and foreground while the cradle swings",
       [](BabysittingRobustness* t) {
         t->press(t->node(P007_Babysitting::kBedArea));
         t->moveBy({0.0f, 150.0f}, 10);
         t->release();
         t->stepSeconds(0.3);
         toBackgroundAndBack(t, t->finger_);
         t->stepSeconds(2.0);
       }},
  };
  for (const Case& c : cases) {
    ASSERT_NE(start(), nullptr) << c.what;
    c.interrupt(this);
    // The routine goes on: nothing holds the level, the puppy can be wiped.
    EXPECT_FALSE(level()->isBusy()) << c.what;
    wipe();
    EXPECT_FALSE(baby()->isDirty()) << c.what;
    EXPECT_EQ(steps.back(), kP007StepHungry) << c.what;
  }
  // The back key and the menu's buttons leave, even mid-swing, and give the 2D projection back.
  for (int leave : {0, 3103, 3105}) {
    P007_Babysitting* level = start();
    ASSERT_NE(level, nullptr);
    press(node(P007_Babysitting::kBedArea));
    moveBy({0.0f, 150.0f}, 10);
    release();
    if (leave == 0) {
      keyPress(engine::KeyCode::Back);
      stepSeconds(0.5);
    } else {
      tapMenu(level, leave);
      stepSeconds(0.5);
    }
    stepSeconds(2.0);
    EXPECT_TRUE(isLoadingOrGone(director(), level)) << leave;
    EXPECT_EQ(director()->getProjection(), engine::Projection::TwoD) << leave;
    stepSeconds(3.0);
  }
}

TEST_F(BabysittingRobustness, BrokenAssetsAreNamedAndTheRoutinePlaysOrGoesBack) {
  // The bottle's skeleton cut short: the milk is made and drunk without it.
  cutShort(root(), "game/skeleton/p007/feeder/feeder.json");
  // The snore's particles missing: the level still ends.
  cutShort(root(), P007Baby::kZzzParticle);
  ASSERT_NE(start(), nullptr);
  EXPECT_TRUE(logContains("game/skeleton/p007/feeder/feeder.json"));
  routineToSleep();
  EXPECT_TRUE(baby()->isSleep());
  tapOn(node(P007_Babysitting::kLamp));
  stepSeconds(2.5);
  EXPECT_TRUE(logContains(P007Baby::kZzzParticle));
  EXPECT_EQ(steps.back(), kP007StepDone);

  // The puppy's skeleton cut short, or the layout: back to the hub, nothing stored.
  for (const std::string& file : {std::string("game/skeleton/PuppyRecline/Bruce/Bruce.json"),
                                  std::string(P007_Babysitting::kLayoutFile)}) {
    ZRSkeletonDataCache::getInstance()->removeAllSkeletonData();
    cutShort(root(), file);
    GameDataManager::getInstance()->setCurrentDogName("Bruce");
    const std::string levels = store().getStringForKey("Bruce");
    P007_Babysitting* level = start();
    ASSERT_NE(level, nullptr) << file;
    EXPECT_TRUE(level->isUnplayable()) << file;
    EXPECT_TRUE(logContains(file)) << file;
    stepSeconds(2.0);
    EXPECT_TRUE(logContains("goes back to the hub")) << file;
    EXPECT_TRUE(isLoadingOrGone(director(), level)) << file;
    EXPECT_EQ(store().getStringForKey("Bruce"), levels) << file;
    // The change to the hub runs out before the next start.
    stepSeconds(3.0);
    clearLog();
  }
}

}  // namespace
}  // namespace game_testing
