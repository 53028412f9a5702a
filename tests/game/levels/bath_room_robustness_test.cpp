// The bath level when things go wrong: the back key, the menu, the background, a second finger
// or a tool let go outside the window at awkward moments never lock it; broken or missing assets
// are named in the log and the level either plays without them or goes back to the hub, with
// nothing stored lost.
#include <gtest/gtest.h>

#include <string>

#include "app/game_data_manager.h"
#include "components/gv_toolbar.h"
#include "engine/render/particle_system.h"
#include "framework/utils/zr_utils.h"
#include "tests/game/levels/bath_room_fixture.h"

namespace {

using game_testing::BathRoomTest;
using L = P006_BathRoom;

class BathRoomRobustness : public BathRoomTest {
 public:
  /// The level plays on: its touches are on and every tool but the tumbler waits in its place.
  void expectFree() {
    EXPECT_TRUE(level()->isEnabled());
    for (int tag : {L::kTagSoap, L::kTagCream, L::kTagShower, L::kTagDryer, L::kTagTowel}) {
      ZRSprite* t = tool(tag);
      EXPECT_TRUE(t->isVisible()) << tag;
      // Near its rest: the guide's prompt may be shaking it.
      EXPECT_TRUE(t->getPosition().fuzzyEquals(t->getSavedPosition(), 20.0f)) << tag;
    }
    EXPECT_FALSE(level()->getShowerInHand()->isVisible());
  }
  /// What a level with a broken asset has left plays to its end.
  void bathWhatIsLeft() {
    soapAll();
    creamAll();
    showerAll();
    brushAndGargle();
    dryAll();
    stepSeconds(2.0);
    for (const MedicalRecord& r : level()->getMedicalRecords())
      EXPECT_TRUE(r.done) << r.name;
    EXPECT_EQ(level()->getFinishedSteps(), static_cast<int>(level()->getMedicalRecords().size()));
    GameDataManager::getInstance()->setHeartNum(0);
  }
};

TEST_F(BathRoomRobustness, InterruptionsNeverLockTheLevel) {
  const game_testing::Interruption<BathRoomRobustness> cases[] = {
      {"background and foreground in the middle of a shower",
       [](BathRoomRobustness* t) {
         ZRSprite* shower = t->tool(L::kTagShower);
         t->press(shower);
         t->moveTo(shower, t->world(t->level()->getDog()));
         t->goToBackground();
         // The system takes the finger away while the game is away.
         t->touchCancelled(t->fingerId_, t->finger_);
         t->comeBack();
         t->stepSeconds(1.0);
         EXPECT_FALSE(t->level()->getSprayParticle()->isActive());
       },
       &BathRoomTest::soapAll, "soap"},
      {"a second finger on another tool during a drag",
       [](BathRoomRobustness* t) {
         ZRSprite* soap = t->tool(L::kTagSoap);
         t->press(soap);
         t->moveOnto(soap, t->level()->getDirts().anchors().front().get(), {}, 6);
         ZRSprite* cream = t->tool(L::kTagCream);
         t->touchBegan(1, t->world(cream));
         t->touchMoved(1, t->world(t->level()->getCreamDot()));
         t->step();
         t->touchEnded(1, t->world(t->level()->getCreamDot()));
         t->release();
         t->stepSeconds(1.0);
       },
       &BathRoomTest::creamAll, "cream"},
      {"a tool let go outside the window",
       [](BathRoomRobustness* t) {
         ZRSprite* dryer = t->tool(L::kTagDryer);
         t->press(dryer);
         t->moveTo(dryer, {1500.0f, -80.0f});
         t->release();
         t->stepSeconds(1.0);
       },
       &BathRoomTest::brushAndGargle, "brush"},
      {"the tumbler let go outside the window while she waits to gargle",
       [](BathRoomRobustness* t) {
         ZRSprite* brush = t->tool(L::kTagBrush);
         t->press(brush);
         t->moveOnto(brush, t->level()->getTartarAnchor(), -t->pointOf(brush, L::kTagWorkingPoint),
                     6);
         t->rub(200, [t] { return t->level()->isGargling(); });
         t->release();
         t->stepSeconds(1.0);
         ZRSprite* tumbler = t->tool(L::kTagTumbler);
         t->press(tumbler);
         t->moveTo(tumbler, {-200.0f, 900.0f});
         t->release();
         t->stepSeconds(1.0);
         EXPECT_TRUE(t->level()->isGargling());
         t->gargle();
         EXPECT_TRUE(t->record("brush")->done);
       },
       &BathRoomTest::soapAll, "soap"},
      {"the menu's music button while the cream squeezes",
       [](BathRoomRobustness* t) {
         ZRSprite* cream = t->tool(L::kTagCream);
         t->press(cream);
         t->moveOnto(cream, t->level()->getCreamDot(), {});
         t->tapMenu(t->level(), kGVTagMusic);
         t->stepSeconds(0.5);
         t->tapMenu(t->level(), kGVTagMusic);
         t->release();
         t->stepSeconds(1.0);
       },
       &BathRoomTest::creamAll, "cream"},
  };
  game_testing::expectNoInterruptionLocks(this, cases);
}

TEST_F(BathRoomRobustness, TheWayOutLeavesAtAnyMomentWithoutLosingProgress) {
  const game_testing::WayOut<BathRoomRobustness> cases[] = {
      {"the back key in the middle of a drag with a toy held",
       [](BathRoomRobustness* t) {
         t->touchBegan(3, t->world(t->level()->getToys().front().get()));
         t->step();
         t->press(t->tool(L::kTagSoap));
         t->moveTo(t->tool(L::kTagSoap), {600.0f, 400.0f});
       },
       0},
      {"the home button while she gargles", [](BathRoomRobustness* t) { t->brushAndGargle(); },
       kGVTagHome},
  };
  game_testing::expectWaysOutKeepProgress(this, cases);
}

TEST_F(BathRoomRobustness, BrokenAssetsAreNamedAndNeverCrashTheLevel) {
  const std::string layout = packText(L::kLayoutFile);
  const std::string dog =
      GameDataManager::getInstance()->getPuppyReclineSkeletonfilePath() + ".json";
  const game_testing::BrokenAsset cases[] = {
      {"the layout empty", L::kLayoutFile, "", "P006_BathRoom.json", true, 0},
      {"the layout cut short", L::kLayoutFile, layout.substr(0, 600), "P006_BathRoom.json", true,
       0},
      {"the dog in the tub cut short", dog, packText(dog).substr(0, 300), "Bruce.json", true, 0},
      {"the toys' shapes missing", L::kToyShapesFile, "", "toys.plist", false, 5},
      {"the shower's spray missing", L::kSprayParticleFile, "", "PenShui.plist", false, 5},
  };
  game_testing::expectBrokenAssetsNamed(this, cases, &BathRoomRobustness::bathWhatIsLeft);
}

}  // namespace
