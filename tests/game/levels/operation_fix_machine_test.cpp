// The machine repair headless: the screwdriver coming up and shaking when left alone, the bolts
// out one at a time onto the tray, the cover off, the gears on their axles, the wires joined by
// stretching (only towards the partner, only under the finger), the gears turning only once all
// is done, and the one close that cancels what the repair had started.
#include <gtest/gtest.h>

#include <string>

#include "tests/game/levels/operation_fixture.h"

namespace {

using game_testing::OperationTest;
using Fix = P004_Operation_FixMachine;

class FixMachine : public OperationTest {
 public:
  /// The repair opened on the running scene; its close callback counted.
  Fix* open() {
    Fix* fix = Fix::showFixMachine();
    EXPECT_NE(fix, nullptr);
    if (fix == nullptr) return nullptr;
    fix->setOnDialogClose([this](bool repaired) {
      ++closes_;
      repaired_ = repaired;
    });
    return fix;
  }
  /// Waits for the screwdriver to come up, then takes the cover off.
  Fix* openAndUnscrew() {
    Fix* fix = open();
    stepSeconds(1.8);
    unscrewAll();
    return fix;
  }
  int closes_ = 0;
  bool repaired_ = false;
};

TEST_F(FixMachine, TheScrewdriverComesUpAndShakesWhenLeftAlone) {
  Fix* fix = open();
  ASSERT_NE(fix, nullptr);
  ZRSprite* screwdriver = fix->getScrewdriver();
  const engine::Vec2 below = screwdriver->getPosition();
  EXPECT_EQ(screwdriver->getTag(), Fix::kScrewdriverTag);
  EXPECT_EQ(fix->getBolts().size(), 4u);
  for (const auto& bolt : fix->getBolts())
    EXPECT_EQ(bolt->getTag(), Fix::kBoltScrewed);
  EXPECT_EQ(fix->getInside()->getPosition(), engine::Vec2(-1363.0f, -768.0f)) << "out of sight";
  EXPECT_TRUE(fix->getGearLayer()->isVisible());
  stepSeconds(0.9);
  EXPECT_FALSE(screwdriver->isVisible());
  stepSeconds(0.7);
  EXPECT_TRUE(screwdriver->isVisible());
  EXPECT_EQ(screwdriver->getPosition(), below + Fix::kScrewdriverRise);
  EXPECT_TRUE(played("sound/general_movein.mp3"));
  EXPECT_TRUE(fix->isScrewShakeScheduled());
  stepSeconds(2.1);
  EXPECT_GT(screwdriver->getNumberOfRunningActions(), 0u) << "left alone, it shakes";

  // Taken, it stops and its tip goes up and to the left of the finger.
  pressAt(middle(screwdriver));
  EXPECT_FALSE(fix->isScrewShakeScheduled());
  EXPECT_EQ(world(screwdriver), finger_ + Fix::kScrewdriverFromFinger);
  EXPECT_TRUE(played("sound/P004_gear_1.mp3"));
  release();
  EXPECT_TRUE(fix->isScrewShakeScheduled()) << "let go, it shakes again 2 s later";
  EXPECT_FALSE(fix->getArrow()->isVisible());
}

TEST_F(FixMachine, TheBoltsComeOutOneAtATimeAndTheCoverComesOffAfterTheLast) {
  Fix* fix = open();
  ASSERT_NE(fix, nullptr);
  stepSeconds(1.8);
  ZRSprite* screwdriver = fix->getScrewdriver();
  ZRSprite* first = fix->getBolts()[0].get();
  ZRSprite* second = fix->getBolts()[1].get();
  press(screwdriver);
  moveOnto(screwdriver, first, {});
  EXPECT_TRUE(fix->isBusy());
  EXPECT_EQ(first->getTag(), 0);
  EXPECT_EQ(fix->getBoltsRemoved(), 1);
  EXPECT_TRUE(fix->getTray()->isVisible());
  // While the first turns out, the second does not start.
  moveOnto(screwdriver, second, {});
  EXPECT_EQ(second->getTag(), Fix::kBoltScrewed);
  EXPECT_EQ(fix->getBoltsRemoved(), 1);
  EXPECT_TRUE(played("sound/P004_screw_rotate.mp3"));
  stepSeconds(0.1);
  EXPECT_EQ(first->getRotation(), Fix::kBoltTurn) << "turned out";
  EXPECT_EQ(first->getSpriteFileName(), Fix::kBoltLooseFile);
  stepSeconds(1.1);
  EXPECT_FALSE(first->isVisible()) << "gone on the tray";
  EXPECT_FALSE(fix->isBusy());
  // Now the second, and the rest.
  nudge({1.0f, 0.0f});
  EXPECT_EQ(second->getTag(), 0);
  stepSeconds(1.3);
  for (size_t i = 2; i < fix->getBolts().size(); ++i) {
    moveOnto(screwdriver, fix->getBolts()[i].get(), {});
    stepSeconds(1.3);
  }
  release();
  stepSeconds(0.3);
  EXPECT_EQ(fix->getBoltsRemoved(), 4);
  EXPECT_EQ(fix->getInside()->getPosition(), fix->getInside()->getSavedPosition());
  EXPECT_TRUE(fix->getDisk()->isVisible());
  for (int i = 0; i < Fix::kGearCount; ++i)
    EXPECT_EQ(fix->getGearPiece(i)->getPosition(), fix->getGearPiece(i)->getSavedPosition())
        << "the risen pieces rest there";
  EXPECT_EQ(fix->getScrewdriver()->getParent(), nullptr);
  EXPECT_EQ(fix->getCover()->getParent(), nullptr);
  EXPECT_FALSE(fix->getTray()->isVisible());
}

TEST_F(FixMachine, AGearGoesOnlyOnItsOwnAxleAndAPieceDroppedAwayGoesBack) {
  Fix* fix = openAndUnscrew();
  ASSERT_NE(fix, nullptr);
  ZRSprite* piece = fix->getGearPiece(0);
  const engine::Vec2 rest = piece->getPosition();
  // Dropped beside its axle, or on another gear's, it goes back where it rose to.
  dragOnto(piece, fix->getGearPlace(0), {40.0f, 0.0f}, 0.5);
  EXPECT_EQ(piece->getPosition(), rest);
  dragOnto(piece, fix->getGearPlace(1), {}, 0.5);
  EXPECT_EQ(piece->getPosition(), rest);
  EXPECT_FALSE(fix->getGear(1)->isVisible());
  // On its own, it becomes the gear.
  dragOnto(piece, fix->getGearPlace(0), {}, 0.5);
  EXPECT_FALSE(piece->isVisible());
  EXPECT_TRUE(fix->getGear(0)->isVisible());
  EXPECT_EQ(fix->getGearsPlaced(), 1);
  EXPECT_TRUE(played("sound/general_correct1.mp3"));
  placeGears();
  EXPECT_EQ(fix->getGearsPlaced(), 3);
  for (int i = 0; i < Fix::kGearCount; ++i)
    EXPECT_FALSE(fix->getGearPlace(i)->isVisible());
  stepSeconds(0.3);
  EXPECT_EQ(fix->getDisk()->getParent(), nullptr) << "the emptied disk goes";
  EXPECT_FALSE(fix->isRepaired()) << "the wires are still cut";
}

TEST_F(FixMachine, AWireIsJoinedAsSoonAsItsEndReachesItsPartnerAndThenShowsWhole) {
  Fix* fix = openAndUnscrew();
  ASSERT_NE(fix, nullptr);
  ZRSprite* end = fix->getHandle(0);
  ZRSprite* partner = fix->getHandle(1);
  ZRSprite* wire = fix->getWire(0);
  const float full = fix->getFullWidth(0);
  EXPECT_LT(wire->getContentSize().width, full) << "cut where its end is";
  pressAt(world(end));
  EXPECT_NE(fix->getSpark(), nullptr);
  EXPECT_EQ(fix->getSpark()->getParent(), end);
  EXPECT_TRUE(played("sound/P004_electricity.mp3"));
  float shownBefore = wire->getContentSize().width;
  while (fix->getWiresJoined() == 0 && world(end).x < world(partner).x) {
    const float gap = world(end).x - world(partner).x;
    nudge({2.0f, 0.0f});
    if (fix->getWiresJoined() == 0) {
      EXPECT_GT(wire->getContentSize().width, shownBefore) << "it stretches with the end";
      shownBefore = wire->getContentSize().width;
    } else {
      EXPECT_GT(gap, -Fix::kWireJoinReach);
      EXPECT_LE(gap, -Fix::kWireJoinReach + 2.0f) << "joined at the first move within 20";
    }
  }
  EXPECT_EQ(fix->getWiresJoined(), 1);
  EXPECT_EQ(wire->getContentSize().width, full) << "the rest shows at once";
  EXPECT_FALSE(end->isMoveAble());
  EXPECT_FALSE(partner->isMoveAble());
  EXPECT_FALSE(fix->getSpark()->isActive());
  EXPECT_FALSE(Common::sound.isPlaying(Fix::kSoundElectricity));
  bool marked = false;
  for (const auto& child : fix->getLayout()->getChildren())
    marked |= child->getName() == Fix::kJoinParticleFile;
  EXPECT_TRUE(marked);
  release();
}

TEST_F(FixMachine, AWireStretchesOnlyTowardsItsPartnerAndOnlyUnderTheFinger) {
  Fix* fix = openAndUnscrew();
  ASSERT_NE(fix, nullptr);
  ZRSprite* end = fix->getHandle(3);  // the red wire's right end, stretching to the left
  ZRSprite* wire = fix->getWire(3);
  const engine::Vec2 from = world(end);
  pressAt(from);
  // The wrong way: nothing moves and the sparks stop.
  nudge({2.0f, 0.0f});
  nudge({2.0f, 0.0f});
  EXPECT_EQ(world(end), from);
  // The right way it follows; a finger slid off the end lets go of it.
  for (int i = 0; i < 10; ++i)
    nudge({-2.0f, 0.0f});
  EXPECT_LT(world(end).x, from.x);
  EXPECT_TRUE(fix->getSpark()->isActive());
  nudge({0.0f, 60.0f});
  const engine::Vec2 left = world(end);
  nudge({-2.0f, 0.0f});
  EXPECT_EQ(world(end), left);
  EXPECT_FALSE(fix->getSpark()->isActive());
  EXPECT_FALSE(Common::sound.isPlaying(Fix::kSoundElectricity));
  release();
  // Let go short of its partner, it stays as far as it got, and is taken again from there.
  const float shown = wire->getContentSize().width;
  stepSeconds(0.5);
  EXPECT_EQ(world(end), left);
  EXPECT_EQ(wire->getContentSize().width, shown);
  EXPECT_EQ(fix->getWiresJoined(), 0);
  stretchWire(3, 100.0f);
  EXPECT_EQ(fix->getWiresJoined(), 1);
  EXPECT_EQ(wire->getContentSize().width, fix->getFullWidth(1));
}

TEST_F(FixMachine, TheGearsTurnOnlyWithEveryGearPlacedAndEveryWireJoined) {
  Fix* fix = openAndUnscrew();
  ASSERT_NE(fix, nullptr);
  // The third wire before the third gear turns nothing.
  dragOnto(fix->getGearPiece(0), fix->getGearPlace(0), {}, 0.4);
  dragOnto(fix->getGearPiece(1), fix->getGearPlace(1), {}, 0.4);
  joinWires();
  EXPECT_EQ(fix->getWiresJoined(), 3);
  EXPECT_FALSE(fix->isRepaired());
  EXPECT_FALSE(played("sound/P004_gear.mp3"));
  // The third gear does.
  dragOnto(fix->getGearPiece(2), fix->getGearPlace(2), {}, 0.0);
  EXPECT_TRUE(fix->isRepaired());
  EXPECT_TRUE(played("sound/P004_gear.mp3"));
  stepSeconds(0.85);
  // Four quarter turns each, the middle gear the other way.
  EXPECT_EQ(fix->getGear(0)->getRotation(), 360.0f);
  EXPECT_EQ(fix->getGear(1)->getRotation(), -360.0f);
  EXPECT_EQ(fix->getGear(2)->getRotation(), 360.0f);
  bool magic = false;
  for (const auto& child : fix->getLayout()->getChildren())
    magic |= child->getName() == Fix::kMagicParticleFile;
  EXPECT_TRUE(magic);
  EXPECT_TRUE(played("sound/General_finish01.mp3"));
  EXPECT_EQ(closes_, 0);
  stepSeconds(1.5);
  EXPECT_EQ(closes_, 1);
  EXPECT_TRUE(repaired_);
  EXPECT_TRUE(played("sound/close.mp3"));
  stepSeconds(1.0);
  EXPECT_EQ(repairDialog(), nullptr);
  EXPECT_EQ(closes_, 1);
}

TEST_F(FixMachine, ItClosesOnceAndStopsWhatTheRepairHadStarted) {
  struct Case {
    const char* name;
    void (*before)(FixMachine*, Fix*);
    bool repaired;
  };
  const Case cases[] = {
      {"while the screwdriver comes up", [](FixMachine* t, Fix*) { t->stepSeconds(1.2); }, false},
      {"with the screwdriver let go and waiting to shake",
       [](FixMachine* t, Fix* fix) {
         t->stepSeconds(1.8);
         t->pressAt(t->middle(fix->getScrewdriver()));
         t->release();
       },
       false},
      {"with the screwdriver's arrow showing",
       [](FixMachine* t, Fix* fix) {
         t->stepSeconds(1.8);
         for (int tries = 0; tries < 20 && !fix->getArrow()->isVisible(); ++tries) {
           t->pressAt(t->middle(fix->getScrewdriver()));
           if (fix->getArrow()->isVisible()) break;
           t->release();
         }
       },
       false},
      {"while the gears turn",
       [](FixMachine* t, Fix*) {
         t->stepSeconds(1.8);
         t->unscrewAll();
         t->placeGears();
         t->joinWires();
       },
       true},
  };
  for (const Case& c : cases) {
    closes_ = 0;
    Fix* fix = open();
    ASSERT_NE(fix, nullptr) << c.name;
    engine::RefPtr<Fix> held = fix;
    c.before(this, fix);
    keyPress(engine::KeyCode::Back);
    fix->close(-1);
    EXPECT_EQ(closes_, 1) << c.name;
    EXPECT_EQ(repaired_, c.repaired) << c.name;
    EXPECT_FALSE(fix->isScrewShakeScheduled()) << c.name;
    EXPECT_FALSE(fix->getArrow()->isVisible()) << c.name;
    release();
    stepSeconds(3.0);
    EXPECT_EQ(closes_, 1) << c.name;
    if (ZRSprite* screwdriver = fix->getScrewdriver(); screwdriver->getParent() != nullptr) {
      EXPECT_EQ(screwdriver->getNumberOfRunningActions(), 0u) << c.name << ": no shake, no rise";
    }
    EXPECT_EQ(repairDialog(), nullptr) << c.name;
  }
}

}  // namespace
