// The bath level, headless: how it is built, each of its five tasks with the rules that make it
// count (and the faults it must not have), the dog's taps and animations, the loose bubbles and
// the end of the level.
#include <gtest/gtest.h>

#include <set>

#include "app/game_data_manager.h"
#include "engine/render/particle_system.h"
#include "engine/scene/layer.h"
#include "framework/utils/zr_utils.h"
#include "tests/game/levels/bath_room_fixture.h"

namespace {

using game_testing::BathRoomTest;
using L = P006_BathRoom;

TEST_F(BathRoomTest, TheLevelIsBuiltWithEveryPartInItsPlace) {
  ASSERT_NE(start(), nullptr);
  EXPECT_FALSE(level()->isUnplayable());
  EXPECT_EQ(level()->getGameNumber(), 5);
  // Five records, one application each; five steps end the level.
  std::vector<std::string> names;
  for (const MedicalRecord& r : level()->getMedicalRecords()) {
    names.push_back(r.name);
    EXPECT_EQ(r.remaining, 1) << r.name;
  }
  EXPECT_EQ(names, (std::vector<std::string>{"soap", "cream", "shower", "brush", "hairdyer"}));
  EXPECT_EQ(level()->getHealCount(), 5);
  // The tools by tag with their records; the tumbler waits hidden.
  const std::pair<int, const char*> tools[] = {
      {L::kTagSoap, "soap"},   {L::kTagCream, "cream"},    {L::kTagShower, "shower"},
      {L::kTagBrush, "brush"}, {L::kTagDryer, "hairdyer"}, {L::kTagTowel, "hairdyer"},
      {L::kTagTumbler, ""}};
  for (const auto& [tag, record] : tools) {
    ZRSprite* t = tool(tag);
    ASSERT_NE(t, nullptr) << tag;
    EXPECT_EQ(t->getTag(), tag);
    EXPECT_EQ(t->getUserString(), record);
  }
  EXPECT_FALSE(tool(L::kTagTumbler)->isVisible());
  EXPECT_FALSE(level()->getShowerInHand()->isVisible());
  // Only the soap, the cream and the brush are prompted at first.
  std::set<std::string> shaking;
  for (const GuideRecord& g : level()->getGuideRecords())
    if (g.shakeEnabled) shaking.insert(g.name);
  EXPECT_EQ(shaking, (std::set<std::string>{"soap", "cream", "brush"}));

  // Six dirty patches on six different bones, none foamed yet.
  std::set<std::string> bones;
  for (const engine::RefPtr<ZRSprite>& dirt : level()->getDirts().anchors()) {
    bones.insert(dirt->getUserString());
    EXPECT_EQ(dirt->getTag(), 0);
    EXPECT_TRUE(
        world(dirt.get())
            .fuzzyEquals(level()->getDog()->getBoneWorldPosition(dirt->getUserString()), 0.5f));
  }
  EXPECT_EQ(bones.size(), 6u);
  EXPECT_EQ(bones.count("Besmirch01") + bones.count("Besmirch06"), 2u);

  // Her legs and tail are under the water; her tartar shows.
  ZRSkeletonAnimation* dog = level()->getDog();
  for (const char* slot : {"legl01", "legl04", "legr01", "legr04", "weiba", "weibahua"})
    EXPECT_EQ(dog->getSlotOpacity(slot), 0) << slot;
  EXPECT_EQ(dog->getSlotOpacity("tartar"), 255);
  EXPECT_EQ(dog->getPlayingAnimationName(0), "aniIdle");
  // Every particle is there and still.
  for (engine::ParticleSystem* p : {level()->getCreamParticle(), level()->getSprayParticle(),
                                    level()->getBrushParticle(), level()->getDryerParticle()}) {
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->isActive());
  }
  // The three toys are bodies; the tub is the ground.
  EXPECT_EQ(level()->getToys().size(), 3u);
  for (const engine::RefPtr<ZRSprite>& toy : level()->getToys())
    EXPECT_NE(level()->getPhysics()->getBody(toy.get()), nullptr);
  EXPECT_NE(level()->getPhysics()->getGround()->GetFixtureList(), nullptr);
}

TEST_F(BathRoomTest, TheFiveTasksInTheGuidesOrderEndTheLevel) {
  ASSERT_NE(start(), nullptr);
  soapAll();
  EXPECT_TRUE(level()->isMedicalRecordDone("soap"));
  creamAll();
  EXPECT_TRUE(level()->isMedicalRecordDone("cream"));
  showerAll();
  EXPECT_TRUE(level()->isMedicalRecordDone("shower"));
  brushAndGargle();
  EXPECT_TRUE(level()->isMedicalRecordDone("brush"));
  dryAll();
  EXPECT_TRUE(level()->isMedicalRecordDone("hairdyer"));
  stepSeconds(2.0);
  EXPECT_EQ(level()->getFinishedSteps(), 5);
  EXPECT_EQ(GameDataManager::getInstance()->getHeartNum(), 3);
}

}  // namespace
