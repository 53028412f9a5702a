// The dress-up level headless: its building without a popup menu, the tabs, items put on by a
// tap or a drag and taken off again (each change stored at once, a second tap during a flight
// refused), the item panel kept clear of the bar, the nurse's hint, the camera's thumbnails and
// frames, and the back button to the hub.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "app/game_number.h"
#include "app/p_loader.h"
#include "components/gv_popup_menu.h"
#include "components/t_snapshot_layer.h"
#include "engine/base/background_work.h"
#include "engine/platform/director.h"
#include "engine/platform/view.h"
#include "engine/render/sprite.h"
#include "framework/skeleton/zr_skeleton_data_cache.h"
#include "game/dog_model.h"
#include "tests/game/levels/cosplay_fixture.h"

namespace {

using game_testing::CosplayTest;
using C = P008_Cosplay;

class Cosplay : public CosplayTest {};

// ---------------------------------------------------------------- building

TEST_F(Cosplay, TheRoomHasTheDogsTheTabsTheItemsAndItsOwnButtonsButNoMenu) {
  ASSERT_NE(start(), nullptr);
  EXPECT_EQ(level()->getGameNumber(), kGameCosplay);
  EXPECT_EQ(level()->getPopupMenu(), nullptr);
  EXPECT_FALSE(level()->isUnplayable());
  EXPECT_TRUE(level()->isPlayEnabled());

  // The dog and her puppy stand in their places, in the places' parent, just above them.
  const std::pair<DogModel*, const char*> models[] = {{level()->getDog(), C::kNodeDog},
                                                      {level()->getPuppy(), C::kNodePuppy}};
  for (const auto& [model, placeName] : models) {
    ASSERT_NE(model, nullptr) << placeName;
    engine::Node* place = level()->getSceneJson()->getSubNode(placeName);
    EXPECT_EQ(model->getParent(), place->getParent());
    EXPECT_EQ(model->getPosition(), place->getPosition());
    EXPECT_EQ(model->getLocalZOrder(), place->getLocalZOrder() + 1);
    EXPECT_TRUE(model->hasClickAreas());
  }
  EXPECT_FLOAT_EQ(level()->getDog()->getScale(), C::kDogScale);
  EXPECT_FLOAT_EQ(level()->getPuppy()->getScale(), C::kPuppyScale);
  EXPECT_EQ(level()->getDog()->getDogType(), 0);
  EXPECT_EQ(level()->getPuppy()->getDogType(), 1);

  // The first tab chosen: the grown dog's hats, thumbnails no wider than 90.
  EXPECT_EQ(level()->getCurrentType(), 0);
  EXPECT_EQ(level()->getCurrentSlot(), 0);
  EXPECT_EQ(level()->getSelectedTabImage(), layoutSprite("dog_hat_image"));
  for (int i = 1; i <= C::kItemCount; ++i) {
    ZRSprite* image = level()->getItemImage(i);
    ASSERT_NE(image, nullptr) << i;
    EXPECT_EQ(image->getSpriteFileName(),
              "game/P008/clothes1_1/clothes1_" + std::to_string(i) + ".png");
    EXPECT_LE(image->getContentSize().width * image->getScale(), C::kThumbnailWidth + 0.01f);
    EXPECT_EQ(level()->getItemClick(i)->getTag(), i);
  }
  EXPECT_EQ(layoutSprite("icon_dog")->getSpriteFileName(), "game/P008/icon/dogbruce.png");
  EXPECT_EQ(layoutSprite("icon_puppy")->getSpriteFileName(), "game/P008/icon/puppybruce.png");

  // The buttons at the visible top left, the bar at the visible right edge; frame and logo only
  // in photographs.
  const engine::Vec2 origin = level()->getVisibleOrigin();
  const engine::Size visible = level()->getVisibleSize();
  ZRLayer* buttons = level()->getSceneJson()->getSubLayer(C::kNodeButtons);
  EXPECT_NEAR(world(buttons).x, origin.x, 0.5f);
  EXPECT_NEAR(world(buttons).y + buttons->getContentSize().height, origin.y + visible.height, 0.5f);
  EXPECT_EQ(level()->getSceneJson()->getSubNode(C::kNodeBack)->getTag(), C::kTagBack);
  EXPECT_EQ(level()->getSceneJson()->getSubNode(C::kNodeCamera)->getTag(), C::kTagCamera);
  EXPECT_NEAR(world(level()->getSceneJson()->getSubLayer(C::kNodeBar)).x, origin.x + visible.width,
              0.5f);
  EXPECT_FALSE(layoutSprite(C::kNodeFrame)->isVisible());
  EXPECT_FALSE(layoutSprite(C::kNodeLogo)->isVisible());
  EXPECT_NE(level()->getCameraLayer(), nullptr);
  EXPECT_FALSE(level()->getPhoto().isShowing());
}

TEST_F(Cosplay, TheRegistryBuildsTheLevelAndLoadsBothSkeletonsAhead) {
  PLoader* loader = PLoader::getLoader(kGameCosplay);
  ASSERT_NE(loader, nullptr);
  engine::RefPtr<engine::Scene> scene = loader->getCreateSceneSelector()(nullptr);
  ASSERT_NE(scene, nullptr);
  EXPECT_NE(dynamic_cast<P008_Cosplay*>(scene->getChildren().front().get()), nullptr);

  ZRSkeletonDataCache* cache = ZRSkeletonDataCache::getInstance();
  cache->removeAllSkeletonData();
  EXPECT_TRUE(loader->getAsyncLoadSceneSelector()());
  const std::string files[] = {GameDataManager::getDogSkeletonFilePath(kDogName) + ".json",
                               GameDataManager::getPuppySkeletonFilePath(kDogName) + ".json"};
  for (int frame = 0; frame < 600; ++frame) {
    if (cache->getSkeletonData(files[0]) != nullptr && cache->getSkeletonData(files[1]) != nullptr)
      break;
    engine::BackgroundWork::waitUntilIdle(std::chrono::seconds(5));
    step();
  }
  for (const std::string& f : files)
    EXPECT_NE(cache->getSkeletonData(f), nullptr) << f;
}

TEST_F(Cosplay, TheLevelBaseLeavesATakenOutMenuAloneEvenWhileSomethingHoldsIt) {
  // A level that has its menu removes it; one still held elsewhere is no longer the level's.
  game_testing::TestLevel* other = runLevel(kGameLookAfter);
  engine::RefPtr<GVPopupMenu> held(other->getPopupMenu());
  ASSERT_NE(held, nullptr);
  other->removePopupMenu();
  EXPECT_EQ(other->getPopupMenu(), nullptr);
  EXPECT_EQ(held->getParent(), nullptr);
  held->setVisible(false);
  // What shows or hides the menu around a photograph, a tool put back or a key never reaches it.
  other->onSnapshotBefore();
  other->onSnapshotAfter();
  other->onSnapshotClosed();
  other->restoreToolStatus(nullptr, 0.0f, false);
  keyPress(engine::KeyCode::Menu);
  keyPress(engine::KeyCode::Back);
  step();
  EXPECT_FALSE(held->isVisible());
}

// ---------------------------------------------------------------- items

TEST_F(Cosplay, ATappedItemFliesOntoTheDogOfItsTabAndIsStoredAtOnce) {
  ASSERT_NE(start(), nullptr);
  ZRLayer* item = level()->getItemClick(2);
  const engine::Vec2 rest = item->getPosition();
  tap(middle(item));
  // Chosen: the panel is locked at once, the drag sprite carries the dog's picture of item 2.
  EXPECT_FALSE(level()->isPlayEnabled());
  ZRSprite* drag = level()->getDragSprite();
  ASSERT_NE(drag, nullptr);
  EXPECT_EQ(drag->getSpriteFileName(), "game/P008/clothes1/clothes1_2.png");
  EXPECT_EQ(drag->getTag(), 2);
  stepSeconds(1.0);
  EXPECT_TRUE(level()->isPlayEnabled());
  EXPECT_EQ(level()->getDog()->getCurrentId(0), 2);
  EXPECT_EQ(storedOutfit(false), "2,0,0");
  EXPECT_EQ(storedOutfit(true), "") << "the puppy wears nothing";
  EXPECT_FALSE(drag->isVisible());
  EXPECT_EQ(item->getPosition(), rest) << "the thumbnail stays in the panel";
  EXPECT_TRUE(played("sound/General_touch.mp3"));
}

TEST_F(Cosplay, ASecondTapWhileAnItemFliesIsRefused) {
  ASSERT_NE(start(), nullptr);
  // Another item, and the same one again, in the very frame the first was chosen (before any
  // action of its flight has run), and again while it is on its way.
  for (int frames : {0, 3}) {
    SCOPED_TRACE(frames);
    tap(middle(level()->getItemClick(1)));
    stepFrames(frames);
    // A second finger on another item finds the panel busy: the flying picture stays item 1's.
    touchBegan(1, middle(level()->getItemClick(4)));
    EXPECT_EQ(level()->getDragSprite()->getTag(), 1);
    touchEnded(1, middle(level()->getItemClick(4)));
    tap(middle(level()->getItemClick(4)));
    tap(middle(level()->getItemClick(1)));
    stepSeconds(1.5);
    EXPECT_EQ(storedOutfit(false), "1,0,0");
    EXPECT_EQ(level()->getDog()->getCurrentId(0), 1);
    EXPECT_TRUE(level()->isPlayEnabled());
    // Taken off again for the next round.
    tapItem(1);
    ASSERT_EQ(storedOutfit(false), "0,0,0");
  }
}

TEST_F(Cosplay, ADragOntoTheRightModelPutsTheItemOnAndOntoTheWrongOneSlidesBack) {
  ASSERT_NE(start(), nullptr);
  // The puppy's glasses: tab 5.
  chooseTab(5);
  ASSERT_EQ(level()->getCurrentType(), 1);
  ASSERT_EQ(level()->getCurrentSlot(), 1);
  ZRLayer* item = level()->getItemClick(3);
  const engine::Vec2 rest = item->getPosition();

  // Over the grown dog's place while the puppy's category is chosen: nothing stored, back home.
  dragItem(3, placeOf(0) + engine::Vec2{-40.0f, 60.0f});
  EXPECT_EQ(storedOutfit(true), "");
  EXPECT_EQ(item->getPosition(), rest);
  EXPECT_FALSE(level()->getDragSprite()->isVisible());
  EXPECT_TRUE(level()->isPlayEnabled());

  // Short of everything: the same.
  dragItem(3, {middle(item).x, 700.0f});
  EXPECT_EQ(storedOutfit(true), "");
  EXPECT_EQ(item->getPosition(), rest);

  // Onto the puppy: worn and stored, the thumbnail back in the panel.
  dragItem(3, placeOf(1));
  EXPECT_EQ(level()->getPuppy()->getCurrentId(1), 3);
  EXPECT_EQ(storedOutfit(true), "0,3,0");
  EXPECT_EQ(item->getPosition(), rest);
  EXPECT_EQ(storedOutfit(false), "") << "the grown dog keeps what she wore";
}

TEST_F(Cosplay, AWornItemComesOffByItsThumbnailOrByDraggingItOffTheDog) {
  ASSERT_NE(start(), nullptr);
  tapItem(5);
  ASSERT_EQ(storedOutfit(false), "5,0,0");
  // Touching the worn thumbnail never starts a drag; releasing it takes the hat off.
  ZRLayer* item = level()->getItemClick(5);
  const engine::Vec2 rest = item->getPosition();
  dragItem(5, placeOf(0), 0.5);
  EXPECT_EQ(item->getPosition(), rest);
  EXPECT_EQ(storedOutfit(false), "5,0,0") << "a drag of the worn thumbnail does nothing";
  tapItem(5);
  EXPECT_EQ(storedOutfit(false), "0,0,0");
  EXPECT_EQ(level()->getDog()->getCurrentId(0), 0);

  // Put on again, then dragged off the dog by its click area far away.
  tapItem(5);
  ASSERT_EQ(storedOutfit(false), "5,0,0");
  ZRLayer* area = level()->getDog()->getNodeByType(0);
  ASSERT_NE(area, nullptr);
  finger_ = middle(area);
  touchBegan(0, finger_);
  step();
  for (int i = 1; i <= 12; ++i) {
    finger_ += engine::Vec2{25.0f, 20.0f};
    touchMoved(0, finger_);
    step();
  }
  touchEnded(0, finger_);
  stepSeconds(1.0);
  EXPECT_EQ(storedOutfit(false), "0,0,0");
  EXPECT_TRUE(level()->isPlayEnabled());
}

// ---------------------------------------------------------------- tabs

TEST_F(Cosplay, TabsSwitchTheItemsAndRestAMomentTheChosenOneRefusesTouches) {
  ASSERT_NE(start(), nullptr);
  ZRSprite* hats = layoutSprite("dog_hat_image");
  ZRSprite* plates = layoutSprite("puppy_plate_image");
  ZRLayer* platesClick = level()->getTabClick(6);

  // The chosen tab refuses a touch and changes nothing.
  const std::string chosenLook = hats->getSpriteFileName();
  tap(middle(level()->getTabClick(1)));
  stepSeconds(0.1);
  EXPECT_EQ(hats->getSpriteFileName(), chosenLook);
  EXPECT_EQ(level()->getSelectedTabImage(), hats);

  // A tab pressed and slid away (no click) looks normal again.
  touchBegan(0, middle(platesClick));
  step();
  EXPECT_EQ(plates->getSpriteFileName(), "game/P008/tab/tab6_1.png");
  touchMoved(0, middle(platesClick) + engine::Vec2{-300.0f, 0.0f});
  step();
  touchEnded(0, middle(platesClick) + engine::Vec2{-300.0f, 0.0f});
  step();
  EXPECT_EQ(plates->getSpriteFileName(), "game/P008/tab/tab6_2.png");
  EXPECT_EQ(level()->getCurrentSlot(), 0);

  // Clicked: the puppy's plates, this tab chosen, the old one normal, and a rest of 0.3 s.
  tap(middle(platesClick));
  EXPECT_EQ(level()->getCurrentType(), 1);
  EXPECT_EQ(level()->getCurrentSlot(), 2);
  EXPECT_EQ(level()->getSelectedTabImage(), plates);
  EXPECT_EQ(plates->getSpriteFileName(), "game/P008/tab/tab6_1.png");
  EXPECT_EQ(hats->getSpriteFileName(), "game/P008/tab/tab1_2.png");
  EXPECT_EQ(level()->getItemImage(4)->getSpriteFileName(), "game/P008/clothes6_1/clothes1_4.png");
  EXPECT_EQ(layoutSprite("item_04_shadow")->getSpriteFileName(), "game/P008/clothes3.png");
  EXPECT_FALSE(platesClick->isEnabled());
  stepSeconds(0.4);
  EXPECT_TRUE(platesClick->isEnabled());
}

TEST_F(Cosplay, ThePanelKeepsClearOfTheBarOnNarrowScreensOnly) {
  struct Case {
    const char* name;
    engine::Size frame;
    bool moves;
  };
  const Case cases[] = {{"design size", {1363, 768}, false},
                        {"4:3", {1024, 768}, true},
                        {"tall phone", {2436, 1125}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::View* view = engine::View::create("headless", c.frame);
    view->setDesignResolutionSize(1363, 768, engine::ResolutionPolicy::NoBorder);
    director()->setView(view);
    ASSERT_NE(start(), nullptr);
    ZRLayer* bar = level()->getSceneJson()->getSubLayer(C::kNodeBar);
    ZRLayer* panel = level()->getSceneJson()->getSubLayer(C::kNodeItems);
    const float layoutX = panel->getPosition().x;
    stepSeconds(0.5);
    EXPECT_GE(world(bar).x - world(panel).x, C::kMinPanelDistance - 0.5f);
    if (c.moves) {
      EXPECT_LT(panel->getPosition().x, layoutX - 1.0f);
    } else {
      EXPECT_EQ(panel->getPosition().x, layoutX) << "far enough already: nothing moves";
    }
  }
}

// ---------------------------------------------------------------- the hint

TEST_F(Cosplay, TheNurseHintsAfterTenQuietSecondsThenEveryFifteen) {
  ASSERT_NE(start(), nullptr);
  level()->gameStart();
  const std::string tip = "sound/nurse_tip.mp3";
  stepSeconds(9.5);
  EXPECT_EQ(timesPlayed(tip), 0);
  stepSeconds(1.0);
  EXPECT_EQ(timesPlayed(tip), 1);
  stepSeconds(14.0);
  EXPECT_EQ(timesPlayed(tip), 1);
  stepSeconds(1.5);
  EXPECT_EQ(timesPlayed(tip), 2);
  // An item touched puts the next hint 13 s off.
  tapItem(1, 0.1);
  stepSeconds(12.0);
  EXPECT_EQ(timesPlayed(tip), 2);
  stepSeconds(1.5);
  EXPECT_EQ(timesPlayed(tip), 3);
}

// ---------------------------------------------------------------- the way out

TEST_F(Cosplay, TheBackButtonOpensTheDogsNextLevelWithoutHeartsAndGoesToTheHub) {
  GameDataManager::getInstance()->setMedalCount(4);
  engine::KeyValueStore::shared().setStringForKey(kDogName, "1,1,1,1,1,1,1,1,0");
  ASSERT_NE(start(), nullptr);
  tapItem(3);
  tapButton(C::kNodeBack);
  stepSeconds(3.0);
  EXPECT_FALSE(isRunning());
  EXPECT_EQ(GameDataManager::getInstance()->getHeartNum(), 0);
  EXPECT_EQ(GameDataManager::getInstance()->getMedalCount(), 4);
  EXPECT_EQ(storedOutfit(false), "3,0,0") << "the outfit stays";
  EXPECT_EQ(engine::KeyValueStore::shared().getStringForKey(kDogName, ""), "1,1,1,1,1,1,1,1,1")
      << "the outdoor level opens";
}

}  // namespace
