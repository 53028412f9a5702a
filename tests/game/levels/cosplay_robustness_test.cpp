// The dress-up level when things go wrong: the back key, the background, a second finger or an
// item let go outside the window at awkward moments never lock the panel; broken assets are
// named in the log and send the level back to the hub with the stored outfits kept.
#include <gtest/gtest.h>

#include <string>

#include "app/game_data_manager.h"
#include "engine/events/event.h"
#include "engine/platform/file_utils.h"
#include "framework/skeleton/zr_skeleton_data_cache.h"
#include "framework/utils/zr_utils.h"
#include "tests/game/levels/cosplay_fixture.h"

namespace {

using game_testing::CosplayTest;
using C = P008_Cosplay;

// The helpers are public because the case table's lambdas reach them through a CosplayRobustness
// pointer, which protected access would refuse.
class CosplayRobustness : public CosplayTest {
 public:
  /// The panel takes touches again: every item at rest, the drag sprite hidden, and a tap on an
  /// item still puts it on.
  void expectFree(int item) {
    EXPECT_TRUE(isRunning());
    EXPECT_TRUE(level()->isPlayEnabled());
    // A thumbnail stranded away from its saved position means an interrupted drag never slid home.
    for (int i = 1; i <= C::kItemCount; ++i)
      EXPECT_EQ(level()->getItemClick(i)->getPosition(),
                level()->getItemClick(i)->getSavedPosition())
          << i;
    if (ZRSprite* drag = level()->getDragSprite()) {
      EXPECT_FALSE(drag->isVisible());
    }
    // The item must not be worn already, since a tap on a worn one takes it off; the default
    // settle of one second lets the flight end before the check.
    tapItem(item);
    // Slot 0 of the grown dog belongs to the first tab, so this also fails if an interruption
    // switched tabs.
    EXPECT_EQ(level()->getDog()->getCurrentId(0), item) << "an item still goes on";
  }
  /// Holds item 1 a long way off the panel, over nothing.
  void holdItemAway() {
    // Like dragItem, but without the release: finger 0 stays down at finger_, and the caller must
    // end that touch.
    engine::Node* click = level()->getItemClick(1);
    finger_ = middle(click);
    fingerId_ = 0;
    touchBegan(0, finger_);
    step();
    moveTo(click, {middle(click).x - 150.0f, 700.0f});
  }
};

TEST_F(CosplayRobustness, InterruptionsNeverLockThePanel) {
  struct Case {
    const char* name;
    void (*interrupt)(CosplayRobustness*);
  };
  const Case cases[] = {
      {"the back key while an item flies",
       [](CosplayRobustness* t) {
         // One step only, so the key arrives while the item is still on its way.
         t->tap(t->middle(t->level()->getItemClick(2)));
         t->step();
         t->keyPress(engine::KeyCode::Back);
         t->stepSeconds(1.0);
         EXPECT_EQ(t->level()->getDog()->getCurrentId(0), 2) << "the flight ends as it began";
       }},
      {"background and foreground in the middle of a drag",
       [](CosplayRobustness* t) {
         // No release follows in this case, because the cancel already ends finger 0's touch.
         t->holdItemAway();
         t->director()->stopAnimation();
         ZRUtils::pauseSound3x();
         // The system takes the finger away while the game is away.
         t->touchCancelled(0, t->finger_);
         t->director()->startAnimation();
         ZRUtils::resumeSound();
         t->stepSeconds(1.0);
       }},
      {"a second finger on another item during a drag",
       [](CosplayRobustness* t) {
         t->holdItemAway();
         // Finger 1 goes down and up entirely while finger 0 still holds item 1.
         t->touchBegan(1, t->middle(t->level()->getItemClick(4)));
         t->step();
         t->touchEnded(1, t->middle(t->level()->getItemClick(4)));
         t->step();
         t->release();
         t->stepSeconds(1.0);
         // Empty means nothing was ever stored; an item put on and taken off again would leave
         // "0,0,0".
         EXPECT_EQ(t->storedOutfit(false), "") << "neither went on";
       }},
      {"an item let go outside the window",
       [](CosplayRobustness* t) {
         t->holdItemAway();
         t->moveTo(t->level()->getItemClick(1), {-200.0f, 900.0f});
         t->release();
         t->stepSeconds(1.0);
       }},
      {"a tab tapped while an item flies",
       [](CosplayRobustness* t) {
         t->tap(t->middle(t->level()->getItemClick(3)));
         t->step();
         t->tap(t->middle(t->level()->getTabClick(4)));
         t->stepSeconds(1.0);
         EXPECT_EQ(t->level()->getCurrentType(), 0) << "the tab is refused while it flies";
         EXPECT_EQ(t->level()->getDog()->getCurrentId(0), 3);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Outfits outlive a level in the store: without this reset the "5,0,0" left by the previous
    // case's expectFree would dress the dog again, and the next tap on item 5 would undress her.
    engine::KeyValueStore::shared().setStringForKey(GameDataManager::getDressUpKey(kDogName, false),
                                                    "");
    ASSERT_NE(start(), nullptr);
    c.interrupt(this);
    if (HasFatalFailure()) return;
    // Item 5 is touched by none of the cases, so this tap can only put it on.
    expectFree(5);
  }
}

TEST_F(CosplayRobustness, TheBackKeyLeavesForTheHubLikeTheBackButton) {
  ASSERT_NE(start(), nullptr);
  tapItem(1);
  keyPress(engine::KeyCode::Back);
  stepSeconds(3.0);
  EXPECT_FALSE(isRunning());
  // One number per slot: hat 1, the other two slots bare.
  EXPECT_EQ(storedOutfit(false), "1,0,0");
}

TEST_F(CosplayRobustness, BrokenAssetsAreNamedAndTheLevelGoesBackToTheHubKeepingTheOutfits) {
  // Read before anything is shadowed, so the cut version is made from the real layout.
  const std::string layout = packText(C::kLayoutFile);
  ASSERT_FALSE(layout.empty());
  struct Case {
    const char* name;
    std::string file;
    std::string text;
    const char* logged;
  };
  const Case cases[] = {
      {"the layout empty", C::kLayoutFile, "", "p008_cosplay.json"},
      {"the layout cut short", C::kLayoutFile, layout.substr(0, 700), "p008_cosplay.json"},
      {"the dog's skeleton cut short", GameDataManager::getDogSkeletonFilePath(kDogName) + ".json",
       "{\"bones\": [", "Bruce.json"},
      {"the puppy's skeleton cut short",
       GameDataManager::getPuppySkeletonFilePath(kDogName) + ".json", "{\"skeleton\": {",
       "Bruce.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Six different numbers, so an outfit lost, reset or swapped between the dogs shows up.
    engine::KeyValueStore::shared().setStringForKey(GameDataManager::getDressUpKey(kDogName, false),
                                                    "1,2,3");
    engine::KeyValueStore::shared().setStringForKey(GameDataManager::getDressUpKey(kDogName, true),
                                                    "4,5,6");
    shadowAsset(c.file, c.text);
    // A skeleton still cached from an earlier start would be used instead of the broken file.
    ZRSkeletonDataCache::getInstance()->removeAllSkeletonData();
    // Two cases in a row expect the same file name, so an old line could satisfy the later one.
    clearLog();
    // The result is not asserted, as a level with broken assets need not come up.
    start();
    stepSeconds(3.0);
    EXPECT_FALSE(isRunning()) << "back to the hub";
    EXPECT_EQ(storedOutfit(false), "1,2,3");
    EXPECT_EQ(storedOutfit(true), "4,5,6");
    EXPECT_TRUE(logContains(c.logged)) << "the log names what is wrong";
    // Restored so that the next case has just one broken file.
    unshadowAsset(c.file);
  }
}

}  // namespace
