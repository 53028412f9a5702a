// The examination level when things go wrong: the back key, the menu, the background, a second
// finger or an instrument let go outside the window at awkward moments never lock it; broken or
// missing assets are named in the log and the level either plays without them or goes back to
// the hub, with nothing stored lost.
#include <gtest/gtest.h>

#include <string>

#include "app/game_data_manager.h"
#include "engine/events/event.h"
#include "framework/utils/zr_utils.h"
#include "tests/game/levels/examine_fixture.h"

namespace {

using game_testing::ExamineTest;
using E = P002_Examine;

// Drives the level through tables of awkward moments: each row holds a captureless lambda that
// brings the level to one state, and a shared helper gets the whole table together with the
// fixture. Interruption rows also name a follow-up treatment and its record, so a level that looks
// idle but no longer takes instruments still fails. The members are public because the lambdas and
// the helpers reach them through a pointer to the fixture.
class ExamineRobustness : public ExamineTest {
 public:
  /// The level plays on: its instruments are free and none is at work.
  void expectFree() {
    EXPECT_TRUE(level()->isToolTouchAllowed());
    EXPECT_TRUE(level()->isEnabled());
    // The idle timer is off while she swallows a pill, for one, so a treatment that never finished
    // shows here even when touches are allowed again.
    EXPECT_TRUE(level()->isDogIdleTimerOn());
    for (int tag = 0; tag < E::kToolCount; ++tag)
      EXPECT_FALSE(level()->isToolBusy(tag)) << tag;
  }
  /// What a level with a broken asset has left plays to its end.
  void examineWhatIsLeft() {
    examineAll();
    for (const MedicalRecord& r : level()->getMedicalRecords())
      EXPECT_TRUE(r.done) << r.name;
    // Compared with the records present rather than with six, since a broken asset can take an
    // instrument and its record away.
    EXPECT_EQ(level()->getFinishedSteps(), static_cast<int>(level()->getMedicalRecords().size()));
    EXPECT_EQ(GameDataManager::getInstance()->getHeartNum(), 1);
    // The heart count lives in a singleton that outlasts the level, so without this reset the next
    // broken asset would find 2 hearts instead of 1.
    GameDataManager::getInstance()->setHeartNum(0);
  }
};

TEST_F(ExamineRobustness, InterruptionsNeverLockTheLevel) {
  const game_testing::Interruption<ExamineRobustness> cases[] = {
      {"the back key once the read-out may close",
       [](ExamineRobustness* t) {
         // The read-out offers no back key node in its first five seconds, so the key press below
         // closes it only after that wait.
         t->putThermometerIn();
         t->keyPress(engine::KeyCode::Back);
         t->stepSeconds(1.0);
         EXPECT_EQ(t->level()->getThermoDialog(), nullptr);
         EXPECT_TRUE(t->record("Thermo")->done) << "the back key closes it as a tap does";
         EXPECT_TRUE(t->isRunning());
       },
       &ExamineTest::feedVitamin, "Vitamin", 2},
      {"background and foreground in the middle of a drag",
       [](ExamineRobustness* t) {
         ZRSprite* ecg = t->tool(E::kTagElectrocardiogram);
         t->press(ecg);
         t->moveTo(ecg, {700.0f, 500.0f});
         t->goToBackground();
         // The system takes the finger away while the game is away.
         t->touchCancelled(t->fingerId_, t->finger_);
         t->comeBack();
         t->stepSeconds(1.0);
         EXPECT_EQ(ecg->getPosition(), ecg->getSavedPosition());
         EXPECT_FALSE(t->level()->getInHandSprite(E::kTagElectrocardiogram)->isVisible());
       },
       &ExamineTest::takeElectrocardiogram, "ECG"},
      {"background and foreground during the scan",
       [](ExamineRobustness* t) {
         t->applyGel();
         ZRSprite* probe = t->tool(E::kTagUltrasonic);
         t->press(probe);
         // The probe is drawn at the tool's position plus kProbeFromTool, so the tool has to stop
         // that much short for the probe itself to land on the gel.
         t->moveOnto(probe, t->level()->getCoating(), -E::kProbeFromTool);
         t->release();
         t->stepSeconds(1.0);
         t->goToBackground();
         t->comeBack();
         // With the second before the pause this makes 5.5 s of stepped time; an undisturbed scan
         // has ended and its window has shrunk away after about 5.2 s.
         t->stepSeconds(4.5);
         EXPECT_TRUE(t->record("Ultrasonic")->done);
       },
       &ExamineTest::takeElectrocardiogram, "ECG"},
      {"a second finger during a drag",
       [](ExamineRobustness* t) {
         ZRSprite* vitamin = t->tool(E::kTagVitamin);
         t->press(vitamin);
         // 200 to the side of her mouth is too far to feed the pill, so it is still in hand when
         // the second finger comes down.
         t->moveTo(vitamin, t->world(t->level()->getMouth()) + engine::Vec2{200.0f, 0.0f});
         // Another instrument waits while one is held.
         ZRSprite* gel = t->tool(E::kTagCouplant);
         t->touchBegan(1, t->world(gel));
         t->touchMoved(1, t->world(t->level()->getCoating()));
         t->step();
         // Picking up the gel hides the tube and shows the bottle, so a visible tube and a hidden
         // bottle prove that the second finger took nothing.
         EXPECT_TRUE(gel->isVisible());
         EXPECT_FALSE(t->level()->getCouplantBottle()->isVisible());
         t->touchEnded(1, t->world(t->level()->getCoating()));
         t->moveOnto(vitamin, t->level()->getMouth(), {});
         t->release();
         t->stepSeconds(2.0);
         // Three pills less the one fed by the first finger: its drag survived the second touch.
         EXPECT_EQ(t->record("Vitamin")->remaining, 2);
       },
       &ExamineTest::applyGel, "Counplant"},
      {"an instrument let go outside the window",
       [](ExamineRobustness* t) {
         // Blood pressure counts only after all the vitamins, and the follow-up measurement has to
         // complete the "SYN" record.
         t->feedAllVitamins();
         ZRSprite* cuff = t->tool(E::kTagSphygmomanometer);
         t->press(cuff);
         t->moveTo(cuff, {1500.0f, -80.0f});
         t->release();
         t->stepSeconds(1.0);
         EXPECT_EQ(cuff->getPosition(), cuff->getSavedPosition());
         EXPECT_TRUE(cuff->isVisible());
       },
       &ExamineTest::takePressure, "SYN"},
      {"the menu's music button while the electrocardiogram traces",
       [](ExamineRobustness* t) {
         ZRSprite* ecg = t->tool(E::kTagElectrocardiogram);
         t->press(ecg);
         t->moveOnto(ecg, t->level()->getElectroAnchor(), -E::kPadsFromTool);
         t->release();
         // The trace lasts three seconds, so the first tap falls inside it and the 4.0 s that
         // follow outlast it.
         t->stepSeconds(0.5);
         t->tapMenu(t->level(), kGVTagMusic);
         t->stepSeconds(4.0);
         t->tapMenu(t->level(), kGVTagMusic);
         t->stepSeconds(0.5);
         EXPECT_TRUE(t->record("ECG")->done);
       },
       &ExamineTest::takeTemperature, "Thermo"},
  };
  game_testing::expectNoInterruptionLocks(this, cases);
}

TEST_F(ExamineRobustness, TheWayOutLeavesAtAnyMomentWithoutLosingProgress) {
  // The last field picks the way out: 0 for the back key, otherwise the tag of the menu button to
  // tap.
  const game_testing::WayOut<ExamineRobustness> cases[] = {
      {"the back key while the read-out measures",
       [](ExamineRobustness* t) {
         t->dragOnto(t->tool(E::kTagThermometer), t->level()->getMouth(), {}, 1.0);
         // A fatal assertion leaves just this lambda, not the test around it.
         ASSERT_NE(t->level()->getThermoDialog(), nullptr);
       },
       0},
      {"the back key in the middle of a drag",
       [](ExamineRobustness* t) {
         t->press(t->tool(E::kTagCouplant));
         t->moveTo(t->tool(E::kTagCouplant), {600.0f, 400.0f});
       },
       0},
      {"the home button while the gel goes on",
       [](ExamineRobustness* t) {
         // The gel takes two seconds to show fully, so 0.3 s after the drag it is still going on.
         t->dragOnto(t->tool(E::kTagCouplant), t->level()->getCoating(), {}, 0.3);
       },
       kGVTagHome},
  };
  game_testing::expectWaysOutKeepProgress(this, cases);
}

TEST_F(ExamineRobustness, BrokenAssetsAreNamedAndNeverCrashTheLevel) {
  const std::string layout = packText(P002JsonPath);
  std::string withoutCuff = layout;
  // Asserted because a layout without this exact text, spacing included, would stay intact and the
  // row would then test a sound asset.
  ASSERT_TRUE(ZRUtils::replace(&withoutCuff, "\"name\": \"img_sphygTool\"", "\"name\": \"gone\""));
  const std::string window = E::propSkeletonPath(E::kPropBwindow) + ".json";
  // Each row gives the file, its replacement text, what the log must name, whether the level gives
  // up for the hub, and how many examinations remain. Without its layout or the dog there is no
  // level, hence true and 0; losing the cuff or the ultrasound window costs one of six, hence 5;
  // the read-out's layout and the finish particle cost none, hence 6.
  const game_testing::BrokenAsset cases[] = {
      {"the layout empty", P002JsonPath, "", "P002_Examine.json", true, 0},
      {"the layout cut short", P002JsonPath, layout.substr(0, 600), "P002_Examine.json", true, 0},
      {"the layout without the cuff in hand", P002JsonPath, withoutCuff, "\"img_sphygTool\"", false,
       5},
      {"the dog's skeleton cut short", "game/skeleton/Dog/Bruce/Bruce.json",
       packText("game/skeleton/Dog/Bruce/Bruce.json").substr(0, 300), "Bruce.json", true, 0},
      {"the ultrasound window cut short", window, "{\"bones\": [", "Bwindow.json", false, 5},
      {"the read-out's layout missing", P002_Examine_thermo::kLayoutFile, "",
       "P002_Examine_thermo.json", false, 6},
      {"the finish particle missing", PBase::kFinishParticleFile, "", "magic.plist", false, 6},
  };
  game_testing::expectBrokenAssetsNamed(this, cases, &ExamineRobustness::examineWhatIsLeft);
}

}  // namespace
