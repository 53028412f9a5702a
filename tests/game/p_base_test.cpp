// The level base on the headless harness: step accounting with records and heal counts, the
// end of a level and its hearts, the tool restore, the idle and heal prompts, the collision
// helpers, the banner shift, creation by scene number, the exit advert rule and the guarded
// popup menu.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/common.h"
#include "app/game_data_manager.h"
#include "components/gv_modal_dialog.h"
#include "components/gv_popup_menu.h"
#include "components/gv_snapshot_layer.h"
#include "components/gv_toolbar.h"
#include "engine/scene/layer_color.h"
#include "framework/utils/zr_utils_snapshot.h"
#include "framework/zr_button.h"
#include "game/p123_result.h"
#include "tests/game/p_base_fixture.h"

namespace game_testing {
namespace {

// Drives a level in a running scene and checks the level base's rules against the stepped clock. A
// test usually gets its level from runLevel, fills in records, guides or tools through public
// calls, then lets time pass with stepSeconds, since delays, restores and prompts advance only
// there. The raw level pointer is good only until the next scene takes its place. Outward effects
// are read from the scripted host's requests, the audio history and GameDataManager, which outlive
// a level, so tests clear or reset them before counting.
class PBaseTest : public LevelTest {
 protected:
  // The message table is a static member, so it holds for every level made later in the test. Its
  // one key names no level, so the text lookup finds nothing and gameStart comes without waiting
  // for a tap.
  void SetUp() override {
    LevelTest::SetUp();
    // No introductions here: every level starts at once (the prepare layer has its own tests).
    P122_Prepare::m_messages = {{"none", "none"}};
  }

  /// One application of `tool` on the dog as record `record`, then the tool put back (0.3 s).
  void applyOnce(TestLevel* level, ZRSprite* tool, const std::string& record) {
    // The tool's user string is how completeOneStep learns which record the tool serves, so it has
    // to be set before the call.
    tool->setUserString(record);
    level->completeOneStep(tool, level->sprite("dog"), false);
    level->restoreToolStatus(tool, 0.3f, true);
    // The extra 0.05 s carries the clock past the end of the 0.3 s restore, so the level is
    // enabled again before the next application.
    stepSeconds(0.35);
  }

  /// The result card shown on the level, or null.
  static P123_Result* resultOn(PBase* level) {
    // The card is not a direct child of the level: it is the content node of a modal dialog, so
    // both casts must succeed. Other dialogs and children are passed over.
    for (const auto& child : level->getChildren())
      if (auto* dialog = dynamic_cast<GVModalDialog*>(child.get()))
        if (auto* result = dynamic_cast<P123_Result*>(dialog->getContentNode())) return result;
    return nullptr;
  }
};

// ---------------------------------------------------------------- steps and the end

TEST_F(PBaseTest, StepAccountingFinishesOnceOneSecondAfterTheLastStep) {
  // `records` pairs a name with the applications it needs. `applications` lists the record names
  // in the order they are applied, one tool use each.
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, int>> records;
    int healCount;
    std::vector<std::string> applications;
    int finishedSteps;
    bool finishes;
  };
  // Finished steps count completed records, not applications: three uses of a record that needs
  // three give 1. The level ends when that count reaches the heal count, and a heal count of 0
  // stands for the number of records.
  const Case cases[] = {
      {"heal count 0 becomes the record count",
       {{"recA", 1}, {"recB", 1}, {"recC", 1}, {"recD", 1}},
       0,
       {"recA", "recB", "recC", "recD"},
       4,
       true},
      {"three applications needed, two made", {{"recA", 3}}, 0, {"recA", "recA"}, 0, false},
      {"three applications needed, three made",
       {{"recA", 3}},
       0,
       {"recA", "recA", "recA"},
       1,
       true},
      {"a fourth application is not counted again",
       {{"recA", 3}, {"recB", 1}},
       0,
       {"recA", "recA", "recA", "recA"},
       1,
       false},
      {"a heal count above the records never ends",
       {{"recA", 1}, {"recB", 1}},
       6,
       {"recA", "recB"},
       2,
       false},
      {"a tool without a record is skipped", {{"recA", 1}}, 0, {"nothing", "recA"}, 1, true},
  };
  // Each case runs in a new level that replaces the last one, so records and step counts start
  // from nothing.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestLevel* level = runLevel(kGameLookAfter);
    for (const auto& [name, count] : c.records)
      level->saveMedicalRecord(name, count, MedicalRecord::kNotHealed);
    // Set after the records are saved, as the value 0 is resolved to their number: four records
    // give 4, one record gives 1.
    level->setHealCount(c.healCount);
    for (const std::string& name : c.applications)
      applyOnce(level, level->sprite("tool_a"), name);

    EXPECT_EQ(level->getFinishedSteps(), c.finishedSteps);
    // The second is measured from the end of the restore, not from the application. applyOnce
    // leaves 0.05 s over, so this reaches 0.95 s and the next 0.1 s reaches 1.05 s.
    stepSeconds(0.9);  // 0.95 s after the last finished step
    EXPECT_EQ(level->finishes, 0);
    stepSeconds(0.1);
    EXPECT_EQ(level->finishes, c.finishes ? 1 : 0);
    // Two more seconds show that the finish is not repeated, and that a level still short of its
    // heal count does not end late.
    stepSeconds(2.0);
    EXPECT_EQ(level->finishes, c.finishes ? 1 : 0);
    EXPECT_EQ(resultOn(level) != nullptr, c.finishes);
  }
}

// The tick is found by name, "tick_" followed by the record's name. It starts hidden and is shown,
// settling at scale 1, once the record has no applications left.
TEST_F(PBaseTest, AFinishedRecordShowsItsTickAndStaysHealed) {
  TestLevel* level = runLevel(kGameLookAfter);
  level->saveMedicalRecord("recA", 1, MedicalRecord::kNotHealed);
  level->saveMedicalRecord("recB", 2, MedicalRecord::kNotHealed);
  ZRSprite* tick = level->sprite("tick_recA");
  ASSERT_NE(tick, nullptr);
  EXPECT_FALSE(tick->isVisible());

  applyOnce(level, level->sprite("tool_a"), "recA");
  stepSeconds(0.5);
  EXPECT_TRUE(tick->isVisible());
  EXPECT_NEAR(tick->getScale(), 1.0f, 1e-3);
  const MedicalRecord* a = level->findMedicalRecord("recA");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->state, MedicalRecord::kHealed);
  EXPECT_TRUE(a->done);

  // Checking it again (another application) keeps it healed and uncounted.
  applyOnce(level, level->sprite("tool_a"), "recA");
  EXPECT_EQ(level->findMedicalRecord("recA")->state, MedicalRecord::kHealed);
  // Still 1: the repeated application of recA found the record done and added nothing.
  EXPECT_EQ(level->getFinishedSteps(), 1);
  // A record with an application left goes back to "not healed".
  level->findMedicalRecord("recB")->state = MedicalRecord::kInUse;
  applyOnce(level, level->sprite("tool_b"), "recB");
  // recB needs two applications and has had one. Its state was put to in-use by hand just before,
  // so "not healed" here is a change made by the step and not the value it was saved with.
  EXPECT_EQ(level->findMedicalRecord("recB")->state, MedicalRecord::kNotHealed);
  EXPECT_FALSE(level->sprite("tick_recB")->isVisible());
}

// Lookups answer null for an unknown name, and the current record is null while nothing has been
// saved, so callers have to check both.
TEST_F(PBaseTest, MissingRecordsAreNullAndTheCurrentRecordSurvivesGrowth) {
  TestLevel* level = runLevel(kGameLookAfter);
  EXPECT_EQ(level->findMedicalRecord("recA"), nullptr);
  EXPECT_EQ(level->getCurrentMedicalRecord(), nullptr);
  level->saveMedicalRecord("recA", 2, MedicalRecord::kNotHealed);
  ASSERT_NE(level->findMedicalRecord("recA"), nullptr);
  EXPECT_EQ(level->findMedicalRecord("unknown"), nullptr);
  // The current record is still recA, also after the record list has grown (and moved).
  for (int i = 0; i < 100; ++i)
    level->saveMedicalRecord("more" + std::to_string(i), 1, MedicalRecord::kNotHealed);
  // A pointer taken before the hundred additions could dangle once the list has moved, so the
  // record is asked for afresh. The remaining count of 2 confirms that it is recA's own data,
  // untouched.
  ASSERT_NE(level->getCurrentMedicalRecord(), nullptr);
  EXPECT_EQ(level->getCurrentMedicalRecord()->name, "recA");
  EXPECT_EQ(level->getCurrentMedicalRecord()->remaining, 2);
}

TEST_F(PBaseTest, HeartsByNumberWithLevelUpAndResultCard) {
  // Indexed by the level's number: level 2 earns 2 hearts, level 6 earns 4, levels 7 and 8 earn
  // none.
  const int expected[] = {1, 1, 2, 2, 3, 3, 4, 0, 0};
  for (int number = 0; number <= 8; ++number) {
    SCOPED_TRACE(number);
    GameDataManager* data = GameDataManager::getInstance();
    // Hearts live in the shared data manager and would add up from one level number to the next,
    // so the data is reset before each level.
    data->reset();
    data->setCurrentDogName(kDogName);
    TestLevel* level = runLevel(number);
    // Called directly instead of through the step count, so no records are needed and the result
    // is there without the one-second wait.
    level->gameFinish(0.0f);
    level->gameFinish(0.0f);  // a second end changes nothing
    step();

    const int hearts = expected[number];
    EXPECT_EQ(PBase::heartsForGameNumber(number), hearts);
    EXPECT_EQ(data->getHeartNum(), hearts);
    EXPECT_EQ(data->getIsShowMedalAni(), hearts > 0);
    // The card and the medal flag go together with hearts: a level that earns none ends without
    // either.
    EXPECT_EQ(resultOn(level) != nullptr, hearts > 0);
    std::vector<int> levels = data->getDogLevelVec(kDogName);
    ASSERT_EQ(levels.size(), 9u);
    // The outdoor level (8) has no entry; the others mark theirs, the dress-up level too.
    if (number < 8) {
      // The entry for a level sits one place after its number, so level 7 uses the last of the
      // nine, index 8. Level 8 would need index 9, which does not exist.
      EXPECT_EQ(levels[static_cast<size_t>(number) + 1], 1);
    }
  }
  // Numbers outside the scored levels, negative ones too, give 0 hearts.
  EXPECT_EQ(PBase::heartsForGameNumber(-1), 0);
  EXPECT_EQ(PBase::heartsForGameNumber(13), 0);
}

TEST_F(PBaseTest, HeartsLeftOnTheCardWithTheBackKeyBecomeMedalsOnTheWayHome) {
  GameDataManager* data = GameDataManager::getInstance();
  // A known start for the sum further down: 5 medals plus the 2 hearts of this level make 7.
  data->setMedalCount(5);
  TestLevel* level = runLevel(kGameRoom);
  level->gameFinish(0.0f);
  stepSeconds(1.0);
  ASSERT_NE(resultOn(level), nullptr);
  keyPress(engine::KeyCode::Back);  // the card closes; the player stays in the level
  stepSeconds(1.0);
  EXPECT_EQ(resultOn(level), nullptr);
  EXPECT_FALSE(Loading::isChangingScene());
  // Closing the card with the back key does not spend the hearts: both are still waiting in the
  // data manager.
  EXPECT_EQ(data->getHeartNum(), 2);

  // Home goes to the welcome scene, whose creation clears the hub's flag: the two hearts
  // become medals there instead of being lost.
  ZRButton* home = level->getPopupMenu()->getButtonByTag(kGVTagHome);
  ASSERT_NE(home, nullptr);
  level->onPopupMenuClick(home, nullptr);
  EXPECT_TRUE(Loading::isChangingScene());
  // Creating the layer is enough, it never enters a scene. The conversion runs during creation: 5
  // + 2 = 7 medals, then hearts and flag are cleared. The RefPtr holds the autoreleased level.
  engine::RefPtr<TestLevel> welcome(TestLevel::make(kGameWelcome));
  EXPECT_EQ(data->getMedalCount(), 7);
  EXPECT_EQ(data->getHeartNum(), 0);
  EXPECT_FALSE(data->getIsShowMedalAni());

  // Hearts waiting for the hub are left to the hub.
  data->setHeartNum(3);
  data->setIsShowMedalAni(true);
  // The hub's creation leaves flag and medals alone, so the count stays 7 although three hearts
  // are waiting.
  engine::RefPtr<TestLevel> hub(TestLevel::make(kGameMainScene));
  EXPECT_EQ(data->getMedalCount(), 7);
  EXPECT_TRUE(data->getIsShowMedalAni());
}

// ---------------------------------------------------------------- tools and prompts

TEST_F(PBaseTest, ToolRestoreEndState) {
  TestLevel* level = runLevel(kGameLookAfter);
  ZRSprite* tool = level->sprite("tool_b");
  ASSERT_NE(tool, nullptr);
  // The list may hold a null entry, as when a layout lacks a tool; it is passed over and the tools
  // around it are still registered.
  level->registToolSpriteTouchEvent({tool, nullptr, level->sprite("tool_c")});
  level->saveMedicalRecord("recB", 2, MedicalRecord::kNotHealed);
  // Registered with an unfinished record and shaking allowed, which is what the idle prompt needs
  // to be scheduled again after the restore.
  level->registGuideToolSprite("recB", tool, true);
  // Taken after the registration, which also saves the tool's place, z-order, scale and rotation
  // as the state to return to.
  const engine::Vec2 rest = tool->getPosition();

  // Picked up and dragged: raised, moved, scaled, turned.
  tool->setLocalZOrder(1000);
  tool->setGlobalZOrder(3.0f);
  tool->setMoveAble(true);
  tool->setPosition(rest + engine::Vec2(200, 100));
  tool->setScale(1.5f);
  tool->setRotation(30.0f);
  level->restoreToolStatus(tool, 0.3f, true);
  // The level refuses input while a tool travels back, so no second tool can be picked up in
  // between; the menu stays usable.
  EXPECT_FALSE(level->isEnabled());
  EXPECT_TRUE(level->getPopupMenu()->isEnabled());
  stepSeconds(0.1);
  tool->stopAllActions();  // a level stopping the tool's actions must not lose the notice
  stepSeconds(0.15);
  // At 0.25 s the level is still closed, and at 0.35 s it is open. The end of the restore
  // therefore comes from a timer that does not hang on the tool, as stopping the tool's actions at
  // 0.1 s would have ended that one too.
  EXPECT_FALSE(level->isEnabled());
  stepSeconds(0.1);

  EXPECT_TRUE(level->isEnabled());
  // Z-orders and the move flag are put back at the end even though the moves were cut, so a
  // stopped tool does not stay raised over the others.
  EXPECT_EQ(tool->getLocalZOrder(), 5);  // the z-order it was saved with
  EXPECT_FLOAT_EQ(tool->getGlobalZOrder(), 0.0f);
  EXPECT_FALSE(tool->isMoveAble());
  EXPECT_TRUE(level->isToolGuideScheduled());  // the idle prompt starts again
  // The moves were cut by the level: a restore that runs to its end puts it back fully.
  level->restoreToolStatus(tool, 0.3f, true);
  stepSeconds(0.35);
  EXPECT_EQ(tool->getPosition(), rest);
  EXPECT_FLOAT_EQ(tool->getScale(), 1.0f);
  EXPECT_FLOAT_EQ(tool->getRotation(), 0.0f);
}

TEST_F(PBaseTest, ToolsGetTheLevelsReactions) {
  TestLevel* level = runLevel(kGameLookAfter);
  ZRSprite* tool = level->sprite("tool_a");
  level->addListener(tool);
  // The tool lets touches through, so the level below still sees them and can run its own touch
  // handling, such as the heal arrow.
  EXPECT_FALSE(tool->isTouchSwallowsTouches());
  EXPECT_TRUE(tool->isRelativeMove());
  EXPECT_TRUE(static_cast<bool>(tool->getOnTouchAble()));
  EXPECT_TRUE(static_cast<bool>(tool->getOnWillMoveTo()));
  EXPECT_TRUE(static_cast<bool>(tool->getOnTouchEnded()));
  // addListener saves the resting state itself, so a later restore has a place to go back to
  // without a separate saveToolStatus call.
  EXPECT_EQ(tool->getSavedPosition(), tool->getPosition());
  // A plain node is not a tool.
  engine::RefPtr<engine::Node> plain(engine::Node::create());
  level->addListener(plain.get());
  PBase::saveToolStatus(plain.get());
  level->restoreToolStatus(plain.get(), 0.3f, true);
  // A restore of something that is not a tool must return before it disables the level, or nothing
  // would enable it again.
  EXPECT_TRUE(level->isEnabled());
}

TEST_F(PBaseTest, IdlePromptScheduling) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, bool>> guides;  // record name, shake enabled
    std::vector<std::string> doneRecords;
    bool scheduled;
  };
  // A guide makes the prompt run only if its record exists, is not done, and its tool may shake.
  // In the last but one case recB is done, which leaves recA unfinished and allowed to shake, so
  // the prompt is scheduled.
  const Case cases[] = {
      {"no guide records", {}, {}, false},
      {"every record done", {{"recA", true}, {"recB", true}}, {"recA", "recB"}, false},
      {"the unfinished ones may not shake", {{"recA", true}, {"recB", false}}, {"recA"}, false},
      {"one unfinished tool may shake", {{"recA", true}, {"recB", false}}, {"recB"}, true},
      {"a guide without a record", {{"recX", true}}, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestLevel* level = runLevel(kGameLookAfter, true);
    level->saveMedicalRecord("recA", 1, MedicalRecord::kNotHealed);
    level->saveMedicalRecord("recB", 1, MedicalRecord::kNotHealed);
    // Marks records as done directly, without steps, so that no tool restore starts the prompt on
    // its own before beginGuideListening is called.
    for (const std::string& name : c.doneRecords)
      level->findMedicalRecord(name)->done = true;
    const char* tools[] = {"tool_a", "tool_b"};
    // Guides and tools are paired by position, so a case can hold at most two guides.
    for (size_t i = 0; i < c.guides.size(); ++i) {
      ZRSprite* tool = level->sprite(tools[i]);
      level->addListener(tool);
      level->registGuideToolSprite(c.guides[i].first, tool, c.guides[i].second);
    }
    level->beginGuideListening();
    EXPECT_EQ(level->isToolGuideScheduled(), c.scheduled);
  }
}

TEST_F(PBaseTest, TheIdleShakeStartsAfterThreeSecondsAndCalmsWhenAToolIsPicked) {
  TestLevel* level = runLevel(kGameLookAfter);
  ZRSprite* a = level->sprite("tool_a");
  ZRSprite* b = level->sprite("tool_b");
  level->registToolSpriteTouchEvent({a, b});
  level->saveMedicalRecord("recA", 1, MedicalRecord::kNotHealed);
  level->saveMedicalRecord("recB", 1, MedicalRecord::kNotHealed);
  level->registGuideToolSprite("recA", a, true);
  level->registGuideToolSprite("recB", b, false);
  level->beginGuideListening();
  EXPECT_EQ(level->getPromptedTool(), a);  // the only one that may shake

  stepSeconds(2.9);
  // The wait is 3 s: nothing runs at 2.9 s, one action runs at 3.1 s, and by 3.2 s the tool has
  // visibly left its place.
  EXPECT_EQ(a->getNumberOfRunningActions(), 0u);
  stepSeconds(0.2);
  EXPECT_EQ(a->getNumberOfRunningActions(), 1u);
  stepSeconds(0.1);
  EXPECT_NE(a->getPosition(), a->getSavedPosition());

  // Enabling the other tool's shake lets the prompt choose it too.
  level->setToolSpriteShakeEnableTrue("recB");
  // Guide records keep the order of registration, so index 1 is recB.
  EXPECT_TRUE(level->getGuideRecords()[1].shakeEnabled);

  // Picking a tool up calms the shaking one back to its place.
  level->setToolInHand(b);
  // The prompt is unscheduled at once, but the shaking tool goes back by a short move, which is
  // why 0.25 s must pass before its position is compared.
  level->stopToolSpriteGuide();
  EXPECT_FALSE(level->isToolGuideScheduled());
  stepSeconds(0.25);
  EXPECT_EQ(a->getPosition(), a->getSavedPosition());
  EXPECT_EQ(a->getNumberOfRunningActions(), 0u);
}

TEST_F(PBaseTest, ChoosingAgainPutsAShakingToolBack) {
  TestLevel* level = runLevel(kGameLookAfter);
  ZRSprite* a = level->sprite("tool_a");
  level->addListener(a);
  level->saveMedicalRecord("recA", 1, MedicalRecord::kNotHealed);
  level->registGuideToolSprite("recA", a, true);
  level->beginGuideListening();
  stepSeconds(3.15);  // shaking, 0.15 s into its first move
  ASSERT_NE(a->getPosition(), a->getSavedPosition());
  // Unlike the calming move, this puts the tool back within the call: the position is compared
  // without a step in between. Otherwise a new shake could start from a displaced place and the
  // tool would drift.
  level->resetToolSpriteGuide(0.0f);
  EXPECT_EQ(a->getPosition(), a->getSavedPosition());
  EXPECT_TRUE(level->isToolGuideScheduled());
}

TEST_F(PBaseTest, TheFirstToolHandPulsesFiveTimesThenTheIdlePromptResumes) {
  TestLevel* level = runLevel(kGameLookAfter);
  ZRSprite* a = level->sprite("tool_a");
  level->addListener(a);
  level->saveMedicalRecord("recA", 1, MedicalRecord::kNotHealed);
  level->registGuideToolSprite("recA", a, true);
  level->promptFirstHealTool(a, kPositionAbove);
  ZRSprite* hand = level->getFirstToolHand();
  ASSERT_NE(hand, nullptr);
  EXPECT_TRUE(hand->isVisible());
  engine::Vec2 anchor = a->convertToWorldSpace(a->getAnchorPointInPoints());
  // The hand is placed in world coordinates: the tool's anchor point converted to world space,
  // raised by the tool's content height for the "above" position.
  EXPECT_EQ(hand->getPosition(), anchor + engine::Vec2(0, a->getContentSize().height));
  // The tool rocks while the hand points at it. The action carries a tag, by which it can be found
  // among the tool's other actions.
  EXPECT_NE(a->getActionByTag(PBase::kRotateShakeActionTag), nullptr);
  stepSeconds(1.9);
  EXPECT_TRUE(hand->isVisible());
  // Five pulses of 0.4 s take 2.0 s, so the hand is still there at 1.9 s and gone at 2.1 s.
  stepSeconds(0.2);  // five pulses of 0.4 s
  EXPECT_FALSE(hand->isVisible());
  EXPECT_TRUE(level->isToolGuideScheduled());
}

TEST_F(PBaseTest, TheHealGuideArrowBlinksWhileTheTouchLasts) {
  TestLevel* level = runLevel(kGameLookAfter);
  ZRSprite* arrow = level->getHealGuideArrow();
  ASSERT_NE(arrow, nullptr);
  // While unused the arrow is parked off the screen as well as hidden.
  EXPECT_EQ(arrow->getPosition(), level->getOffScreenPoint());

  // Without a position a touch shows nothing.
  touchBegan(0, {1000, 700});
  stepSeconds(2.0);
  EXPECT_FALSE(arrow->isVisible());
  touchEnded(0, {1000, 700});

  level->setHealGuidePosition({600, 400});
  touchBegan(0, {1000, 700});
  // The delay is 1.5 s from the start of the touch: hidden at 1.4 s, shown at 1.6 s.
  stepSeconds(1.4);
  EXPECT_FALSE(arrow->isVisible());
  stepSeconds(0.2);
  EXPECT_TRUE(arrow->isVisible());
  EXPECT_EQ(arrow->getPosition(), engine::Vec2(600, 400));
  EXPECT_EQ(arrow->getLocalZOrder(), PBase::kZOrderEffect);
  EXPECT_EQ(arrow->getNumberOfRunningActions(), 1u);
  touchEnded(0, {1000, 700});
  EXPECT_FALSE(arrow->isVisible());
  // The end of a touch also clears the position, and a zero vector means "no arrow". The position
  // therefore has to be set again before every touch that should show one, as is done below.
  EXPECT_EQ(level->getHealGuidePosition(), engine::Vec2());

  // A touch that ends before 1.5 s cancels the pending arrow; a cancelled one hides it too.
  level->setHealGuidePosition({600, 400});
  touchBegan(0, {1000, 700});
  stepSeconds(0.5);
  touchEnded(0, {1000, 700});
  stepSeconds(1.5);
  EXPECT_FALSE(arrow->isVisible());
  level->setHealGuidePosition({600, 400});
  touchBegan(0, {1000, 700});
  stepSeconds(1.6);
  EXPECT_TRUE(arrow->isVisible());
  touchCancelled(0, {1000, 700});
  EXPECT_FALSE(arrow->isVisible());
}

TEST_F(PBaseTest, ADisabledLevelRefusesTouchesAndATouchFoldsTheOpenMenu) {
  TestLevel* level = runLevel(kGameLookAfter);
  GVPopupMenu* menu = level->getPopupMenu();
  ASSERT_NE(menu, nullptr);
  menu->openMenu(false);
  // The menu counts as open right after the call, with no step between.
  ASSERT_TRUE(menu->isOpened());
  level->setEnabled(false);
  level->setHealGuidePosition({600, 400});
  touchBegan(0, {1000, 500});
  touchEnded(0, {1000, 500});
  EXPECT_TRUE(menu->isOpened());
  // A refused touch must leave no trace: had the level handled its end, the guide position would
  // have been cleared.
  EXPECT_EQ(level->getHealGuidePosition(), engine::Vec2(600, 400));
  level->setEnabled(true);
  touchBegan(1, {1000, 500});
  // The menu folds when the touch begins, not when it ends.
  EXPECT_FALSE(menu->isOpened());
  touchEnded(1, {1000, 500});
}

// ---------------------------------------------------------------- collisions

TEST_F(PBaseTest, CollisionHelpers) {
  // Two 100 x 100 boxes on a moved and scaled parent.
  engine::RefPtr<engine::Node> parent(engine::Node::create());
  // The offset and the scale make local and world values differ, so a helper that forgot to
  // convert would give wrong numbers: 110 local units apart are 220 in the world.
  parent->setPosition({100, 50});
  parent->setScale(2.0f);
  scene()->addChild(parent.get());
  ZRSprite* a = ZRSprite::create();
  ZRSprite* b = ZRSprite::create();
  for (ZRSprite* box : {a, b}) {
    box->setContentSize({100, 100});
    parent->addChild(box);
  }
  a->setPosition({0, 0});   // world box (0, -50) .. (200, 150), centre (100, 50)
  b->setPosition({95, 0});  // world box (190, -50) .. (390, 150), centre (290, 50)

  struct PointCase {
    engine::Vec2 p, q;
    float radius;
    bool collide;
  };
  // The distance between (0, 0) and (3, 4) is exactly 5. A radius of 5 collides and 4.99 does not,
  // so the limit itself counts, also for equal points with radius 0.
  for (const PointCase& c : std::vector<PointCase>{{{0, 0}, {3, 4}, 5.0f, true},
                                                   {{0, 0}, {3, 4}, 4.99f, false},
                                                   {{10, 10}, {10, 10}, 0.0f, true}})
    EXPECT_EQ(PBase::isOneCollideWithOne(c.p, c.q, c.radius), c.collide);

  // The boxes overlap by 10 points, from x 190 to 200.
  EXPECT_TRUE(PBase::isOneCollideWithOne(a, b, false));
  // At local x 110 the centre of b is at world 320 and its left edge at 220, a gap of 20 points to
  // the right edge of a at 200.
  b->setPosition({110, 0});
  EXPECT_FALSE(PBase::isOneCollideWithOne(a, b, false));
  // The centres are 220 apart; the offsets bring them within the fixed 20 points.
  EXPECT_FALSE(PBase::isOneCollideWithOne(a, b, true));
  EXPECT_TRUE(PBase::isOneCollideWithOne(a, b, true, {200, 0}, {0, 0}));
  // Each offset is added to its own box's centre: 100 + 110 = 210 and 320 - 90 = 230 are 20 apart,
  // just within the limit. The next case leaves 21 and misses.
  EXPECT_TRUE(PBase::isOneCollideWithOne(a, b, true, {110, 0}, {-90, 0}));
  EXPECT_FALSE(PBase::isOneCollideWithOne(a, b, true, {199, 0}, {0, 0}));
  // A null node collides with nothing, so callers may pass a sprite that was not found.
  EXPECT_FALSE(PBase::isOneCollideWithOne(a, nullptr, false));

  // Point against a box, with and without the rectangle around the point.
  EXPECT_TRUE(PBase::isOneCollideWithOne(engine::Vec2(199, 149), a, false, 0, 0));
  EXPECT_FALSE(PBase::isOneCollideWithOne(engine::Vec2(210, 149), a, false, 0, 0));
  EXPECT_TRUE(PBase::isOneCollideWithOne(engine::Vec2(210, 149), a, true, 10, 10));
  // The rectangle has to reach the box's edge at (200, 150). With 10 points to the side, 210 - 10
  // = 200 touches it in the case above; here 210 - 9 = 201 and 160 - 9 = 151 both fall short.
  EXPECT_FALSE(PBase::isOneCollideWithOne(engine::Vec2(210, 160), a, true, 9, 9));

  // Distances are taken in world space.
  EXPECT_FLOAT_EQ(PBase::GetDistance(a, b), 220.0f);
  EXPECT_TRUE(PBase::isOneCollideWithAnotherOne(a, b, 220.0f));
  EXPECT_FALSE(PBase::isOneCollideWithAnotherOne(a, b, 219.0f));
  // 100 + 2 * 110 = 320 across and the parent's own 50 upwards.
  EXPECT_EQ(PBase::getWorldPosition(b), engine::Vec2(320, 50));
  EXPECT_EQ(PBase::getWorldPosition(nullptr), engine::Vec2());
  EXPECT_EQ(PBase::getNodePosition(b), engine::Vec2(110, 0));
  // With a second node the position is given in that node's space; without one it stays in the
  // parent's, as in the line above.
  EXPECT_EQ(PBase::getNodePosition(b, scene()), engine::Vec2(320, 50));
}

// ---------------------------------------------------------------- banner

TEST_F(PBaseTest, TheBannerShiftFollowsTheHost) {
  TestLevel* level = runLevel(kGameLookAfter);
  engine::LayerColor* backing = level->getBannerBacking();
  ASSERT_NE(backing, nullptr);
  // The height comes from the host, which the fixture lets answer "{1363,90}" to the banner size
  // request.
  EXPECT_FLOAT_EQ(backing->getContentSize().height, 90.0f);
  const float top = level->getVisibleOrigin().y + level->getVisibleSize().height;
  EXPECT_EQ(backing->getPosition(), engine::Vec2(0, top + 95.0f));
  ZRLayer* overlay = level->getOverlayLayer();

  // Two more nodes: one the shift moves, one whose user string is not a framework type.
  ZRSprite* moved = ZRSprite::create();
  ZRSprite* other = ZRSprite::create();
  for (ZRSprite* s : {moved, other}) {
    s->setPosition({300, 700});
    // The resting place is saved before the node is registered, so there is a position to shift
    // from and return to.
    s->saveCurrentPosition();
    level->addChild(s);
    // Both nodes are registered alike; only the user string set below decides which of them moves.
    level->addBannerShiftNode(s);
  }
  moved->setUserString(ZRBase::kTypeKeyZRSprite);
  other->setUserString("heart");

  host().answers[ZRActionIsBannerReallyVisible] = "Y";
  // The level asks the host at intervals, so the new answer is noticed only after a while, and the
  // move needs the following 0.25 s to finish.
  stepSeconds(0.25);
  EXPECT_TRUE(level->isBannerShown());
  stepSeconds(0.25);
  EXPECT_EQ(backing->getPosition(), engine::Vec2(0, top));
  // Overlay and marked node go down by the same 100 points: 0 to -100 and 700 to 600.
  EXPECT_EQ(overlay->getPosition(), engine::Vec2(0, -100));
  EXPECT_EQ(moved->getPosition(), engine::Vec2(300, 600));
  EXPECT_EQ(other->getPosition(), engine::Vec2(300, 700));

  // A shifted node that a level removes meanwhile is skipped, not touched.
  moved->removeFromParent();
  host().answers[ZRActionIsBannerReallyVisible] = "N";
  stepSeconds(0.5);
  EXPECT_FALSE(level->isBannerShown());
  EXPECT_EQ(backing->getPosition(), engine::Vec2(0, top + 95.0f));
  EXPECT_EQ(overlay->getPosition(), engine::Vec2(0, 0));
}

// ---------------------------------------------------------------- creation and exit

TEST_F(PBaseTest, CreationByNumber) {
  GameDataManager* data = GameDataManager::getInstance();
  // `menu` also stands for the snapshot layer and the banner backing, which come and go with it;
  // `arrows` is for the heal guide arrow.
  struct Case {
    int number;
    bool menu;
    bool backButton;
    bool backKeyToolbar;
    bool arrows;
    bool clearsMedalFlag;
    const char* music;
  };
  // The hub stands last on purpose: the audio history is cleared for each case, so what is left
  // after the loop is the hub's alone.
  const Case cases[] = {
      {kGameLookAfter, true, true, false, true, true, "sound/BGM_outdoors.mp3"},
      {kGameExamine, true, true, false, true, true, "sound/BGM_treatment.mp3"},
      {kGameRoom, true, true, false, true, true, "sound/BGM_homepage.mp3"},
      {kGameWelcome, false, false, true, true, true, "sound/BGM_homepage.mp3"},
      {kGameMainScene, true, false, false, false, false, "sound/BGM_hall.mp3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    // Set before each creation so that a clearing can be seen. With the hearts at 0 the clearing
    // has none to turn into medals.
    data->setIsShowMedalAni(true);
    data->setHeartNum(0);
    audio().clearHistory();
    TestLevel* level = runLevel(c.number);
    EXPECT_EQ(level->getPopupMenu() != nullptr, c.menu);
    EXPECT_EQ(level->getSnapshotLayer() != nullptr, c.menu);
    EXPECT_EQ(level->getBannerBacking() != nullptr, c.menu);
    // The welcome scene has no menu, so the buttons are looked at only where there is one.
    if (GVPopupMenu* menu = level->getPopupMenu()) {
      for (int tag : {int{kGVTagMenu}, int{kGVTagHome}, int{kGVTagMusic}, PBase::kTagCamera,
                      PBase::kTagRate, PBase::kTagMoreGames})
        EXPECT_NE(menu->getButtonByTag(tag), nullptr) << tag;
      EXPECT_EQ(menu->getButtonByTag(kGVTagBack) != nullptr, c.backButton);
      EXPECT_EQ(menu->getParent(), level->getOverlayLayer());
      EXPECT_EQ(level->getOverlayLayer()->getUserString(), ZRBase::kTypeKeyZRLayer);
    }
    // A popup menu would also pass the toolbar cast, so it is ruled out explicitly; what remains
    // is the plain toolbar that serves the back key.
    bool hasBackKeyToolbar = false;
    for (const auto& child : level->getChildren())
      if (dynamic_cast<GVToolbar*>(child.get()) != nullptr &&
          dynamic_cast<GVPopupMenu*>(child.get()) == nullptr)
        hasBackKeyToolbar = true;
    EXPECT_EQ(hasBackKeyToolbar, c.backKeyToolbar);
    EXPECT_EQ(level->getHealGuideArrow() != nullptr, c.arrows);
    EXPECT_EQ(data->getIsShowMedalAni(), !c.clearsMedalFlag);
    EXPECT_EQ(level->getOverlayLayer()->getLocalZOrder(), PBase::kZOrderOverlay);
    bool music = false;
    for (const auto& record : audio().history())
      music = music || record.file == c.music;
    EXPECT_TRUE(music) << c.music;
  }
  // The hub's layer handles touches itself; its entrance also plays the nurse.
  EXPECT_GT(timesPlayed("sound/map_nurse1.mp3"), 0);
}

TEST_F(PBaseTest, TheWelcomeScenesBackKeyAsksTheHost) {
  runLevel(kGameWelcome);
  stepSeconds(1.0);
  // Drops what entering the scene has sent, so that the single request counted below comes from
  // the key.
  host().requests.clear();
  keyPress(engine::KeyCode::Back);
  ASSERT_EQ(requestCount(ZRActionMenuKey), 1);
  EXPECT_EQ(host().withAction(ZRActionMenuKey)[0].text, "");
  // No banner in the welcome scene.
  EXPECT_EQ(requestCount(ZRActionShowBanner), 0);
}

TEST_F(PBaseTest, LeavingAskForAFullScreenAdvertExceptFromHubWelcomeAndOutdoor) {
  for (int number : {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 13}) {
    SCOPED_TRACE(number);
    // The advert depends on a running count of requests, so each level number starts from a fresh
    // state; a leftover count would change which leaving brings it.
    ZRUtils::resetState();
    ZRUtils::start();
    host().requests.clear();
    // The full-screen advert shows on every second request: leave two such scenes.
    runLevel(number);
    // Running the second level leaves the first, and the empty scene leaves the second. That makes
    // two requests to hide the banner and, for a level that asks, one advert.
    runLevel(number);
    director()->replaceScene(engine::Scene::create());
    step();
    // Levels 0 to 7 ask; 8, 10 and 13 stand for the exceptions.
    const bool asks = number <= 7;
    EXPECT_EQ(requestCount(ZRActionChartboost), asks ? 1 : 0);
    EXPECT_EQ(requestCount(ZRActionHideBanner), 2);
  }
}

TEST_F(PBaseTest, EnteringAsksForTheBannerAndStartsTheGameWithoutIntroduction) {
  host().requests.clear();
  TestLevel* level = runLevel(kGameExamine);
  std::vector<BridgeRequest> banner = host().withAction(ZRActionShowBanner);
  ASSERT_EQ(banner.size(), 1u);
  // Only the first ten characters are compared; what follows them is left open here.
  EXPECT_EQ(banner[0].text.substr(0, 10), "5,-2,-1,0,");
  EXPECT_EQ(level->starts, 1);
  stepSeconds(0.2);
  EXPECT_EQ(level->getPrepareLayer(), nullptr);
  EXPECT_TRUE(logContains("PBase: release unused resource."));
}

// ---------------------------------------------------------------- menu and photographs

TEST_F(PBaseTest, PopupMenuClicks) {
  TestLevel* level = runLevel(kGameLookAfter);
  GVPopupMenu* menu = level->getPopupMenu();
  ASSERT_NE(menu, nullptr);
  host().requests.clear();
  // The handler is called directly with the button, so the menu need not be opened or tapped
  // first.
  level->onPopupMenuClick(menu->getButtonByTag(PBase::kTagRate), nullptr);
  ASSERT_EQ(requestCount(ZRActionPromptRating), 1);
  EXPECT_NE(host().withAction(ZRActionPromptRating)[0].text.find(PBase::kRatingMessage),
            std::string::npos);
  level->onPopupMenuClick(menu->getButtonByTag(PBase::kTagMoreGames), nullptr);
  EXPECT_EQ(requestCount(ZRActionMoreGameDialog), 1);

  // The camera is throttled to one photograph per 2 s.
  level->onPopupMenuClick(menu->getButtonByTag(PBase::kTagCamera), nullptr);
  level->onPopupMenuClick(menu->getButtonByTag(PBase::kTagCamera), nullptr);
  // The second click comes at the same clock time and is dropped, so the shutter is heard once.
  // After 2.1 s the throttle has run out and a click counts again.
  EXPECT_EQ(timesPlayed("sound/camera.wav"), 1);
  EXPECT_TRUE(menu->isVisible());  // shown again: no photograph without GL
  stepSeconds(2.1);
  level->onPopupMenuClick(menu->getButtonByTag(PBase::kTagCamera), nullptr);
  EXPECT_EQ(timesPlayed("sound/camera.wav"), 2);

  // Comes last because it starts a change of scene.
  level->onPopupMenuClick(menu->getButtonByTag(kGVTagBack), nullptr);
  EXPECT_TRUE(Loading::isChangingScene());
}

TEST_F(PBaseTest, ALevelMayRemoveItsPopupMenu) {
  TestLevel* level = runLevel(kGameLookAfter);
  ZRSprite* tool = level->sprite("tool_a");
  level->addListener(tool);
  level->getPopupMenu()->removeFromParent();
  step();
  // The getter gives null after the removal, so the level does not keep a pointer to a menu that
  // is gone. The calls that follow walk through paths that would otherwise use it: touch, tool
  // restore, snapshot and banner shift.
  EXPECT_EQ(level->getPopupMenu(), nullptr);
  touchBegan(0, {1000, 500});
  touchEnded(0, {1000, 500});
  level->restoreToolStatus(tool, 0.1f, true);
  stepSeconds(0.2);
  // The restore enables the level again without a menu too; the 0.2 s cover its 0.1 s.
  EXPECT_TRUE(level->isEnabled());
  level->onSnapshotBefore();
  level->onSnapshotClosed();
  level->showSnapshot("");
  host().answers[ZRActionIsBannerReallyVisible] = "Y";
  stepSeconds(0.5);
  EXPECT_TRUE(level->isBannerShown());
}

TEST_F(PBaseTest, SnapshotClicks) {
  TestLevel* level = runLevel(kGameLookAfter);
  GVSnapshotLayer* layer = level->getSnapshotLayer();
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->getLocalZOrder(), PBase::kZOrderSnapshot);
  // The order of the buttons matters here: index 0 shares, index 1 mails, and the close button is
  // kept apart from them.
  ASSERT_EQ(layer->getButtons().size(), 3u);
  EXPECT_EQ(layer->getButtons()[0]->getTag(), PBase::kTagFacebook);
  ASSERT_NE(layer->getCloseButton(), nullptr);

  // Without a photograph there is nothing to mail or share.
  host().requests.clear();
  level->onSnapshotClick(layer->getButtons()[1].get(), nullptr);  // e-mail
  level->onSnapshotClick(layer->getButtons()[0].get(), nullptr);  // share
  EXPECT_EQ(requestCount(ZRActionSendEMail), 0);
  EXPECT_EQ(requestCount(ZRActionSharePhoto), 0);

  // With one held, the mail carries subject, body with the store link, and the picture.
  ASSERT_NE(ZRUtils::captureScreenFromFile("game/common/pass/1.png"), nullptr);
  // The trailing slash is needed: the picture's file name is joined directly to this answer, as
  // the path expected below shows.
  host().answers[ZRActionTemporaryFolder] = root().string() + "/";
  level->onSnapshotClick(layer->getButtons()[1].get(), nullptr);
  ASSERT_EQ(requestCount(ZRActionSendEMail), 1);
  const std::string mail = host().withAction(ZRActionSendEMail)[0].text;
  // The fields of the mail are parted by "|". The first one is empty, so the text opens with a
  // bar, then the ten characters of the subject and another bar, twelve in all.
  EXPECT_EQ(mail.substr(0, 12), "|Whelpwise!|");
  EXPECT_NE(mail.find("Look at the best app for you!"), std::string::npos);
  EXPECT_NE(mail.find("|" + root().string() + "/screenshot.jpg"), std::string::npos);

  // Closing shows the menu again and asks for the banner and a forced full-screen advert.
  level->onSnapshotBefore();
  EXPECT_FALSE(level->getPopupMenu()->isVisible());
  host().requests.clear();
  level->onSnapshotClick(layer->getCloseButton(), nullptr);
  EXPECT_TRUE(level->getPopupMenu()->isVisible());
  EXPECT_EQ(requestCount(ZRActionShowBanner), 1);
  // One closing is enough for this advert, while leaving levels brings one only on every second
  // request.
  EXPECT_EQ(requestCount(ZRActionChartboost), 1);
}

// ---------------------------------------------------------------- particles

TEST_F(PBaseTest, ParticlesGoBesideOrInsideTheirTarget) {
  TestLevel* level = runLevel(kGameLookAfter);
  ZRSprite* dog = level->sprite("dog");
  ASSERT_NE(dog, nullptr);
  // initParticle only stores the target, file, duration, offset and placement; the node is made by
  // playParticle, which uses the latest settings.
  level->initParticle(dog, PBase::kFinishParticleFile, 0.0f, {10, 20}, true);
  engine::Node* beside = level->playParticle();
  ASSERT_NE(beside, nullptr);
  // With the last argument true the particle becomes a sibling of the target: the offset is added
  // to the target's position, and a z-order one higher draws it in front.
  EXPECT_EQ(beside->getParent(), dog->getParent());
  EXPECT_EQ(beside->getPosition(), dog->getPosition() + engine::Vec2(10, 20));
  EXPECT_EQ(beside->getLocalZOrder(), dog->getLocalZOrder() + 1);

  level->initParticle(dog, PBase::kFinishParticleFile, 0.5f, {10, 20}, false);
  // Held by a RefPtr because the parent lets go of the node after 0.5 s; without it, asking for
  // the parent afterwards would touch a freed node.
  engine::RefPtr<engine::Node> inside(level->playParticle());
  ASSERT_NE(inside, nullptr);
  EXPECT_EQ(inside->getParent(), dog);
  // As a child the particle takes the offset as it is, in the target's own coordinates, and so
  // follows the target when it moves.
  EXPECT_EQ(inside->getPosition(), engine::Vec2(10, 20));
  stepSeconds(0.55);
  EXPECT_EQ(inside->getParent(), nullptr);  // gone after its duration

  level->initParticle(dog, "", 0.0f, {}, true);
  EXPECT_EQ(level->playParticle(), nullptr);
  engine::RefPtr<engine::Node> effect(level->addParticleEffect(PBase::kDoneParticleFile, {5, 6}));
  ASSERT_NE(effect, nullptr);
  // This effect belongs to the scene layout instead of a target, and it removes itself once its
  // burst has ended.
  EXPECT_EQ(effect->getParent(), level->getSceneJson());
  EXPECT_EQ(effect->getLocalZOrder(), PBase::kZOrderEffect);
  stepSeconds(4.0);
  EXPECT_EQ(effect->getParent(), nullptr);  // removed when the burst is over
}

TEST_F(PBaseTest, PromptMovementsReturnToTheirStart) {
  engine::RefPtr<engine::Node> node(engine::Node::create());
  scene()->addChild(node.get());
  node->setPosition({100, 100});
  ASSERT_NE(PBase::shakeNode(node.get(), 10.0f), nullptr);
  // A full movement takes 1.2 s, 72 frames at 60 a second, so 18 frames are its first quarter: 100
  // + 10 = 110. The 54 frames below complete it and bring the node back to 100.
  stepFrames(18);  // a quarter: up by the distance
  EXPECT_NEAR(node->getPositionY(), 110.0f, 0.2f);
  stepFrames(54);  // one up-down-down-up of 1.2 s
  EXPECT_NEAR(node->getPositionY(), 100.0f, 0.2f);
  // The earlier movement has to go first, or both would push the same position and the next check
  // would see their sum.
  node->stopAllActions();
  PBase::shakeNodeWithOutDelay(node.get(), 0.1f, {5, 0});
  // 24 frames are 0.4 s, enough for a sideways shake with steps of 0.1 s to come back to x 100.
  stepFrames(24);
  EXPECT_NEAR(node->getPositionX(), 100.0f, 0.2f);
  node->stopAllActions();

  engine::Action* rock = PBase::shakeNodeWithRotateBy(node.get());
  // A second call returns the action already running; a second rocking on top of it would double
  // the swing and leave the node tilted.
  EXPECT_EQ(PBase::shakeNodeWithRotateBy(node.get()), rock);  // not started twice
  stepSeconds(1.0);
  EXPECT_NEAR(node->getRotation(), 0.0f, 0.01f);
  PBase::rotateNode(node.get(), false);
  stepSeconds(0.9);
  // The rotation is not wrapped to 0: a full turn in the negative direction leaves -360 on the
  // node.
  EXPECT_NEAR(node->getRotation(), -360.0f, 0.01f);
  EXPECT_EQ(PBase::shakeNode(nullptr, 1.0f), nullptr);
}

}  // namespace
}  // namespace game_testing
