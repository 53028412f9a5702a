// The operation level when things go wrong: the back key in each dialog, the menu, the background,
// a second finger or a tool let go outside the window at awkward moments never lock it; broken or
// missing assets are named in the log and the level plays without them or goes back to the hub,
// and the one name the join mark and the tick mark are shipped under is found.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/game_data_manager.h"
#include "components/gv_toolbar.h"
#include "engine/render/particle_system_quad.h"
#include "framework/skeleton/zr_skeleton_data_cache.h"
#include "framework/utils/zr_utils.h"
#include "tests/game/levels/operation_fixture.h"

namespace {

using game_testing::OperationTest;
using O = P004_Operation;

// Puts the operation level through interruptions, damaged files and dialogs that cannot open, and
// checks that it either plays on or is left for the hub. The tests are mostly tables: each row
// starts a fresh level with start(), disturbs it, then plays a treatment with the fixture's
// helpers and reads the record back. The rows share one fixture, one data manager and one set of
// caches, so the rows that damage a file must take it away again before the next one starts.
class OperationRobustness : public OperationTest {
 public:
  /// The level plays on: its tools are free and its touches on.
  void expectFree(const char* name) {
    EXPECT_TRUE(level()->isToolTouchAllowed()) << name;
    EXPECT_TRUE(level()->isEnabled()) << name;
    EXPECT_TRUE(isRunning()) << name;
    EXPECT_EQ(bloodCheck(), nullptr) << name;
    EXPECT_EQ(repairDialog(), nullptr) << name;
  }
  /// Sends the game to the background and brings it back, the system taking a held finger away.
  void backgroundAndBack(bool fingerDown) {
    // The order follows a real switch to the background: drawing stops and sound pauses first, the
    // held finger is cancelled while nothing is drawn, and only then does the game come back. The
    // second stepped at the end lets a tool that lost its finger travel home.
    director()->stopAnimation();
    ZRUtils::pauseSound3x();
    // The touch is cancelled, not ended, so the level has to let go of a tool on that path as
    // well. Callers pass false when the finger was already lifted.
    if (fingerDown) touchCancelled(fingerId_, finger_);
    director()->startAnimation();
    ZRUtils::resumeSound();
    stepSeconds(1.0);
  }
};

// Each row starts the level, interrupts it and then takes one of two ways. With no task the level
// must have been left; with a task it must be free, play that treatment to the end and be free
// again.
TEST_F(OperationRobustness, InterruptionsNeverLockTheLevel) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas below capture nothing and get the fixture as their
    // argument. A failed ASSERT in one returns from that lambda only, and the loop goes on with
    // the row.
    void (*interrupt)(OperationRobustness*);
    /// The treatment that must still be possible afterwards, and its record.
    void (OperationTest::*task)();
    // Null with a task set means the treatment is played but no record is asked for. That fits
    // repair(), which ends before a panel is chosen and so leaves the screwdriver's record open.
    const char* record;
  };
  const Case cases[] = {
      {"the back key in the microscope",
       [](OperationRobustness* t) {
         t->drawBlood();
         t->pushBlood();
         ASSERT_NE(t->bloodCheck(), nullptr);
         // The view is steered onto a first cell so that the check is already under way when it is
         // broken off; checkBlood() must then manage a whole new sample.
         t->steerOnto(t->bloodCheck()->getTargets()[0].get());
         t->keyPress(engine::KeyCode::Back);
         t->stepSeconds(1.0);
       },
       &OperationTest::checkBlood, "BloodLetting"},
      {"the back key while the syringe waits for the push",
       [](OperationRobustness* t) {
         t->drawBlood();
         GVToolbar::resetKeyState();
         t->keyPress(engine::KeyCode::Back);
         t->stepSeconds(0.2);
         EXPECT_FALSE(t->isRunning()) << "the menu's back key leaves the level";
       },
       nullptr, nullptr},
      {"the back key in the repair",
       [](OperationRobustness* t) {
         t->openRepair();
         t->unscrewAll();
         t->keyPress(engine::KeyCode::Back);
         t->stepSeconds(1.5);
       },
       &OperationTest::repair, nullptr},
      {"the back key in the panel choice",
       [](OperationRobustness* t) {
         t->repair();
         // The panel choice opens about a second after the repair dialog has closed, so it has to
         // be waited for before the back key can be meant for it.
         t->stepSeconds(1.0);
         ASSERT_NE(t->panelChoice(), nullptr);
         t->keyPress(engine::KeyCode::Back);
         t->stepSeconds(1.0);
       },
       &OperationTest::repair, nullptr},
      {"the back key while the gears turn",
       [](OperationRobustness* t) {
         t->openRepair();
         t->unscrewAll();
         t->placeGears();
         t->joinWires();
         // The last wire has completed the repair, so this back key must not call it off: the
         // panel choice still comes, and choosing panel 2 closes the record that the row checks
         // after the injection.
         t->keyPress(engine::KeyCode::Back);
         t->stepSeconds(2.0);
         ASSERT_NE(t->panelChoice(), nullptr) << "repaired all the same";
         t->choosePanel(2);
       },
       &OperationTest::inject, "Screwdriver"},
      {"the menu's home button during the injection",
       [](OperationRobustness* t) {
         ZRSprite* injection = t->tool(O::kTagIngector);
         t->press(injection);
         t->moveTo(injection, t->bone(O::kBoneInjection));
         t->release();
         t->tapMenu(t->level(), kGVTagHome);
         t->stepSeconds(0.2);
         EXPECT_FALSE(t->isRunning());
       },
       nullptr, nullptr},
      {"background and foreground in the middle of a rub",
       [](OperationRobustness* t) {
         ZRSprite* sponge = t->tool(O::kTagSponge);
         t->press(sponge);
         t->moveOnto(sponge, t->level()->getDirtPatches().front().get(), {});
         t->rub(10);
         // The finger still holds the sponge here, so it is cancelled with the switch. Ten rubs
         // are too few to clear a patch, which leaves the washing half done for washAndDry() to
         // finish.
         t->backgroundAndBack(true);
       },
       &OperationTest::washAndDry, "Sponge"},
      {"background and foreground while the transfusion runs",
       [](OperationRobustness* t) {
         t->dragOnto(t->tool(O::kTagTransfusion), t->level()->getTransfusionAnchor(), {}, 0.5);
         t->backgroundAndBack(false);
         // With the second stepped inside backgroundAndBack() this makes four, more than the 3.7
         // seconds the transfusion takes in its own test.
         t->stepSeconds(3.0);
         EXPECT_TRUE(t->record("Transfusion")->done);
       },
       &OperationTest::disinfect, "Disinfectant"},
      {"a second finger during a drag",
       [](OperationRobustness* t) {
         ZRSprite* spray = t->tool(O::kTagDisinfectant);
         t->press(spray);
         t->moveTo(spray, {900.0f, 600.0f});
         ZRSprite* screwdriver = t->tool(O::kTagScrewdriver);
         const engine::Vec2 rest = t->world(screwdriver);
         // The second finger lands on another tool while the first still holds the spray. The
         // screwdriver must not move at all, hence the exact comparison of positions below.
         t->touchBegan(1, rest);
         t->touchMoved(1, rest + engine::Vec2{-300.0f, 0.0f});
         t->step();
         EXPECT_EQ(t->world(screwdriver), rest) << "one tool at a time";
         t->touchEnded(1, rest + engine::Vec2{-300.0f, 0.0f});
         t->release();
         t->stepSeconds(1.0);
       },
       &OperationTest::disinfect, "Disinfectant"},
      {"a tool let go outside the window",
       [](OperationRobustness* t) {
         ZRSprite* transfusion = t->tool(O::kTagTransfusion);
         t->press(transfusion);
         // Past the right edge, which is at 1363, and below the bottom at 0, so the tool is let go
         // where no part of the window lies.
         t->moveTo(transfusion, {1500.0f, -100.0f});
         t->release();
         t->stepSeconds(1.0);
         EXPECT_EQ(transfusion->getPosition(), transfusion->getSavedPosition());
       },
       &OperationTest::transfuse, "Transfusion"},
      {"a second finger on the microscope's joystick",
       [](OperationRobustness* t) {
         t->drawBlood();
         t->pushBlood();
         ASSERT_NE(t->bloodCheck(), nullptr);
         DZJoyStick* stick = t->bloodCheck()->getJoyStick();
         t->touchBegan(5, t->world(stick));
         t->touchMoved(5, t->world(stick) + engine::Vec2{40.0f, 0.0f});
         // Finger 6 pulls left while finger 5 still pulls right, and it is lifted first. Once both
         // are up the view must stand still; a direction left over from either finger would keep
         // it drifting.
         t->touchBegan(6, t->world(stick));
         t->touchMoved(6, t->world(stick) + engine::Vec2{-40.0f, 0.0f});
         t->stepFrames(5);
         t->touchEnded(6, t->world(stick));
         t->touchEnded(5, t->world(stick));
         t->step();
         EXPECT_FALSE(t->bloodCheck()->isMoving());
         t->findAllCells();
         t->stepSeconds(0.5);
         t->tapCloseButton();
         // Checked here because the row's own record belongs to the treatment played afterwards.
         EXPECT_TRUE(t->record("BloodLetting")->done);
       },
       &OperationTest::transfuse, "Transfusion"},
  };
  for (const Case& c : cases) {
    // The key state is reached through the class and not through one level's toolbar, so it is
    // reset before each start to keep one row's back key out of the next.
    GVToolbar::resetKeyState();
    ASSERT_NE(start(), nullptr) << c.name;
    c.interrupt(this);
    if (c.task == nullptr) {
      // The level was left: nothing it stored is lost and the scene change goes on.
      stepSeconds(3.0);
      EXPECT_EQ(GameDataManager::getInstance()->getCurrentDogName(), kDogName) << c.name;
      continue;
    }
    stepSeconds(0.5);
    // Asked before the treatment is played, so that a level left locked is reported as such and
    // not just as a treatment that failed.
    expectFree(c.name);
    (this->*c.task)();
    stepSeconds(1.0);
    if (c.record != nullptr) {
      ASSERT_NE(record(c.record), nullptr) << c.name;
      EXPECT_TRUE(record(c.record)->done) << c.name;
    }
    expectFree(c.name);
  }
}

// The damaged file is laid over the pack's own under root() before the level starts. A treatment
// whose parts are missing loses its record, and the level must then finish with the records that
// are left.
TEST_F(OperationRobustness, BrokenOrMissingAssetsAreNamedAndTheLevelPlaysOnWithoutThem) {
  struct Case {
    const char* name;
    const char* file;
    /// What the file becomes (cut short, or with a piece taken out).
    std::string text;
    /// The record the level goes without, or null when it keeps them all.
    const char* dropped;
    /// What the log names.
    const char* named;
  };
  const std::string layout = packText(P004JsonPath);
  // Renames the slide's node inside the layout, which stays valid JSON. The 11 characters replaced
  // are the nine of the name and its two quotes. Were the name not found, the layout would come
  // back unchanged and the row would fail on its record count.
  const std::string withoutSlide = [&layout] {
    std::string text = layout;
    const size_t at = text.find("\"img_plant\"");
    return at == std::string::npos ? text : text.replace(at, 11, "\"img_gone\"");
  }();
  // Kept in a variable of its own because the table stores c_str() pointers into it; a temporary
  // would be gone before the loop reads them.
  const std::string transfusion = O::propSkeletonPath(O::kPropTransfusion, ".json");
  const Case cases[] = {
      {"the layout without its slide", P004JsonPath, withoutSlide, "BloodLetting", "img_plant"},
      {"a prop skeleton cut short", transfusion.c_str(), packText(transfusion).substr(0, 200),
       "Transfusion", transfusion.c_str()},
      // The spots are empty particle systems then: unseen, but the spray still clears them.
      {"the bug spots' particle missing", O::kBugParticleFile, "", nullptr, O::kBugParticleFile},
  };
  for (const Case& c : cases) {
    clearLog();
    // The skeleton cache outlives a level. Without emptying it, the transfusion skeleton read in
    // an earlier row would be used again and the file cut short would not be noticed.
    ZRSkeletonDataCache::getInstance()->removeAllSkeletonData();
    shadowAsset(c.file, c.text);
    ASSERT_NE(start(), nullptr) << c.name;
    EXPECT_FALSE(level()->isUnplayable()) << c.name;
    const size_t treatments = c.dropped != nullptr ? 5u : 6u;
    if (c.dropped != nullptr) {
      EXPECT_FALSE(level()->hasRecord(c.dropped)) << c.name;
    }
    EXPECT_EQ(level()->getMedicalRecords().size(), treatments) << c.name;
    EXPECT_TRUE(logContains(c.named)) << c.name;
    // The others finish the level.
    operateAll();
    // The count of finished steps must equal the records left, five or six, so a dropped treatment
    // neither counts as done nor holds the ending back.
    EXPECT_EQ(level()->getFinishedSteps(), static_cast<int>(treatments)) << c.name;
    stepSeconds(1.5);
    EXPECT_EQ(GameDataManager::getInstance()->getHeartNum(), 2) << c.name;
    // The file is removed before the cache is purged, so that a lookup made afterwards finds the
    // pack's own file again. Without both steps this row's damage would reach the next one.
    std::filesystem::remove(root() / c.file);
    engine::FileUtils::shared().purgeCachedEntries();
  }
}

// Here the loss is too great to play on: start() still gives a level, but it is marked unplayable,
// leaves by itself within three seconds and must not change the dog's stored progress.
TEST_F(OperationRobustness, WithoutItsLayoutOrItsDogTheLevelGoesBackToTheHub) {
  const std::string dog = GameDataManager::getDogSkeletonFilePath(kDogName) + ".json";
  struct Case {
    const char* name;
    std::string file;
    std::string text;
  };
  const Case cases[] = {
      {"no layout", P004JsonPath, ""},
      {"the dog cut short", dog, packText(dog).substr(0, 300)},
  };
  for (const Case& c : cases) {
    clearLog();
    shadowAsset(c.file, c.text);
    // Read before the level starts and compared once it has gone. Both reads use the same default,
    // so a store without an entry for the dog compares equal too.
    const std::string before = store().getStringForKey(kDogName, "1,1,1,1,0,0,0,0,0");
    ASSERT_NE(start(), nullptr) << c.name;
    EXPECT_TRUE(level()->isUnplayable()) << c.name;
    EXPECT_TRUE(logContains(c.file)) << c.name;
    stepSeconds(3.0);
    EXPECT_FALSE(isRunning()) << c.name;
    EXPECT_EQ(store().getStringForKey(kDogName, "1,1,1,1,0,0,0,0,0"), before) << c.name;
    std::filesystem::remove(root() / c.file);
    engine::FileUtils::shared().purgeCachedEntries();
  }
}

TEST_F(OperationRobustness, ADialogThatCannotOpenLetsItsTreatmentCountWithoutIt) {
  struct Case {
    const char* name;
    // A list, since the last row breaks the repair and the panel choice together.
    std::vector<const char*> broken;
    void (*play)(OperationRobustness*);
    const char* record;
  };
  const Case cases[] = {
      {"no microscope",
       {P004_Operation_bloodCheck::kLayoutFile},
       [](OperationRobustness* t) {
         t->drawBlood();
         t->pushBlood();
       },
       "BloodLetting"},
      {"no repair: the panel choice comes at once",
       {P004_Operation_FixMachine::kLayoutFile},
       [](OperationRobustness* t) {
         t->openRepair();
         // Half a second is enough here, against the longer wait after a real repair, because no
         // dialog has to play its ending first.
         t->stepSeconds(0.5);
         ASSERT_NE(t->panelChoice(), nullptr);
         t->choosePanel(5);
       },
       "Screwdriver"},
      {"no repair and no panel choice",
       {P004_Operation_FixMachine::kLayoutFile, P004_Operation_PanelChoose::kLayoutFile},
       [](OperationRobustness* t) {
         t->openRepair();
         t->stepSeconds(1.5);
       },
       "Screwdriver"},
  };
  for (const Case& c : cases) {
    clearLog();
    // A lone opening brace leaves a file that is found but cannot be parsed. The level itself
    // still starts, as its own layout is untouched; the damage shows only when the dialog is asked
    // for.
    for (const char* file : c.broken)
      shadowAsset(file, "{");
    ASSERT_NE(start(), nullptr) << c.name;
    c.play(this);
    stepSeconds(1.0);
    for (const char* file : c.broken)
      EXPECT_TRUE(logContains(file)) << c.name << ": " << file;
    // The treatment must count although its dialog never opened, or a broken layout would leave
    // the level impossible to finish.
    EXPECT_TRUE(record(c.record)->done) << c.name;
    EXPECT_TRUE(level()->isToolTouchAllowed()) << c.name;
    for (const char* file : c.broken)
      std::filesystem::remove(root() / file);
    engine::FileUtils::shared().purgeCachedEntries();
  }
}

TEST_F(OperationRobustness, TheTickAndTheJoinMarkAreShippedUnderTheOneNameTheyAreAskedFor) {
  // A case-sensitive file system tells "Biaoji" from "BiaoJi": both marks ask for the file by
  // the very name it has in the pack.
  EXPECT_STREQ(P004_Operation_FixMachine::kJoinParticleFile, PBase::kTickParticleFile);
  for (const char* file :
       {P004_Operation_FixMachine::kJoinParticleFile, PBase::kTickParticleFile}) {
    // On a file system that ignores case this check passes for either spelling, so the comparison
    // of the two constants above is what holds there.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(WHELPWISE_ASSETS_DIR) / file))
        << file;
    // The path must be the one in the pack's own folder, which also shows that no file laid over
    // it by a test answers in its place.
    EXPECT_EQ(engine::FileUtils::shared().fullPathForFilename(file),
              std::string(WHELPWISE_ASSETS_DIR) + "/" + file);
    engine::RefPtr<engine::ParticleSystemQuad> mark = engine::ParticleSystemQuad::create(file);
    EXPECT_NE(mark, nullptr) << file;
  }
}

}  // namespace
