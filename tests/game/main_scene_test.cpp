// The hub on the headless harness with the placeholder pack: creation (dogs, puppies and skins,
// outfits, decorations from the store), dog touches with the busy guard and the level choice,
// the hearts-to-medals animation, the nurse's timing and its pause while a finger is down, the
// clouds, the special animations and the banner around the level choice.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/common.h"
#include "app/game_data_manager.h"
#include "app/p_utils.h"
#include "engine/events/notification_center.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/key_value_store.h"
#include "engine/render/label.h"
#include "engine/render/sprite.h"
#include "engine/scene/layer_color.h"
#include "engine/skeleton/animation.h"
#include "engine/skeleton/attachment.h"
#include "engine/skeleton/skin.h"
#include "engine/skeleton/slot.h"
#include "framework/layout/zr_layer_json.h"
#include "framework/skeleton/zr_skeleton_data_cache.h"
#include "game/main_scene.h"
#include "game/main_scene_level_choose.h"
#include "game/main_scene_ornamental_bar.h"
#include "tests/game/p_base_fixture.h"
#include "tests/harness/temp_folder.h"

namespace game_testing {
namespace {

constexpr const char* kNurseVoice1 = "sound/map_nurse2_1.mp3";
constexpr const char* kNurseVoice2 = "sound/map_nurse2_2.mp3";
constexpr const char* kHeartFly = "sound/General_heart_fly.mp3";
constexpr const char* kDogHappy = "sound/General_dog_happy.mp3";
constexpr const char* kDecorate = "sound/MainScene_decorate.mp3";

class MainSceneTest : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    // Levels of these tests start at once (the introduction has its own tests).
    P122_Prepare::m_messages = {{"none", "none"}};
    // As after the welcome scene: every default list is stored.
    GameDataManager::getInstance()->initMainSceneData();
  }

  /// A new hub in place of the running scene, entered with its transition finished.
  MainScene* runHub() {
    engine::Scene* scene = MainScene::createScene(nullptr);
    if (scene == nullptr) return nullptr;
    director()->replaceScene(scene);
    step();
    return dynamic_cast<MainScene*>(scene->getChildren().front().get());
  }

  static GameDataManager* data() { return GameDataManager::getInstance(); }

  /// A point inside dog `index`'s touch area (world, design points).
  static engine::Vec2 onDog(MainScene* hub, int index) {
    return hub->getDogs()[static_cast<size_t>(index)]->convertToWorldSpace({25.0f, 150.0f});
  }

  /// The open level choice on the running scene, or null.
  MainScene_LevelChoose* openLevelChoice() {
    engine::Scene* running = director()->getRunningScene();
    if (running == nullptr) return nullptr;
    return dynamic_cast<MainScene_LevelChoose*>(running->getChildByTag(MainScene::kLevelChooseTag));
  }

  int levelChoiceCount() {
    int count = 0;
    for (const auto& child : director()->getRunningScene()->getChildren())
      count += child->getTag() == MainScene::kLevelChooseTag ? 1 : 0;
    return count;
  }

  int nurseVoices() { return timesPlayed(kNurseVoice1) + timesPlayed(kNurseVoice2); }

  static float happySeconds(ZRSkeletonAnimation* dog) {
    return dog->getAnimation(MainScene::kHappyAnimation)->getDuration();
  }

  static std::string skinOf(ZRSkeletonAnimation* skeleton) {
    const engine::skeleton::Skin* skin = skeleton->getSkeleton().getSkin();
    return skin != nullptr ? skin->getName() : "";
  }

  static std::string attachmentOf(ZRSkeletonAnimation* skeleton, const std::string& slot) {
    engine::skeleton::Slot* s = skeleton->findSlot(slot);
    if (s == nullptr || s->getAttachment() == nullptr) return "";
    return s->getAttachment()->getName();
  }
};

// ---------------------------------------------------------------- creation

TEST_F(MainSceneTest, CreationPutsTheSixDogsInTheirPlacesIdlingAndTouchable) {
  MainScene* hub = runHub();
  ASSERT_NE(hub, nullptr);
  ASSERT_EQ(hub->getDogs().size(), 6u);
  EXPECT_EQ(hub->getDogNames(),
            (std::vector<std::string>{"Bruce", "Buck", "Cara", "Kuby", "Molly", "Yomi"}));
  ZRLayerJson* layout = hub->getSceneJson();
  ASSERT_NE(layout, nullptr);
  engine::Node* animations = layout->getSubNode(MainScene::kAnimationsLayerName);
  for (size_t i = 0; i < hub->getDogs().size(); ++i) {
    ZRSkeletonAnimation* dog = hub->getDogs()[i].get();
    SCOPED_TRACE(hub->getDogNames()[i]);
    // The dog took her place: the layout's node of her name is she.
    EXPECT_EQ(layout->getSubNode(hub->getDogNames()[i]), dog);
    EXPECT_EQ(dog->getParent(), animations);
    EXPECT_EQ(dog->getPlayingAnimationName(MainScene::kIdleTrack), "aniIdle");
    EXPECT_TRUE(dog->isAnimationLoop(MainScene::kIdleTrack));
    EXPECT_EQ(dog->getSlotOpacity(MainScene::kCouplantSlot), 0);
    EXPECT_TRUE(dog->hasCustomizeTouchRect());
    EXPECT_EQ(dog->getCustomizeTouchRect(), engine::Rect(-200.0f, 0.0f, 450.0f, 500.0f));
  }
  EXPECT_TRUE(hub->getPuppies().empty());
  EXPECT_EQ(hub->getAllSkeletons().size(), 6u);
  EXPECT_FALSE(hub->isBuilding());
  EXPECT_FALSE(hub->isBusy());
  // The layout's own button layer is hidden; the medal counter sits on the overlay.
  EXPECT_FALSE(layout->getSubNode(MainScene::kButtonsLayerName)->isVisible());
  ASSERT_NE(hub->getMedalIcon(), nullptr);
  EXPECT_EQ(hub->getMedalIcon()->getParent(), hub->getOverlayLayer());
  EXPECT_EQ(hub->getMedalIcon()->getLocalZOrder(), MainScene::kZOrderMedalIcon);
  EXPECT_FLOAT_EQ(hub->getMedalIcon()->getPositionX(),
                  hub->getVisibleOrigin().x + hub->getVisibleSize().width - 130.0f);
  ASSERT_NE(hub->getMedalLabel(), nullptr);
  EXPECT_EQ(hub->getMedalLabel()->getTextColor(), engine::Color4B(0, 0, 0, 255));
  // Entering plays the hall music and greets the player.
  EXPECT_EQ(timesPlayed("sound/map_nurse1.mp3"), 1);
}

TEST_F(MainSceneTest, PuppiesAndSkinsFollowTheDogsLevelLists) {
  struct Case {
    const char* stored;  // Bruce's level list
    bool puppy;
    const char* skin;
  };
  const Case cases[] = {
      {"1,0,0,0,0,0,0,0,0", false, "02"},
      // the operation finished: the puppy is on its way, not born
      {"1,1,1,1,1,0,0,0,0", false, "02"},
      // the pre-bearing level finished: the puppy is there and the dog slim again
      {"1,1,1,1,1,1,0,0,0", true, "01"},
      // born without the operation entry (the skeleton was not loaded in the background)
      {"1,0,0,0,0,1,0,0,0", true, "01"},
      // a short list is padded with zeros when read
      {"1,1", false, "02"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    engine::KeyValueStore::shared().setStringForKey("Bruce", c.stored);
    // The cache holds nothing: creation reads what it needs itself.
    ZRSkeletonDataCache::getInstance()->removeAllSkeletonData();
    MainScene* hub = runHub();
    ASSERT_NE(hub, nullptr);
    ZRSkeletonAnimation* bruce = hub->getDogs()[0].get();
    EXPECT_EQ(skinOf(bruce), c.skin);
    EXPECT_EQ(hub->getPuppies().size(), c.puppy ? 1u : 0u);
    EXPECT_EQ(hub->getAllSkeletons().size(), c.puppy ? 7u : 6u);
    // Every other dog still carries her puppies.
    EXPECT_EQ(skinOf(hub->getDogs()[1].get()), "02");
    if (c.puppy) {
      ZRSkeletonAnimation* puppy = hub->getPuppies()[0].get();
      EXPECT_EQ(hub->getPuppyNames()[0], "Bruce");
      EXPECT_EQ(hub->getSceneJson()->getSubNode("Bruce_puppy"), puppy);
      EXPECT_EQ(puppy->getPlayingAnimationName(0), "aniIdle");
    }
    director()->reset();
    step();
  }
}

TEST_F(MainSceneTest, StoredOutfitsAreWornByDogsAndPuppies) {
  engine::KeyValueStore& store = engine::KeyValueStore::shared();
  store.setStringForKey("Buck", "1,1,1,1,1,1,0,0,0");
  store.setStringForKey(GameDataManager::getDressUpKey("Buck", false), "2,0,3");
  store.setStringForKey(GameDataManager::getDressUpKey("Buck", true), "0,4,0");
  MainScene* hub = runHub();
  ASSERT_NE(hub, nullptr);
  ZRSkeletonAnimation* buck = hub->getDogs()[1].get();
  EXPECT_EQ(attachmentOf(buck, "clothes1"), ZRSkeletonAnimation::kSlotAttachmentName);
  EXPECT_NE(attachmentOf(buck, "clothes2"), ZRSkeletonAnimation::kSlotAttachmentName);
  EXPECT_EQ(attachmentOf(buck, "clothes3"), ZRSkeletonAnimation::kSlotAttachmentName);
  ASSERT_EQ(hub->getPuppies().size(), 1u);
  ZRSkeletonAnimation* puppy = hub->getPuppies()[0].get();
  EXPECT_NE(attachmentOf(puppy, "clothes4"), ZRSkeletonAnimation::kSlotAttachmentName);
  EXPECT_EQ(attachmentOf(puppy, "clothes5"), ZRSkeletonAnimation::kSlotAttachmentName);
  // Another dog wears nothing.
  EXPECT_NE(attachmentOf(hub->getDogs()[0].get(), "clothes1"),
            ZRSkeletonAnimation::kSlotAttachmentName);

  EXPECT_EQ(MainScene::outfitSlotName(0, false), "clothes1");
  EXPECT_EQ(MainScene::outfitSlotName(2, true), "clothes6");
  EXPECT_EQ(MainScene::outfitSlotName(3, false), "");
  EXPECT_FALSE(MainScene::setSlotById(buck, 3, 1, false));
  EXPECT_FALSE(MainScene::setSlotById(buck, 0, -1, false));
  EXPECT_FALSE(MainScene::setSlotById(nullptr, 0, 1, false));
}

TEST_F(MainSceneTest, BrokenFilesGiveLogLinesAndAHubThatStillRuns) {
  // A folder searched first: a bar layout that is no JSON, and one dog whose skeleton is cut
  // short. (The scene layout itself is the pack's.)
  const std::filesystem::path broken =
      whelpwise_testing::processTempFolder("main_scene_broken_files");
  std::filesystem::remove_all(broken);
  std::filesystem::create_directories(broken / "game/json");
  std::filesystem::create_directories(broken / "game/skeleton/Dog/Buck");
  std::ofstream(broken / "game/json/MainScene_OrnChooseBar.json") << "{ \"widgetTree\": [1, ";
  std::ofstream(broken / "game/skeleton/Dog/Buck/Buck.json") << "{ \"skeleton\": { \"hash\"";
  const std::vector<std::string> searchPaths = engine::FileUtils::shared().getSearchPaths();
  engine::FileUtils::shared().addSearchPath(broken.string() + "/", true);
  ZRSkeletonDataCache::getInstance()->removeAllSkeletonData();
  data()->setHeartNum(2);
  data()->setIsShowMedalAni(true);

  MainScene* hub = runHub();
  ASSERT_NE(hub, nullptr);
  EXPECT_TRUE(logContains("MainScene: no skeleton game/skeleton/Dog/Buck/Buck.json"));
  EXPECT_TRUE(logContains("MainScene: the ornament bar cannot be built"));
  // The other five dogs are there and still jump; the hearts still become medals.
  EXPECT_EQ(hub->getDogNames(),
            (std::vector<std::string>{"Bruce", "Cara", "Kuby", "Molly", "Yomi"}));
  EXPECT_EQ(hub->getOrnamentBar(), nullptr);
  const int medals = data()->getMedalCount();
  tap(onDog(hub, 0));
  stepSeconds(happySeconds(hub->getDogs()[0].get()) + 0.1);
  EXPECT_NE(openLevelChoice(), nullptr);
  stepSeconds(2.0);
  EXPECT_EQ(data()->getMedalCount(), medals + 2);

  director()->reset();
  step();
  ZRSkeletonDataCache::getInstance()->removeAllSkeletonData();
  engine::FileUtils::shared().setSearchPaths(searchPaths);
  std::filesystem::remove_all(broken);
}

TEST_F(MainSceneTest, WithoutItsSceneLayoutTheHubStillRunsAndCountsMedals) {
  const std::filesystem::path broken = whelpwise_testing::processTempFolder("main_scene_no_layout");
  std::filesystem::remove_all(broken);
  std::filesystem::create_directories(broken / "game/json");
  std::ofstream(broken / "game/json/MainScene.json") << "not a layout";
  const std::vector<std::string> searchPaths = engine::FileUtils::shared().getSearchPaths();
  engine::FileUtils::shared().addSearchPath(broken.string() + "/", true);
  data()->setHeartNum(1);
  data()->setIsShowMedalAni(true);
  const int medals = data()->getMedalCount();

  MainScene* hub = runHub();
  ASSERT_NE(hub, nullptr);
  EXPECT_TRUE(logContains("PBase: no scene layout game/json/MainScene.json"));
  EXPECT_TRUE(logContains("MainScene: the layout has no place for Bruce"));
  EXPECT_EQ(hub->getDogs().size(), 6u);
  tap(onDog(hub, 0));
  stepSeconds(3.0);
  EXPECT_FALSE(hub->isBusy());
  EXPECT_EQ(data()->getMedalCount(), medals + 1);

  director()->reset();
  step();
  engine::FileUtils::shared().setSearchPaths(searchPaths);
  std::filesystem::remove_all(broken);
}

// ---------------------------------------------------------------- decorations

TEST_F(MainSceneTest, DecorationsShowWhatTheStoreSaysWithoutEffectsWhileBuilding) {
  std::vector<int> visible(GameDataManager::kOrnamentCount, 0);
  visible[0] = 1;   // 5001
  visible[12] = 1;  // 5013
  PUtils::setDataByKey(GameDataManager::kOrnamentVisibleKey, visible);
  MainScene* hub = runHub();
  ASSERT_NE(hub, nullptr);
  ASSERT_EQ(hub->getOrnamentNodes().size(), 13u);
  for (int tag = 5001; tag <= 5013; ++tag) {
    SCOPED_TRACE(tag);
    engine::Node* node = hub->getOrnamentNode(tag);
    ASSERT_NE(node, nullptr);
    const bool shown = tag == 5001 || tag == 5013;
    EXPECT_EQ(node->isVisible(), shown);
    EXPECT_EQ(node->getOpacity(), shown ? 255 : 0);
  }
  EXPECT_EQ(timesPlayed(kDecorate), 0) << "building is quiet";

  // Shown later: sparkles and the sound; a picture name swaps the picture.
  engine::Node* clock = hub->getOrnamentNode(5003);
  const size_t siblings = clock->getParent()->getChildrenCount();
  hub->showOrnamentalByTag("orn_5002.png", true, 5003);
  EXPECT_TRUE(clock->isVisible());
  EXPECT_EQ(clock->getOpacity(), 255);
  EXPECT_EQ(timesPlayed(kDecorate), 1);
  EXPECT_EQ(clock->getParent()->getChildrenCount(), siblings + 1) << "the finish particle";
  EXPECT_EQ(dynamic_cast<ZRSprite*>(clock)->getSpriteFileName(),
            "game/mainscene/ornament/orn_5002.png");
  hub->showOrnamentalByTag("", false, 5003);
  EXPECT_FALSE(clock->isVisible());
  EXPECT_EQ(clock->getOpacity(), 0);
  EXPECT_EQ(timesPlayed(kDecorate), 1);

  clearLog();
  hub->showOrnamentalByTag("", true, 4999);
  EXPECT_TRUE(logContains("no decoration in the room for the slot 4999"));
}

TEST_F(MainSceneTest, ASharedSlotShowsItsItemsPictureAgainAfterARestart) {
  MainScene* first = runHub();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first->getOrnamentBar(), nullptr);
  // Find an item of a shared slot in the bar's layout.
  std::string itemName;
  const OrnItemInfo* item = nullptr;
  for (int i = 0; i <= MainScene_OrnamentalBar::kLastItemNumber && item == nullptr; ++i) {
    std::string name = MainScene_OrnamentalBar::kItemPrefix + std::to_string(i);
    const OrnItemInfo* info =
        MainScene_OrnamentalBar::getItemInfo(first->getOrnamentBar()->getItem(name));
    if (info != nullptr && info->tag >= 5010 && info->tag <= 5013 && !info->image.empty()) {
      item = info;
      itemName = name;
    }
  }
  ASSERT_NE(item, nullptr) << "the bar has an item of a shared slot";
  const std::string image = item->image;
  const int tag = item->tag;
  data()->setOrnamentItemPurchased(itemName);
  data()->setOrnamentItemInUsed(itemName, 1);
  data()->setOrnamentalVisibleStatus(tag, 1);
  director()->reset();
  step();

  // A new process: only the store remains.
  data()->reset();
  data()->initMainSceneData();
  MainScene* hub = runHub();
  ASSERT_NE(hub, nullptr);
  auto* slot = dynamic_cast<ZRSprite*>(hub->getOrnamentNode(tag));
  ASSERT_NE(slot, nullptr);
  EXPECT_TRUE(slot->isVisible());
  EXPECT_EQ(slot->getSpriteFileName(), std::string(MainScene::kOrnamentFolder) + image);
  EXPECT_EQ(timesPlayed(kDecorate), 0);
}

// ---------------------------------------------------------------- dog touches

TEST_F(MainSceneTest, TheDogHitTestFindsTheDogUnderTheFinger) {
  MainScene* hub = runHub();
  ASSERT_NE(hub, nullptr);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    ZRSkeletonAnimation* dog = hub->getDogs()[static_cast<size_t>(i)].get();
    EXPECT_EQ(hub->dogIndexAt(onDog(hub, i)), i);
    // The touch area's corners, just inside and just outside.
    EXPECT_EQ(hub->dogIndexAt(dog->convertToWorldSpace({-199.0f, 1.0f})), i);
    EXPECT_EQ(hub->dogIndexAt(dog->convertToWorldSpace({249.0f, 499.0f})), i);
    EXPECT_NE(hub->dogIndexAt(dog->convertToWorldSpace({-201.0f, 250.0f})), i);
    EXPECT_NE(hub->dogIndexAt(dog->convertToWorldSpace({25.0f, -1.0f})), i);
  }
  EXPECT_EQ(hub->dogIndexAt({681.0f, 720.0f}), -1) << "the sky";
}

TEST_F(MainSceneTest, ATouchedDogJumpsThenHerLevelChoiceOpensOnce) {
  MainScene* hub = runHub();
  ASSERT_NE(hub, nullptr);
  ZRSkeletonAnimation* buck = hub->getDogs()[1].get();
  const int happy = timesPlayed(kDogHappy);
  tap(onDog(hub, 1));
  EXPECT_TRUE(hub->isBusy());
  EXPECT_EQ(buck->getPlayingAnimationName(MainScene::kHappyTrack), "aniHappy");
  EXPECT_EQ(timesPlayed(kDogHappy), happy + 1);
  ZRLayer* block = hub->getBlockingLayer();
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->getParent(), director()->getRunningScene());
  EXPECT_EQ(block->getLocalZOrder(), MainScene::kZOrderBlockingLayer);

  // While she jumps, another dog does not answer (neither through the blocking layer nor
  // when reached directly).
  tap(onDog(hub, 0));
  hub->touchDog(2);
  EXPECT_TRUE(hub->getDogs()[0]->getPlayingAnimationName(MainScene::kHappyTrack).empty());
  EXPECT_TRUE(hub->getDogs()[2]->getPlayingAnimationName(MainScene::kHappyTrack).empty());
  EXPECT_EQ(openLevelChoice(), nullptr);

  stepSeconds(happySeconds(buck) + 0.05);
  EXPECT_FALSE(hub->isBusy());
  ASSERT_NE(openLevelChoice(), nullptr);
  EXPECT_EQ(hub->getLevelChoose(), openLevelChoice());
  EXPECT_EQ(data()->getCurrentDogName(), "Buck");
  EXPECT_TRUE(data()->getIsShowLevelChooseLayer());
  EXPECT_EQ(buck->getPlayingAnimationName(MainScene::kIdleTrack), "aniIdle");
  EXPECT_TRUE(buck->isSkeletonAniCompleted(MainScene::kHappyTrack));
  // The blocking layer lingers half a second.
  EXPECT_NE(hub->getBlockingLayer(), nullptr);
  stepSeconds(0.5);
  EXPECT_EQ(hub->getBlockingLayer(), nullptr);

  // With the choice open, another completed jump opens no second one.
  hub->touchDog(3);
  stepSeconds(happySeconds(hub->getDogs()[3].get()) + 0.05);
  EXPECT_EQ(levelChoiceCount(), 1);
  EXPECT_EQ(data()->getCurrentDogName(), "Buck");
  EXPECT_FALSE(hub->isBusy());
}

TEST_F(MainSceneTest, TheHubNeverStaysBlockedByADogTouch) {
  MainScene* hub = runHub();
  ASSERT_NE(hub, nullptr);
  ZRSkeletonAnimation* cara = hub->getDogs()[2].get();

  // Something else plays on the jump's track: the touch is ignored and blocks nothing.
  cara->playAnimation("aniJump", false, MainScene::kHappyTrack);
  hub->touchDog(2);
  EXPECT_FALSE(hub->isBusy());
  EXPECT_EQ(hub->getBlockingLayer(), nullptr);
  EXPECT_EQ(cara->getPlayingAnimationName(MainScene::kHappyTrack), "aniJump");
  stepSeconds(1.0);
  cara->clearTrack(MainScene::kHappyTrack);

  // A jump taken off its track before its end frees the hub.
  hub->touchDog(2);
  ASSERT_TRUE(hub->isBusy());
  cara->clearTrack(MainScene::kHappyTrack);
  EXPECT_FALSE(hub->isBusy());
  step();
  EXPECT_EQ(hub->getBlockingLayer(), nullptr);
  EXPECT_EQ(openLevelChoice(), nullptr);

  // The looping idle on track 0 never stands in for the jump's end: the next touch works.
  hub->touchDog(2);
  EXPECT_TRUE(hub->isBusy());
  stepSeconds(happySeconds(cara) + 0.05);
  EXPECT_FALSE(hub->isBusy());
  EXPECT_NE(openLevelChoice(), nullptr);
}

TEST_F(MainSceneTest, TheLevelChoiceHidesTheBannerAndAsksForItAgainOnClose) {
  host().answers[ZRActionIsBannerVisible] = "Y";
  MainScene* hub = runHub();
  ASSERT_NE(hub, nullptr);
  const int shows = requestCount(ZRActionShowBanner);
  const int hides = requestCount(ZRActionHideBanner);
  hub->touchDog(0);
  stepSeconds(happySeconds(hub->getDogs()[0].get()) + 0.6);
  MainScene_LevelChoose* dialog = openLevelChoice();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->wasBannerVisible());
  EXPECT_EQ(requestCount(ZRActionHideBanner), hides + 1);

  host().answers[ZRActionIsBannerVisible] = "N";
  dialog->close();
  stepSeconds(1.0);
  EXPECT_EQ(openLevelChoice(), nullptr);
  EXPECT_EQ(hub->getLevelChoose(), nullptr);
  EXPECT_EQ(requestCount(ZRActionShowBanner), shows + 1);
  // The hub takes touches again.
  hub->touchDog(4);
  EXPECT_TRUE(hub->isBusy());
}

// ---------------------------------------------------------------- hearts to medals

TEST_F(MainSceneTest, HeartsBecomeMedalsOneByOne) {
  for (int hearts : {1, 3}) {
    SCOPED_TRACE(hearts);
    data()->setMedalCount(5);
    data()->setHeartNum(hearts);
    data()->setIsShowMedalAni(true);
    const int fliesBefore = timesPlayed(kHeartFly);
    MainScene* hub = runHub();
    ASSERT_NE(hub, nullptr);
    ASSERT_EQ(hub->getFlyingHearts().size(), static_cast<size_t>(hearts));
    for (const auto& heart : hub->getFlyingHearts()) {
      EXPECT_EQ(heart->getParent(), hub->getOverlayLayer());
      EXPECT_EQ(heart->getLocalZOrder(), MainScene::kZOrderFlyingHeart);
      EXPECT_EQ(heart->getOpacity(), 0);
    }
    ASSERT_NE(hub->getDimLayer(), nullptr);
    EXPECT_EQ(hub->getDimLayer()->getLocalZOrder(), MainScene::kZOrderDim);
    EXPECT_EQ(hub->getMedalLabel()->getString(), "5");

    // One medal every 0.2 s, stored at once; the last 0.2 x n s after the start.
    for (int k = 1; k <= hearts; ++k) {
      stepSeconds(0.2);
      EXPECT_EQ(engine::KeyValueStore::shared().getIntegerForKey("medalCount", 0), 5 + k);
      EXPECT_EQ(data()->getHeartNum(), hearts - k);
    }
    EXPECT_EQ(hub->getHeartsLeft(), 0);
    EXPECT_EQ(timesPlayed(kHeartFly) - fliesBefore, hearts);
    // The label follows each heart's arrival (0.9 s after it left).
    EXPECT_NE(hub->getMedalLabel()->getString(), std::to_string(5 + hearts));
    stepSeconds(1.0);
    EXPECT_EQ(hub->getMedalLabel()->getString(), std::to_string(5 + hearts));
    EXPECT_EQ(data()->getMedalCount(), 5 + hearts);
    // Nothing waits any more; the dimming goes 0.2 + 0.5 s after the last heart left, in
    // half a second.
    EXPECT_FALSE(data()->getIsShowMedalAni());
    stepSeconds(0.25);
    EXPECT_EQ(hub->getDimLayer(), nullptr);

    // Coming back to the hub adds nothing.
    director()->reset();
    step();
    MainScene* again = runHub();
    ASSERT_NE(again, nullptr);
    stepSeconds(2.0);
    EXPECT_EQ(data()->getMedalCount(), 5 + hearts);
    EXPECT_TRUE(again->getFlyingHearts().empty());
    director()->reset();
    step();
  }
}

TEST_F(MainSceneTest, TheLastHeartRefreshesTheBar) {
  data()->setMedalCount(0);
  data()->setHeartNum(3);
  data()->setIsShowMedalAni(true);
  MainScene* hub = runHub();
  ASSERT_NE(hub, nullptr);
  MainScene_OrnamentalBar* bar = hub->getOrnamentBar();
  ASSERT_NE(bar, nullptr);
  // The cheapest item costs at most three medals in the shop's layout.
  engine::Node* cheapest = nullptr;
  for (int i = 0; i <= MainScene_OrnamentalBar::kLastItemNumber; ++i) {
    engine::Node* item = bar->getItem(MainScene_OrnamentalBar::kItemPrefix + std::to_string(i));
    const OrnItemInfo* info = MainScene_OrnamentalBar::getItemInfo(item);
    if (info == nullptr) continue;
    if (cheapest == nullptr || info->price < MainScene_OrnamentalBar::getItemInfo(cheapest)->price)
      cheapest = item;
  }
  ASSERT_NE(cheapest, nullptr);
  ASSERT_LE(MainScene_OrnamentalBar::getItemInfo(cheapest)->price, 3);
  ASSERT_GT(MainScene_OrnamentalBar::getItemInfo(cheapest)->price, 0);
  EXPECT_FALSE(MainScene_OrnamentalBar::getItemInfo(cheapest)->affordable);
  stepSeconds(0.6 + 0.05);  // all three have left: the store has the medals
  EXPECT_FALSE(MainScene_OrnamentalBar::getItemInfo(cheapest)->affordable) << "not yet arrived";
  stepSeconds(1.0);
  EXPECT_TRUE(MainScene_OrnamentalBar::getItemInfo(cheapest)->affordable);
}

TEST_F(MainSceneTest, NoHeartsMeansNoAnimation) {
  data()->setMedalCount(7);
  data()->setHeartNum(0);
  data()->setIsShowMedalAni(true);
  MainScene* hub = runHub();
  ASSERT_NE(hub, nullptr);
  stepSeconds(2.0);
  EXPECT_TRUE(hub->getFlyingHearts().empty());
  EXPECT_EQ(hub->getDimLayer(), nullptr);
  EXPECT_EQ(data()->getMedalCount(), 7);
  EXPECT_EQ(hub->getMedalLabel()->getString(), "7");
  EXPECT_EQ(timesPlayed(kHeartFly), 0);
}

TEST_F(MainSceneTest, HeartsStillFlyingWhenTheHubIsLeftCountOnceInTheNextScene) {
  data()->setMedalCount(0);
  data()->setHeartNum(3);
  data()->setIsShowMedalAni(true);
  ASSERT_NE(runHub(), nullptr);
  stepSeconds(0.45);  // two of three have become medals
  EXPECT_EQ(data()->getMedalCount(), 2);
  EXPECT_EQ(data()->getHeartNum(), 1);
  // A level is created: the heart still waiting becomes a medal there, the others are not
  // counted again.
  runLevel(kGameLookAfter);
  EXPECT_EQ(data()->getMedalCount(), 3);
  EXPECT_EQ(data()->getHeartNum(), 0);
  EXPECT_FALSE(data()->getIsShowMedalAni());
}

TEST_F(MainSceneTest, TheMedalLabelFollowsTheNotification) {
  MainScene* hub = runHub();
  ASSERT_NE(hub, nullptr);
  data()->setMedalCount(42);
  engine::NotificationCenter::shared().postNotification("updatemedalcount");
  EXPECT_EQ(hub->getMedalLabel()->getString(), "42");
}

// ---------------------------------------------------------------- nurse, clouds, specials

TEST_F(MainSceneTest, TheNurseSpeaksEveryTenSecondsAndWaitsWhileAFingerIsDown) {
  MainScene* hub = runHub();
  ASSERT_NE(hub, nullptr);
  EXPECT_TRUE(hub->isNurseVoiceScheduled());
  stepSeconds(9.9);
  EXPECT_EQ(nurseVoices(), 0);
  stepSeconds(0.2);
  EXPECT_EQ(nurseVoices(), 1);
  stepSeconds(10.0);
  EXPECT_EQ(nurseVoices(), 2);

  // A finger down on the scene (the sky: no dog) keeps her quiet; lifting it starts the count
  // again from then.
  stepSeconds(5.0);
  touchBegan(0, {681.0f, 720.0f});
  EXPECT_FALSE(hub->isNurseVoiceScheduled());
  stepSeconds(12.0);
  EXPECT_EQ(nurseVoices(), 2);
  touchEnded(0, {681.0f, 720.0f});
  stepSeconds(9.9);
  EXPECT_EQ(nurseVoices(), 2);
  stepSeconds(0.2);
  EXPECT_EQ(nurseVoices(), 3);

  // The decoration strip's presses tell the hub through notifications.
  engine::NotificationCenter::shared().postNotification("touchbegan");
  EXPECT_FALSE(hub->isNurseVoiceScheduled());
  stepSeconds(15.0);
  EXPECT_EQ(nurseVoices(), 3);
  engine::NotificationCenter::shared().postNotification("touchend");
  stepSeconds(10.1);
  EXPECT_EQ(nurseVoices(), 4);
}

TEST_F(MainSceneTest, LeavingStopsTheNurseAndTheNotifications) {
  MainScene* hub = runHub();
  ASSERT_NE(hub, nullptr);
  engine::RefPtr<MainScene> keep(hub);
  director()->replaceScene(engine::Scene::create());
  step();
  EXPECT_FALSE(hub->isNurseVoiceScheduled());
  EXPECT_FALSE(hub->isDogAnimationScheduled());
  EXPECT_EQ(engine::NotificationCenter::shared().observerCount("touchend"), 0u);
  EXPECT_EQ(engine::NotificationCenter::shared().observerCount("updatemedalcount"), 0u);
}

TEST_F(MainSceneTest, CloudsDriftLeftAndComeBackOnTheRight) {
  MainScene* hub = runHub();
  ASSERT_NE(hub, nullptr);
  ASSERT_GE(hub->getCloudNodes().size(), 2u);
  engine::Node* second = hub->getCloudNodes()[1].get();
  const float x = second->getPositionX();
  step();
  EXPECT_NEAR(second->getPositionX(), x - 0.7f, 1e-3f);
  // Past the first cloud's start x it reappears at visible width minus that x.
  const float first = hub->getFirstCloudX();
  second->setPositionX(first + 0.5f);
  hub->playCloudAnimation(second);
  EXPECT_FLOAT_EQ(second->getPositionX(), hub->getVisibleSize().width - first);
  second->setPositionX(first + 0.7f);
  hub->playCloudAnimation(second);
  EXPECT_NEAR(second->getPositionX(), first, 1e-3f);
}

TEST_F(MainSceneTest, SpecialAnimationsPlayOnTheirOwnTrackAndBark) {
  MainScene* hub = runHub();
  ASSERT_NE(hub, nullptr);
  const int count = static_cast<int>(hub->getAllSkeletons().size());
  ASSERT_EQ(count, 6);
  for (int i = 0; i < count; ++i) {
    SCOPED_TRACE(i);
    ZRSkeletonAnimation* skeleton = hub->getAllSkeletons()[static_cast<size_t>(i)].get();
    hub->playSpecialAnimation(i);
    EXPECT_EQ(skeleton->getPlayingAnimationName(MainScene::kSpecialTrack),
              i > count / 2 ? "aniSpecial01" : "aniSpecial02");
    EXPECT_EQ(skeleton->getPlayingAnimationName(MainScene::kIdleTrack), "aniIdle");
  }
  // "aniSpecial02" barks twice; every track of specials is free once played.
  const int before = timesPlayed(kDogHappy);
  stepSeconds(2.0);
  EXPECT_EQ(timesPlayed(kDogHappy), before + 2 * (count / 2 + 1));
  for (const auto& skeleton : hub->getAllSkeletons())
    EXPECT_TRUE(skeleton->getPlayingAnimationName(MainScene::kSpecialTrack).empty());

  // Every six seconds one of them plays by itself.
  EXPECT_TRUE(hub->isDogAnimationScheduled());
  stepSeconds(4.3);
  int playing = 0;
  for (const auto& skeleton : hub->getAllSkeletons())
    playing += skeleton->getPlayingAnimationName(MainScene::kSpecialTrack).empty() ? 0 : 1;
  EXPECT_EQ(playing, 1);
}

}  // namespace
}  // namespace game_testing
