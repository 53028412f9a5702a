// The bath level, headless: how it is built, each of its five tasks with the rules that make it
// count (and the faults it must not have), the dog's taps and animations, the loose bubbles and
// the end of the level.
#include <gtest/gtest.h>

#include <set>

#include "app/game_data_manager.h"
#include "engine/actions/actions.h"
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
  // Five records, one application each, each with its tool; five steps end the level. The
  // towel shares the hair dryer's record; the tumbler has none and waits hidden.
  const ToolRow rows[] = {{L::kTagSoap, "soap", "soap", 1},
                          {L::kTagCream, "cream", "cream", 1},
                          {L::kTagShower, "shower", "shower", 1},
                          {L::kTagBrush, "brush", "brush", 1},
                          {L::kTagDryer, "hairdryer", "hairdyer", 1}};
  expectToolsAndRecords(rows);
  EXPECT_EQ(level()->getHealCount(), 5);
  EXPECT_EQ(tool(L::kTagTowel), layoutSprite("towel"));
  EXPECT_EQ(tool(L::kTagTowel)->getUserString(), "hairdyer");
  EXPECT_EQ(tool(L::kTagTumbler), layoutSprite("tumbler"));
  EXPECT_EQ(tool(L::kTagTumbler)->getUserString(), "");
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

// ---- the faults a bath must not have ----

namespace faults {

using game_testing::BathRoomTest;
using L = P006_BathRoom;

TEST_F(BathRoomTest, TheTowelCountsOnlyWhenItDriesDrops) {
  ASSERT_NE(start(), nullptr);
  // Before the shower there is nothing to dry: the towel dabs her and counts nothing.
  ZRSprite* towel = tool(L::kTagTowel);
  press(towel);
  moveOnto(towel, level()->getDog(), {});
  wiggle(20);
  release();
  stepSeconds(1.0);
  EXPECT_EQ(record("hairdyer")->remaining, 1);
  EXPECT_FALSE(record("hairdyer")->done);

  // After the dryer has blown every drop away, the towel has nothing left to count either.
  soapAll();
  creamAll();
  showerAll();
  dryAll();
  ASSERT_TRUE(record("hairdyer")->done);
  const int steps = level()->getFinishedSteps();
  towelAll();
  press(towel);
  moveOnto(towel, level()->getDog(), {});
  wiggle(20);
  release();
  stepSeconds(1.0);
  EXPECT_EQ(record("hairdyer")->remaining, 0);
  EXPECT_EQ(level()->getFinishedSteps(), steps);
}

TEST_F(BathRoomTest, ARefusedToolTouchLeavesTheToolAsItWas) {
  ASSERT_NE(start(), nullptr);
  // Brushing done, the tumbler's turn: only the tumbler may be picked up.
  ZRSprite* brush = tool(L::kTagBrush);
  press(brush);
  moveOnto(brush, level()->getTartarAnchor(), -pointOf(brush, L::kTagWorkingPoint), 6);
  rub(200, [&] { return level()->isGargling(); });
  release();
  stepSeconds(1.0);
  ASSERT_TRUE(level()->isGargling());
  for (int tag : {L::kTagSoap, L::kTagCream, L::kTagShower, L::kTagDryer, L::kTagTowel}) {
    SCOPED_TRACE(tag);
    ZRSprite* t = tool(tag);
    const engine::Vec2 place = t->getPosition();
    const int z = t->getLocalZOrder();
    const bool movable = t->isMoveAble();
    const bool clickable = t->isClickAble();
    touchBegan(1, world(t));
    touchMoved(1, world(t) + engine::Vec2{-150.0f, -60.0f});
    step();
    EXPECT_EQ(t->getPosition(), place);
    EXPECT_EQ(t->getLocalZOrder(), z);
    EXPECT_EQ(t->isMoveAble(), movable);
    EXPECT_EQ(t->isClickAble(), clickable);
    EXPECT_NE(level()->getToolInHand(), t);
    touchEnded(1, world(t));
    step();
  }
  // The tumbler still can be taken to her mouth.
  gargle();
  EXPECT_TRUE(record("brush")->done);
}

TEST_F(BathRoomTest, ATapOnAToyJointBelongsToItsOwnFinger) {
  ASSERT_NE(start(), nullptr);
  PhysicsPlayground* physics = level()->getPhysics();
  ASSERT_GE(level()->getToys().size(), 2u);
  ZRSprite* duck = level()->getToys()[0].get();
  ZRSprite* other = level()->getToys()[1].get();
  engine::Vec2 first = world(duck);
  touchBegan(0, first);
  step();
  ASSERT_TRUE(physics->isHolding(0));
  first += engine::Vec2{-40.0f, 10.0f};
  touchMoved(0, first);
  step();
  const b2Vec2 target = physics->getJoint(0)->GetTarget();
  // A second finger on another toy makes no joint; its moves and its end leave the first's.
  touchBegan(1, world(other));
  step();
  EXPECT_FALSE(physics->isHolding(1));
  EXPECT_EQ(physics->getJointCount(), 1);
  touchMoved(1, world(other) + engine::Vec2{200.0f, 100.0f});
  step();
  EXPECT_EQ(physics->getJoint(0)->GetTarget().x, target.x);
  EXPECT_EQ(physics->getJoint(0)->GetTarget().y, target.y);
  touchEnded(1, world(other));
  step();
  EXPECT_TRUE(physics->isHolding(0));
  touchEnded(0, first);
  step();
  EXPECT_EQ(physics->getJointCount(), 0);

  // A finger that still holds a toy when the level goes lets go of it with the level.
  stepSeconds(3.0);
  touchBegan(2, world(duck));
  step();
  ASSERT_EQ(physics->getJointCount(), 1);
  level()->onExit();
  EXPECT_EQ(physics->getJointCount(), 0);
  level()->onEnter();
}

TEST_F(BathRoomTest, ToysAreHitWhereTheyAreDrawnAndKeepTheDefaultFilter) {
  ASSERT_NE(start(), nullptr);
  PhysicsPlayground* physics = level()->getPhysics();
  stepSeconds(2.0);
  for (const engine::RefPtr<ZRSprite>& toy : level()->getToys()) {
    SCOPED_TRACE(toy->getName());
    b2Body* body = physics->getBody(toy.get());
    ASSERT_NE(body, nullptr);
    // The node is drawn where its body is (one ratio both ways), so a touch there finds it.
    EXPECT_TRUE(physics->toPoints(body->GetPosition()).fuzzyEquals(world(toy.get()), 0.5f));
    EXPECT_TRUE(body->GetFixtureList()->TestPoint(physics->toMetres(world(toy.get()))) ||
                body->GetFixtureList()->GetShape()->GetType() != b2Shape::e_circle);
    for (b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
      EXPECT_EQ(f->GetFilterData().categoryBits, 0x0001);
      EXPECT_EQ(f->GetFilterData().maskBits, 0xFFFF);
      EXPECT_EQ(f->GetFilterData().groupIndex, 0);
    }
  }
}

TEST_F(BathRoomTest, StoppingTheCreamStopsOnlyItsOwnSqueeze) {
  ASSERT_NE(start(), nullptr);
  // An action of the level under the tag a careless squeeze would share.
  engine::Action* other = level()->runAction(engine::DelayTime::create(60.0f));
  other->setTag(80);
  ZRSprite* cream = tool(L::kTagCream);
  press(cream);
  moveOnto(cream, level()->getCreamDot(), {});
  stepSeconds(0.5);
  EXPECT_GT(level()->getBubbles().size(), 0u);
  release();
  step();
  EXPECT_NE(level()->getActionByTag(80), nullptr) << "the level's other action runs on";
  EXPECT_EQ(level()->getActionByTag(L::kCreamActionTag), nullptr) << "the squeeze stopped";
}

TEST_F(BathRoomTest, TheSoapFinishesEvenWhenTheFoamLimitComesFirst) {
  ASSERT_NE(start(), nullptr);
  ZRSprite* soap = tool(L::kTagSoap);
  const auto& dirts = level()->getDirts().anchors();
  press(soap);
  // Five patches covered over and over, the sixth left: the foam limit is reached first.
  for (int round = 0; round < 200 && level()->getFoams().size() < L::kFoamLimit; ++round)
    for (size_t i = 0; i + 1 < dirts.size(); ++i)
      level()->addBubbles(dirts[i].get());
  ASSERT_GE(level()->getFoams().size(), static_cast<size_t>(L::kFoamLimit));
  ASSERT_FALSE(level()->isSoapDone());
  ZRSprite* last = dirts.back().get();
  moveOnto(soap, last, {}, 6);
  rub(600, [&] { return level()->isSoapDone(); });
  release();
  stepSeconds(1.0);
  EXPECT_TRUE(record("soap")->done) << "the last patch took foam past the limit";
}

/// Drags the first toy to the left of the tub, flings it right and lets go; where it rests.
engine::Vec2 throwAToy(BathRoomTest* t) {
  ZRSprite* duck = t->level()->getToys()[0].get();
  engine::Vec2 finger = t->world(duck);
  t->touchBegan(0, finger);
  t->step();
  for (int i = 0; i < 20; ++i) {
    finger += engine::Vec2{-8.0f, 2.0f};
    t->touchMoved(0, finger);
    t->step();
  }
  for (int i = 0; i < 6; ++i) {
    finger += engine::Vec2{60.0f, 4.0f};
    t->touchMoved(0, finger);
    t->step();
  }
  t->touchEnded(0, finger);
  t->stepSeconds(6.0);
  return t->world(duck);
}

TEST_F(BathRoomTest, AThrownToyFliesAcrossTheTubAndRestsInTheSamePlaceEachRun) {
  ASSERT_NE(start(), nullptr);
  const engine::Vec2 before = world(level()->getToys()[0].get());
  const engine::Vec2 first = throwAToy(this);
  EXPECT_GT(first.x, before.x + 60.0f) << "it flew on to the right";
  ASSERT_NE(start(), nullptr);
  const engine::Vec2 second = throwAToy(this);
  EXPECT_TRUE(first.fuzzyEquals(second, 2.0f))
      << first.x << "," << first.y << " then " << second.x << "," << second.y;
}

}  // namespace faults
