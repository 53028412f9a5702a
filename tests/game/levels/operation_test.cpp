// The operation level headless: its building and registry entry, each treatment by touch (the
// blood sample pushed onto the slide, the transfusion, the sponge and the towel, the spray, the
// injection pushed in, the repair with its panel), the treatments counted once however the
// player goes on, the dialogs' notices heard only while the level is on the stage, and the whole
// level to its result card and the dog's next level.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <vector>

#include "app/game_data_manager.h"
#include "app/game_number.h"
#include "app/p_loader.h"
#include "components/gv_modal_dialog.h"
#include "engine/base/background_work.h"
#include "engine/events/notification_center.h"
#include "framework/layout/zr_layer_json.h"
#include "framework/skeleton/zr_skeleton_data_cache.h"
#include "game/p123_result.h"
#include "tests/game/levels/operation_fixture.h"

namespace {

using game_testing::OperationTest;
using O = P004_Operation;

class Operation : public OperationTest {
 public:
  /// The number of the bone a node is bound to ("Fur03" gives 3), from where it sits.
  int boneNumberUnder(engine::Node* node, const char* prefix) {
    for (int k = 1; k <= O::kSpotBoneCount; ++k) {
      const std::string name = prefix + std::to_string(k);
      if ((world(node) - bone(name.c_str())).length() < 0.5f) return k;
    }
    return 0;
  }
  int timesFinished() { return timesPlayed("sound/General_finish01.mp3"); }
  /// The result card shown on the level, or null.
  P123_Result* resultCard() const {
    for (const auto& child : level()->getChildren())
      if (auto* shown = dynamic_cast<GVModalDialog*>(child.get()))
        if (auto* result = dynamic_cast<P123_Result*>(shown->getContentNode())) return result;
    return nullptr;
  }
};

// ---------------------------------------------------------------- building

TEST_F(Operation, TheClinicIsBuiltWithSevenToolsAndSixRecords) {
  ASSERT_NE(start(), nullptr);
  EXPECT_EQ(level()->getGameNumber(), kGameOperation);
  const std::vector<std::string> records = {"BloodLetting", "Transfusion", "Sponge",
                                            "Disinfectant", "Ingector",    "Screwdriver"};
  ASSERT_EQ(level()->getMedicalRecords().size(), records.size());
  for (size_t i = 0; i < records.size(); ++i) {
    const MedicalRecord& r = level()->getMedicalRecords()[i];
    EXPECT_EQ(r.name, records[i]);
    EXPECT_EQ(r.remaining, 1);
    EXPECT_FALSE(r.done);
    EXPECT_EQ(level()->getGuideRecords()[i].name, records[i]);
    EXPECT_TRUE(level()->getGuideRecords()[i].shakeEnabled);
    ZRSprite* tick = level()->getSceneJson()->getSubSprite("tick_" + r.name);
    ASSERT_NE(tick, nullptr) << r.name;
    EXPECT_FALSE(tick->isVisible());
  }
  // The tools carry their tags and records; the towel has none and waits below the window.
  for (int tag = 0; tag < O::kToolCount; ++tag) {
    ASSERT_NE(tool(tag), nullptr) << tag;
    EXPECT_EQ(tool(tag)->getTag(), tag);
  }
  EXPECT_EQ(tool(O::kTagTowel)->getUserString(), "");
  EXPECT_LT(world(tool(O::kTagTowel)).y, 0.0f);
  EXPECT_EQ(level()->getHealCount(), 0) << "the level base counts the records";

  // The toolbar at the right edge, a little below the middle.
  ZRLayer* toolbar = level()->getSceneJson()->getSubLayer(O::kNodeToolbar);
  EXPECT_FALSE(toolbar->isIgnoreAnchorPointForPosition());
  EXPECT_EQ(world(toolbar), engine::Vec2(1363.0f - 150.0f, 384.0f - 45.0f));

  // The dog in her place with skin "02", idling; the props in theirs.
  EXPECT_EQ(level()->getSceneJson()->getSubNode(O::kNodeDogPlace), dog());
  EXPECT_EQ(dog()->getPlayingAnimationName(0), O::kAniIdle);
  EXPECT_EQ(dog()->getSlotOpacity(O::kSlotCouplant), 0);
  EXPECT_EQ(level()->getSceneJson()->getSubNode(O::kNodeMachine), level()->getEquipment());
  EXPECT_EQ(level()->getEquipment()->getPlayingAnimationName(0), O::kAniDisplayBroken);
  EXPECT_EQ(level()->getSceneJson()->getSubNode(O::kNodeTrans), level()->getTransfusionSet());
  for (ZRSkeletonAnimation* hidden : {level()->getSyringe(), level()->getSprayer(),
                                      level()->getTransfusionSet(), level()->getInjector()})
    EXPECT_FALSE(hidden->isVisible());
  EXPECT_EQ(level()->getFingerHint()->getOpacity(), 0);
  EXPECT_FALSE(level()->getSprayParticle()->isVisible());

  // The spray reaches the box over the dog.
  const engine::Rect area = level()->getSprayArea()->getBoundingBox();
  EXPECT_EQ(area.size, O::kSprayAreaSize);
  EXPECT_EQ(world(level()->getSprayArea()), world(dog()) + O::kSprayAreaFromDog);

  // The dialogs are heard.
  EXPECT_EQ(engine::NotificationCenter::shared().observerCount(O::kNotifyBloodCheckOver), 1u);
  EXPECT_EQ(engine::NotificationCenter::shared().observerCount(O::kNotifyChoosePanel), 1u);
  EXPECT_TRUE(level()->isDogIdleTimerOn());
}

TEST_F(Operation, TheSpotsSitOnDifferentBonesOnEveryVisit) {
  std::set<std::vector<int>> layouts;
  for (int visit = 0; visit < 4; ++visit) {
    ASSERT_NE(start(), nullptr);
    stepSeconds(1.1 + visit);  // another second: another permutation
    std::vector<int> bones;
    std::set<int> bugBones, dirtBones;
    ASSERT_EQ(level()->getBugs().size(), 4u);
    ASSERT_EQ(level()->getDirtPatches().size(), 5u);
    for (const auto& bug : level()->getBugs()) {
      const int k = boneNumberUnder(bug.get(), O::kBugBonePrefix);
      EXPECT_GT(k, 0);
      bugBones.insert(k);
      bones.push_back(k);
    }
    for (size_t n = 0; n < level()->getDirtPatches().size(); ++n) {
      ZRSprite* dirt = level()->getDirtPatches()[n].get();
      ZRSprite* wet = level()->getWetPatches()[n].get();
      const int k = boneNumberUnder(dirt, O::kDirtBonePrefix);
      EXPECT_GT(k, 0);
      EXPECT_EQ(world(wet), world(dirt)) << "each dirty patch has its wet one under it";
      EXPECT_EQ(dirt->getTag(), static_cast<int>(n));
      EXPECT_EQ(wet->getTag(), static_cast<int>(n));
      EXPECT_EQ(wet->getOpacity(), 0);
      dirtBones.insert(k);
      bones.push_back(k);
    }
    EXPECT_EQ(bugBones.size(), 4u) << "no bone twice";
    EXPECT_EQ(dirtBones.size(), 5u) << "no bone twice";
    layouts.insert(bones);
  }
  EXPECT_GT(layouts.size(), 1u);
}

TEST_F(Operation, TheLevelIsRegisteredWithItsBackgroundLoading) {
  PLoader* loader = PLoader::getLoader(kGameOperation);
  ASSERT_NE(loader, nullptr);
  ASSERT_TRUE(loader->getAsyncLoadSceneSelector());
  EXPECT_TRUE(loader->getAsyncLoadSceneSelector()());
  ZRSkeletonDataCache* cache = ZRSkeletonDataCache::getInstance();
  // The workers read the files; each frame hands their results to the game thread.
  for (int frame = 0; frame < 600 && cache->getSkeletonDataCount() < 6; ++frame) {
    engine::BackgroundWork::waitUntilIdle(std::chrono::seconds(5));
    step();
  }
  const std::string dogFile = GameDataManager::getInstance()->getDogSkeletonFilePath() + ".json";
  for (const std::string& file :
       {dogFile, O::propSkeletonPath(O::kPropBloodletting, ".json"),
        O::propSkeletonPath(O::kPropDynalysor, ".json"),
        O::propSkeletonPath(O::kPropEquipment, ".json"),
        O::propSkeletonPath(O::kPropTransfusion, ".json"), std::string(InjectorJson)})
    EXPECT_NE(cache->getSkeletonData(file), nullptr) << file;
  engine::Scene* scene = loader->getCreateSceneSelector()(nullptr);
  ASSERT_NE(scene, nullptr);
}

// ---------------------------------------------------------------- the whole level

TEST_F(Operation, EveryTreatmentInTheToolbarsOrderFinishesTheLevel) {
  ASSERT_NE(start(), nullptr);
  GameDataManager* data = GameDataManager::getInstance();
  operateAll();
  for (const MedicalRecord& r : level()->getMedicalRecords()) {
    EXPECT_TRUE(r.done) << r.name;
    EXPECT_TRUE(level()->getSceneJson()->getSubSprite("tick_" + r.name)->isVisible()) << r.name;
  }
  EXPECT_EQ(level()->getFinishedSteps(), 6);
  stepSeconds(1.5);
  EXPECT_EQ(data->getHeartNum(), 2);
  EXPECT_TRUE(data->getIsShowMedalAni());
  EXPECT_NE(resultCard(), nullptr);
  const std::vector<int> levels = data->getCurrentDogLevelVec();
  ASSERT_GT(levels.size(), 4u);
  EXPECT_EQ(levels[4], 1) << "the pre-bearing level is open";
}

}  // namespace
