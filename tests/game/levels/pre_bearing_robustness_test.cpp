// The pre-bearing level when things go wrong: the back key in the medicine dialog, the game sent
// to the background while the syringe is pushed or she drinks, a second finger, a tool let go
// outside the window or a touch the system takes away never lock it; the menu's ways out keep
// the stored progress; broken or missing assets are named in the log and the level either plays
// what it has left to its end or goes back to the hub.
#include <gtest/gtest.h>

#include <string>

#include "engine/events/event.h"
#include "framework/draw/zr_sprite_shader_gray.h"
#include "framework/utils/zr_utils.h"
#include "tests/game/levels/pre_bearing_fixture.h"

namespace {

using game_testing::PreBearingTest;
using L = P005_PreBearing;

// Adds what the broken-asset and interruption cases share: a check that nothing is left locked,
// and a playthrough that adapts to the tasks the level still has. The helpers are public because
// the captureless lambdas and member pointers in the tables below reach them through a fixture
// pointer.
class PreBearingRobustness : public PreBearingTest {
 public:
  /// The level plays on: it takes touches, no task is under way, every tool is at rest.
  void expectFree() {
    EXPECT_TRUE(level()->isEnabled());
    for (const MedicalRecord& r : level()->getMedicalRecords())
      EXPECT_NE(r.state, MedicalRecord::kInUse) << r.name;
    // Walks the tool tags as one unbroken range from ointment to cloth, so a tool tagged outside
    // it would go unchecked.
    for (int tag = L::kTagOintment; tag <= L::kTagCloth; ++tag) {
      // A level built from a broken asset may lack a tool, so a null here is skipped rather than
      // failed.
      if (ZRSprite* t = tool(tag)) {
        EXPECT_NE(t->getLocalZOrder(), L::kZOrderToolInHand) << tag;
      }
    }
    // The dialog is null until the bottle has been tapped, and stays null when its layout can't be
    // used.
    if (dialog() != nullptr) {
      EXPECT_FALSE(dialog()->getToolDialog().isOpen());
    }
  }
  void mixAndFeed() {
    mixMedicine();
    feedSpoon();
  }
  /// Every task the level still has before the cloth: the cloth is then free to finish it (its
  /// grey gone), whatever was left out.
  void playWhatIsLeft() {
    // A task whose asset is broken has to leave both the records and the heal count: without the
    // syringe, five records and a count of 5. If the two disagreed, the level would wait for a
    // task nobody can do.
    EXPECT_EQ(level()->getHealCount(), static_cast<int>(level()->getMedicalRecords().size()));
    // A null record means the level dropped that task, and its helper would then reach for a tool
    // or target that may not exist.
    if (record(L::kRecordOintment) != nullptr) ointAll();
    if (record(L::kRecordTowel) != nullptr) wipeAll();
    if (record(L::kRecordComb) != nullptr) combAll();
    if (record(L::kRecordSpoon) != nullptr) mixAndFeed();
    if (record(L::kRecordInjector) != nullptr) inject();
    // The cloth's grey goes about half a second after the last of the other tasks, so the checks
    // below would be too early without this wait.
    stepSeconds(1.0);
    for (const MedicalRecord& r : level()->getMedicalRecords())
      EXPECT_EQ(r.done, r.name != L::kRecordCloth) << r.name;
    ASSERT_NE(level()->getClothGrey(), nullptr);
    EXPECT_FALSE(level()->getClothGrey()->isVisible()) << "the cloth can be used";
    expectFree();
  }
};

TEST_F(PreBearingRobustness, InterruptionsNeverLockTheLevel) {
  using T = PreBearingRobustness;
  // A row holds the interruption, a task to play after it, and that task's record. Some rows
  // replay the interrupted task; others take a different one, which shows that the rest of the
  // level was freed too.
  const game_testing::Interruption<T> cases[] = {
      {"the back key in the medicine dialog while a medicine pours",
       [](T* t) {
         ASSERT_NE(t->openDialog(), nullptr);
         // The medicine counts as poured once the funnel takes it, so closing the dialog midway
         // keeps it. When mixAndFeed later drags the whole recipe again, this one is refused and
         // the other two complete the mix.
         t->pour(t->dialog()->getRecipe().front());
         ASSERT_TRUE(t->dialog()->isPouring());
         t->keyPress(engine::KeyCode::Back);
         t->stepSeconds(2.0);
         EXPECT_FALSE(t->dialog()->getToolDialog().isOpen());
         EXPECT_TRUE(t->dialog()->isPoured(t->dialog()->getRecipe().front()));
         EXPECT_TRUE(t->level()->getBottle()->isVisible()) << "the bottle opens it again";
       },
       &T::mixAndFeed, L::kRecordSpoon},
      {"background and foreground while the syringe is pushed",
       [](T* t) {
         t->dragOnto(t->tool(L::kTagInjector), t->level()->getInjectionTarget(), {}, 0.3);
         t->swipe(t->level()->getSyringe(), {0.0f, -80.0f});
         t->goToBackground();
         // The swipe used finger 3 and has already lifted it, so this cancel arrives for a touch
         // that is over.
         t->touchCancelled(3, t->finger_);
         t->comeBack();
         t->stepSeconds(3.0);
         EXPECT_TRUE(t->isDone(L::kRecordInjector));
         EXPECT_TRUE(t->tool(L::kTagInjector)->isVisible());
         EXPECT_FALSE(t->level()->getSyringe()->isVisible());
       },
       &T::ointAll, L::kRecordOintment},
      {"background and foreground while she drinks",
       [](T* t) {
         t->mixMedicine();
         // Held for 0.3 s instead of feedSpoon's 3.0 s, so the drag returns while she is still
         // drinking; the state check on the next line depends on that.
         t->dragOnto(t->tool(L::kTagSpoon), t->level()->getMouthTarget(), L::kSpoonTip, 0.3);
         ASSERT_EQ(t->record(L::kRecordSpoon)->state, MedicalRecord::kInUse);
         t->goToBackground();
         t->comeBack();
         t->stepSeconds(4.0);
         EXPECT_TRUE(t->isDone(L::kRecordSpoon));
       },
       &T::inject, L::kRecordInjector},
      {"a second finger on the comb while the syringe waits for its swipe",
       [](T* t) {
         t->dragOnto(t->tool(L::kTagInjector), t->level()->getInjectionTarget(), {}, 0.3);
         ZRSprite* comb = t->tool(L::kTagComb);
         const engine::Vec2 rest = t->world(comb);
         t->touchBegan(1, rest);
         t->touchMoved(1, rest + engine::Vec2{60.0f, 0.0f});
         // Longer than the 0.15 s that pressAt holds for a pick-up, so a comb that stays put was
         // refused, not merely slow to follow.
         t->stepSeconds(0.2);
         EXPECT_TRUE(t->world(comb).fuzzyEquals(rest, 0.5f)) << "nothing else moves meanwhile";
         t->touchEnded(1, rest + engine::Vec2{60.0f, 0.0f});
         t->swipe(t->level()->getSyringe(), {0.0f, -80.0f});
         t->stepSeconds(2.0);
         EXPECT_TRUE(t->isDone(L::kRecordInjector));
       },
       &T::combAll, L::kRecordComb},
      {"the comb let go outside the window",
       [](T* t) {
         ZRSprite* comb = t->tool(L::kTagComb);
         t->press(comb);
         t->moveTo(comb, {1500.0f, -80.0f});
         t->release();
         t->stepSeconds(1.0);
         // The saved position is in the parent's space, so it is converted before being compared
         // with a world position.
         EXPECT_TRUE(t->world(comb).fuzzyEquals(
             comb->getParent()->convertToWorldSpace(comb->getSavedPosition()), 0.5f));
       },
       &T::combAll, L::kRecordComb},
      {"the towel's touch taken away by the system while it wipes",
       [](T* t) {
         ZRSprite* towel = t->tool(L::kTagTowel);
         t->press(towel);
         t->moveOnto(towel, t->level()->getMucus().anchors().front().get(), {}, 4);
         t->wiggle(6);
         // Cancelled instead of released, so the towel's return and its change of picture must
         // also work when no touch end arrives.
         t->touchCancelled(t->fingerId_, t->finger_);
         t->stepSeconds(1.0);
         // The wet towel is towel_1.png and the dry one towel.png, so finding no "_1" means the
         // dry picture is back.
         EXPECT_EQ(towel->getSpriteFileName().find("_1"), std::string::npos)
             << "the towel is dry again at rest";
       },
       &T::wipeAll, L::kRecordTowel},
      {"the menu's music button while the ointment is held",
       [](T* t) {
         ZRSprite* blob = t->tool(L::kTagOintment);
         t->press(blob);
         t->moveTo(blob, t->world(blob) + engine::Vec2{0.0f, 150.0f});
         t->tapMenu(t->level(), 3102);
         t->release();
         t->stepSeconds(1.0);
         t->tapMenu(t->level(), 3102);
         t->stepSeconds(0.5);
       },
       &T::ointAll, L::kRecordOintment},
  };
  game_testing::expectNoInterruptionLocks(this, cases);
}

TEST_F(PreBearingRobustness, TheWaysOutLeaveAtAnyMomentWithoutLosingProgress) {
  using T = PreBearingRobustness;
  // The last value is the tag of the menu button to leave by; 0 stands for the back key.
  const game_testing::WayOut<T> cases[] = {
      {"she drinks, the home button",
       [](T* t) {
         t->mixMedicine();
         // The short hold leaves her in the middle of her drink when the home button is pressed.
         t->dragOnto(t->tool(L::kTagSpoon), t->level()->getMouthTarget(), L::kSpoonTip, 0.3);
       },
       3105},
      {"the towel held, the back key",
       [](T* t) {
         t->press(t->tool(L::kTagTowel));
         t->moveTo(t->tool(L::kTagTowel), {600.0f, 300.0f});
       },
       0},
  };
  game_testing::expectWaysOutKeepProgress(this, cases);
}

TEST_F(PreBearingRobustness, BrokenAssetsAreNamedAndTheLevelPlaysWhatItHasOrGoesBack) {
  const std::string layout = packText(L::kLayoutFile);
  std::string withoutSyringe = layout;
  // Fails at once if the name isn't in the layout; otherwise the case would run on an intact
  // layout and prove nothing.
  ASSERT_TRUE(ZRUtils::replace(&withoutSyringe, "\"name\": \"injectorAni\"", "\"name\": \"gone\""));
  const std::string dog = "game/skeleton/PuppyRecline/Bruce/Bruce.json";
  // After the file and its replacement text come the name expected in the log, whether the level
  // goes back to the hub, and the tasks left if it stays. Losing the syringe or the hair picture
  // costs a task, 6 - 1 = 5. Without the dialog or the comb's particles all 6 remain: with no
  // dialog, a tap on the bottle readies the medicine.
  const game_testing::BrokenAsset cases[] = {
      {"the layout cut short", L::kLayoutFile, layout.substr(0, 400), "P005_PreBearing.json", true,
       0},
      {"her skeleton cut short", dog, packText(dog).substr(0, 300), "Bruce.json", true, 0},
      {"the layout without the syringe", L::kLayoutFile, withoutSyringe, "\"injectorAni\"", false,
       5},
      {"the syringe's skeleton cut short", "game/skeleton/p005/P005Injector.json", "{\"bones\": [",
       "P005Injector.json", false, 5},
      {"her hair's picture missing", "game/P005/hairs/Bruce.png", "", "Bruce.png", false, 5},
      {"the medicine dialog missing", L::kMedicineDialogFile, "", "P005_MedicinePop.json", false,
       6},
      {"the bottle's skeleton cut short", "game/skeleton/p005/P005Bottle.json", "{\"bones\": [",
       "P005Bottle.json", false, 6},
      {"the comb's particles missing", L::kCombParticleFile, "", "MaoFa.plist", false, 6},
  };
  game_testing::expectBrokenAssetsNamed(this, cases, &PreBearingRobustness::playWhatIsLeft);
}

}  // namespace
