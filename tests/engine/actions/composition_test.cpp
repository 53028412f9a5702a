// Composite actions: sequence, spawn, repeat, repeat-forever, speed, reverse
// time; the order children run in, across small and large steps, and durations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/actions/actions.h"
#include "tests/engine/actions/action_test_support.h"

namespace engine {
namespace {

using testing::ActionTest;
using testing::countOf;
using testing::kFrame;
using testing::Probe;
using Log = std::vector<std::string>;

// The log without the intermediate updates.
Log milestones(const Log& log) {
  // Entries with no suffix, such as the names written by record(), pass through unchanged. What is
  // left is the order of starts, ends, stops and instants, which does not depend on the frame
  // rate.
  Log out;
  for (const auto& e : log)
    if (e.find(":update") == std::string::npos) out.push_back(e);
  return out;
}

// The instant keeps the list's address but its own copy of the name, so the list must outlive the
// action while a temporary string is fine as the name.
CallFunc* record(Log* log, const std::string& name) {
  return CallFunc::create([log, name] { log->push_back(name); });
}

// Sequence(A 0.5 s, X, Y, B 0.5 s, Z): instants in the middle and at the end.
Sequence* mixedSequence(Log* log) {
  // Probes and instants write to the same list, so one comparison checks their order against each
  // other.
  return Sequence::create(Probe::create(0.5f, "A", log), record(log, "X"), record(log, "Y"),
                          Probe::create(0.5f, "B", log), record(log, "Z"));
}

// A child is stopped before the one after it begins, so "A:stop" stands before "X". Instants leave
// just their name, as they have no start or stop entry here.
const Log kMixedMilestones = {"A:start", "A:end", "A:stop", "X", "Y",
                              "B:start", "B:end", "B:stop", "Z"};

// The step is twice the sequence's length of 1.0 s. The raw log is compared, not its milestones,
// so this also shows that A and B get update(1) and no update below 1 when a step jumps over them.
TEST_F(ActionTest, SequenceRunsEveryChildOnceInOrderWithinOneLargeStep) {
  Log log;
  Node* node = addNode();
  node->runAction(mixedSequence(&log));
  ActionManager::shared().update(2.0f);
  EXPECT_EQ(log, kMixedMilestones);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, SequenceRunsEveryChildOnceInOrderFrameByFrame) {
  Log log;
  Node* node = addNode();
  node->runAction(mixedSequence(&log));
  // 29 frames are 0.483 s, one short of A's end at 0.5 s. 1/60 has no exact float value, so the
  // next frame also checks that rounding does not push the boundary a frame later.
  stepFrames(29);
  EXPECT_EQ(countOf(log, "X"), 0u);
  stepFrames(1);
  EXPECT_EQ(countOf(log, "X"), 1u) << "the instants fire in the frame that reaches 0.5 s";
  EXPECT_EQ(countOf(log, "B:start"), 1u);
  stepFrames(29);
  EXPECT_EQ(countOf(log, "Z"), 0u);
  stepFrames(1);
  // Small steps do add ":update" entries, so they are filtered out before comparing with the same
  // list as the large step.
  EXPECT_EQ(milestones(log), kMixedMilestones);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, SequenceStartsWithInstantsAndMayHoldOnlyInstants) {
  Log log;
  Node* node = addNode();
  node->runAction(Sequence::create(record(&log, "first"), Probe::create(0.1f, "A", &log)));
  stepFrames(1);
  // The leading instant takes no time, so A already starts in the frame that fires it.
  EXPECT_EQ(milestones(log), (Log{"first", "A:start"}));
  // Six frames in all make up A's 0.1 s. A has to be finished before the log is cleared, or its
  // end and stop would land among the entries checked next.
  stepFrames(5);
  log.clear();
  node->runAction(Sequence::create(record(&log, "1"), record(&log, "2"), record(&log, "3")));
  stepFrames(1);
  EXPECT_EQ(log, (Log{"1", "2", "3"})) << "an all-instant sequence fires in one frame";
  // More frames add nothing: the finished sequence is gone and does not fire again.
  stepFrames(10);
  EXPECT_EQ(log.size(), 3u);
}

TEST_F(ActionTest, CompositeDurationsAreExact) {
  testing::LogCapture capture;
  auto* seq = Sequence::create(MoveBy::create(0.1f, {}), MoveBy::create(0.2f, {}),
                               DelayTime::create(0.3f), CallFunc::create(nullptr));
  // The sum 0.1 + 0.2 + 0.3 + 0 rounds in float, so it is compared within a few units in the last
  // place.
  EXPECT_FLOAT_EQ(seq->getDuration(), 0.6f);
  auto* spawn = Spawn::create(DelayTime::create(0.1f), DelayTime::create(0.7f), Hide::create());
  // A spawn takes over its longest child's duration without arithmetic, so exact equality holds.
  // The repeat below is exact as well, since 0.25 and 4 × 0.25 are both exact in binary.
  EXPECT_EQ(spawn->getDuration(), 0.7f);
  EXPECT_EQ(Repeat::create(DelayTime::create(0.25f), 4)->getDuration(), 1.0f);
  auto* nested = Sequence::create(Spawn::create(DelayTime::create(0.2f), DelayTime::create(0.5f)),
                                  Repeat::create(DelayTime::create(0.1f), 3));
  // The spawn counts 0.5 s, its longer child, and the repeat 3 × 0.1 s, which gives 0.8 s.
  EXPECT_FLOAT_EQ(nested->getDuration(), 0.8f);
  // A sequence of nothing is a usable object with no duration, not null. Neither it nor the
  // CallFunc without a function above writes a log line.
  EXPECT_EQ(Sequence::create()->getDuration(), 0.0f);
  EXPECT_TRUE(capture.lines.empty());
}

TEST_F(ActionTest, SequenceSkipsNullEntriesWithALogLine) {
  testing::LogCapture capture;
  MoveBy* failed = MoveBy::create(-1.0f, {});  // a failed create, typed null
  // A null of type MoveBy* and a bare nullptr reach create() as different argument types, and both
  // must be recognised. The two real actions remain.
  auto* seq = Sequence::create(MoveBy::create(0.5f, {10, 0}), failed, nullptr, Show::create());
  ASSERT_NE(seq, nullptr);
  EXPECT_EQ(seq->getActionCount(), 2u);
  // Positions in the message count from 1 and include the nulls, so they match the argument list
  // as written.
  EXPECT_TRUE(capture.contains("action 2 of 4 is null"));
  EXPECT_TRUE(capture.contains("action 3 of 4 is null"));
  // The overload taking a vector drops nulls in the same way, here with the null in first place,
  // and the duration is that of the entry left.
  std::vector<FiniteTimeAction*> list = {nullptr, DelayTime::create(0.2f)};
  auto* fromList = Sequence::create(list);
  EXPECT_EQ(fromList->getActionCount(), 1u);
  EXPECT_EQ(fromList->getDuration(), 0.2f);
  auto* spawn = Spawn::create(nullptr, DelayTime::create(0.2f));
  EXPECT_EQ(spawn->getActionCount(), 1u);
}

TEST_F(ActionTest, SpawnRunsChildrenTogetherEachEndingAtItsOwnTime) {
  Log log;
  Node* node = addNode();
  node->runAction(Spawn::create(Probe::create(0.5f, "A", &log), Probe::create(1.0f, "B", &log),
                                record(&log, "C")));
  // No frame has been stepped yet. Children with a duration start inside runAction, while the
  // instant C waits for the first update.
  EXPECT_EQ(log, (Log{"A:start", "B:start"}));
  stepFrames(1);
  EXPECT_EQ(countOf(log, "C"), 1u);
  // Frame 30 is 0.5 s: A is stopped there while B is half way and goes on.
  stepFrames(29);
  EXPECT_EQ(countOf(log, "A:stop"), 1u) << "the shorter child ends at 0.5 s";
  EXPECT_EQ(countOf(log, "B:end"), 0u);
  stepFrames(30);
  EXPECT_EQ(milestones(log),
            (Log{"A:start", "B:start", "C", "A:end", "A:stop", "B:end", "B:stop"}));
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

  // End states and a midpoint with real actions.
  Node* other = addNode();
  other->runAction(Spawn::create(MoveBy::create(1.0f, {100, 0}), FadeTo::create(0.5f, 0)));
  // A quarter second is a quarter of the move, x = 25, and half of the fade, 255 / 2 = 127.5. The
  // tolerance of 1 allows rounding either way.
  stepFrames(15);
  EXPECT_NEAR(other->getPositionX(), 25.0f, 1e-3);
  EXPECT_NEAR(other->getOpacity(), 128, 1);
  stepFrames(45);
  // End states are compared exactly: the last update must land on the target and not merely near
  // it.
  EXPECT_EQ(other->getPositionX(), 100.0f);
  EXPECT_EQ(other->getOpacity(), 0);
}

TEST_F(ActionTest, SpawnRunsASecondMentionOfOneActionAsACopy) {
  testing::LogCapture capture;
  Node* node = addNode();
  // One action object holds the state of one run, so it cannot be two children at once.
  MoveBy* move = MoveBy::create(1.0f, {50, 0});
  node->runAction(Spawn::create(move, move));
  EXPECT_TRUE(capture.contains("given twice"));
  // The moves are relative, so two of them over the same second give 50 + 50 = 100. Had one
  // overwritten the other, x would be 50.
  stepFrames(60);
  EXPECT_EQ(node->getPositionX(), 100.0f) << "both moves ran, adding up";
}

TEST_F(ActionTest, RepeatCallsOncePerLoopFrameByFrameAndInOneStep) {
  int calls = 0;
  // Builds a new action on each use, so no run starts from another's state. The counter is shared
  // by the runs and is set back to 0 between them.
  auto loop = [&] {
    return Repeat::create(
        Sequence::create(DelayTime::create(0.25f), CallFunc::create([&] { ++calls; })), 4);
  };
  Node* node = addNode();
  node->runAction(loop());
  for (int expected = 1; expected <= 4; ++expected) {
    // A loop of 0.25 s is 15 frames. After 14 the call must not have come yet, and one more frame
    // brings it.
    stepFrames(14);
    EXPECT_EQ(calls, expected - 1);
    stepFrames(1);
    EXPECT_EQ(calls, expected) << "loop " << expected << " ends at frame " << 15 * expected;
  }
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

  calls = 0;
  node->runAction(loop());
  // 10 s would hold 40 loops, but the count given to Repeat limits the calls to 4.
  ActionManager::shared().update(10.0f);
  EXPECT_EQ(calls, 4) << "one large step runs every loop, each once";

  calls = 0;
  node->runAction(loop());
  // 0.6 s covers the loop ends at 0.25 and 0.5. The remaining 0.1 s counts towards the third loop,
  // so 0.4 s, or 24 frames, finish all four.
  ActionManager::shared().update(0.6f);
  EXPECT_EQ(calls, 2);
  stepFrames(24);
  EXPECT_EQ(calls, 4) << "0.6 s + 24 frames = 1.0 s";
}

TEST_F(ActionTest, RepeatOfAMoveAddsUpEachLoop) {
  Node* node = addNode();
  node->runAction(Repeat::create(MoveBy::create(0.5f, {10, 0}), 3));
  // 45 frames are 0.75 s, one and a half loops: 10 from the first and 5 from half of the second. A
  // loop that began again at the node's first position would give 5.
  stepFrames(45);
  EXPECT_NEAR(node->getPositionX(), 15.0f, 1e-3);
  stepFrames(45);
  EXPECT_EQ(node->getPositionX(), 30.0f);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RepeatForeverLoopsAndCarriesLeftoverTime) {
  int calls = 0;
  Node* node = addNode();
  node->runAction(RepeatForever::create(
      Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { ++calls; }))));
  // 180 frames are 3 s, or six loops of 0.5 s. The 2 s step then adds four.
  stepFrames(180);
  EXPECT_EQ(calls, 6);
  ActionManager::shared().update(2.0f);
  EXPECT_EQ(calls, 10) << "one large step covers four loops";
  // The two steps make 0.6 s: one loop ends and 0.1 s stays in the next. If the time past a loop's
  // end were dropped or a step restarted the loop, the count would drift.
  ActionManager::shared().update(0.3f);
  ActionManager::shared().update(0.3f);
  EXPECT_EQ(calls, 11);
  // The action does not end by itself; the fixture's TearDown removes it.
  EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionTest, RepeatForeverOfZeroDurationRunsOncePerFrame) {
  Log log;
  Node* node = addNode();
  // A bare instant and a sequence of instants both last 0 s, so any step would hold endless
  // passes. The rule is one pass per update, whatever the step's length.
  node->runAction(RepeatForever::create(CallFunc::create([&] { log.push_back("call"); })));
  node->runAction(RepeatForever::create(Sequence::create(record(&log, "a"), record(&log, "b"))));
  stepFrames(10);
  EXPECT_EQ(countOf(log, "call"), 10u);
  EXPECT_EQ(countOf(log, "a"), 10u);
  EXPECT_EQ(countOf(log, "b"), 10u);
  // A 100 s step still gives a single further pass and returns.
  ActionManager::shared().update(100.0f);
  EXPECT_EQ(countOf(log, "call"), 11u) << "no endless loop on a long step";
}

TEST_F(ActionTest, SpeedScalesTimeAndCanChangeWhileRunning) {
  Node* node = addNode();
  auto* speed = Speed::create(MoveBy::create(1.0f, {60, 0}), 2.0f);
  node->runAction(speed);
  // 15 frames are 0.25 s, which speed 2 turns into 0.5 s of the move: half of 60.
  stepFrames(15);
  EXPECT_NEAR(node->getPositionX(), 30.0f, 1e-3);
  // Half a second of the move is left, and at speed 0.5 it takes 1 s, or 60 frames. The change
  // must keep the progress made so far.
  speed->setSpeed(0.5f);
  EXPECT_EQ(framesUntilIdle(node), 60) << "the second half at a quarter of the pace";
  EXPECT_EQ(node->getPositionX(), 60.0f);

  testing::LogCapture capture;
  // A negative speed becomes 0 and is logged once. The capture starts just before this call, so
  // the line counted is this one.
  speed->setSpeed(-1.0f);
  EXPECT_EQ(speed->getSpeed(), 0.0f);
  EXPECT_EQ(capture.lines.size(), 1u);

  // Speed over an endless action.
  int calls = 0;
  node->runAction(Speed::create(RepeatForever::create(Sequence::create(
                                    DelayTime::create(1.0f), CallFunc::create([&] { ++calls; }))),
                                4.0f));
  // One second at speed 4 is 4 s of the inner action, enough for four loops of 1 s.
  stepFrames(60);
  EXPECT_EQ(calls, 4);
}

TEST_F(ActionTest, OnlyActionsThatFinishOnTheirOwnCountAsEnding) {
  Node* node = addNode();
  node->runAction(MoveBy::create(0.5f, {10, 0}));
  node->runAction(RepeatForever::create(RotateBy::create(1.0f, 90.0f)));
  node->runAction(Speed::create(RepeatForever::create(RotateBy::create(1.0f, 90.0f)), 2.0f));
  auto* held = Speed::create(MoveBy::create(1.0f, {0, 10}), 1.0f);
  node->runAction(held);
  node->runAction(Sequence::create(DelayTime::create(0.25f), CallFunc::create([] {})));
  ActionManager& manager = ActionManager::shared();
  EXPECT_EQ(manager.getNumberOfRunningActionsInTarget(node), 5u);
  // The move, the held move and the sequence finish on their own. The endless rotation does not,
  // and wrapping it in Speed does not make it end.
  EXPECT_EQ(manager.getNumberOfEndingActionsInTarget(node), 3u);
  // The answer follows the current speed: at 0 the wrapped move makes no progress, so it stops
  // counting as ending though it still runs.
  held->setSpeed(0.0f);
  EXPECT_EQ(manager.getNumberOfEndingActionsInTarget(node), 2u) << "held still at speed 0";
  // 31 frames are just over 0.5 s, past the ends of the move (0.5 s) and the sequence (0.25 s).
  // The two rotations and the held move remain.
  stepFrames(31);
  EXPECT_EQ(manager.getNumberOfEndingActionsInTarget(node), 0u);
  EXPECT_EQ(manager.getNumberOfRunningActionsInTarget(node), 3u);
  EXPECT_EQ(manager.getNumberOfEndingActionsInTarget(addNode()), 0u) << "a node without actions";
}

TEST_F(ActionTest, ReverseTimeRunsProgressBackwards) {
  Node* node = addNode();
  node->runAction(ReverseTime::create(MoveBy::create(1.0f, {60, 0})));
  // Progress starts at the far end: after one frame it is 1 - 1/60, so x = 60 × 59/60 = 59. The
  // node jumps there and then moves back to where it began.
  stepFrames(1);
  EXPECT_NEAR(node->getPositionX(), 59.0f, 1e-3);
  stepFrames(29);
  EXPECT_NEAR(node->getPositionX(), 30.0f, 1e-3);
  stepFrames(30);
  EXPECT_EQ(node->getPositionX(), 0.0f);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, NestedCompositesReachTheirEndStates) {
  int calls = 0;
  Node* node = addNode();
  node->runAction(Sequence::create(
      Spawn::create(MoveBy::create(0.2f, {10, 0}), FadeTo::create(0.5f, 0)),
      Repeat::create(MoveBy::create(0.1f, {0, 10}), 3), CallFunc::create([&] { ++calls; })));
  // The spawn takes 0.5 s and the three repeats 0.3 s; 0.8 s is 48 frames. The closing instant
  // must not cost a frame of its own.
  EXPECT_EQ(framesUntilIdle(node), 48);
  // x comes from the move inside the spawn, y from three repeats of 10.
  EXPECT_EQ(node->getPosition(), (Vec2{10, 30}));
  EXPECT_EQ(node->getOpacity(), 0);
  EXPECT_EQ(calls, 1);
}

// Eased progress that moves backwards (bounce) re-enters earlier children of a
// sequence; the node follows the composed curve exactly.
TEST_F(ActionTest, BouncingSequenceFollowsTheComposedCurve) {
  Log log;
  Node* node = addNode();
  // The bounce falls back below 0.8 after first reaching 1: across the boundary.
  node->runAction(EaseBounceOut::create(Sequence::create(
      // The default bezier weights are the identity curve; the ease is re-entered too.
      EaseBezier::create(MoveBy::create(0.8f, {100, 0})), Probe::create(0.0f, "mid", &log),
      Spawn::create(MoveBy::create(0.2f, {0, 100}), Probe::create(0.2f, "B", &log)))));
  // The children last 0.8, 0 and 0.2 s, so progress 0.8 is the boundary. It is crossed upwards,
  // back down and up again while the bounce settles.
  for (int frame = 1; frame <= 60; ++frame) {
    ActionManager::shared().update(kFrame);
    float s = tween::bounceEaseOut(std::min(1.0f, frame / 60.0f));
    // Up to 0.8 the first move runs, x = 100 × s / 0.8 = 125 s. Beyond it x stays at 100 and y =
    // 100 × (s - 0.8) / 0.2, so s = 0.9 gives y = 50.
    Vec2 expected = s <= 0.8f ? Vec2{125.0f * s, 0.0f} : Vec2{100.0f, 500.0f * (s - 0.8f)};
    // The last frame must give the end state itself, whatever rounding the curve has at 1.
    if (frame == 60) expected = {100.0f, 100.0f};
    // ASSERT ends the test at the first frame off the curve, so one message names it instead of
    // one for every later frame.
    ASSERT_TRUE(node->getPosition().fuzzyEquals(expected, 1e-2))
        << "frame " << frame << ": " << node->getPositionX() << ", " << node->getPositionY();
  }
  EXPECT_EQ(node->getPosition(), (Vec2{100, 100}));
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(countOf(log, "B:start"), 1u) << "re-entering resumes, it does not restart";
  EXPECT_EQ(countOf(log, "B:end"), 1u) << "the last child completes only with the sequence";
  EXPECT_GT(countOf(log, "B:stop"), 1u) << "left and re-entered on the way";
  // However often B was left and entered, the log closes with its stop, so it is not left running.
  EXPECT_EQ(log.back(), "B:stop");
}

TEST_F(ActionTest, OvershootingEaseOverCompositesEndsExactly) {
  Node* node = addNode();
  node->runAction(EaseElasticOut::create(
      Spawn::create(MoveTo::create(1.0f, {100, 0}), ScaleTo::create(1.0f, 2.0f))));
  Node* other = addNode();
  other->runAction(EaseBackOut::create(
      Sequence::create(MoveBy::create(0.5f, {100, 0}), MoveBy::create(0.5f, {0, 100}))));
  float highestX = 0.0f, highestY = 0.0f;
  // Exactly 60 frames, the full 1.0 s of both eases, so the exact checks below also need both to
  // have arrived on time.
  for (int frame = 0; frame < 60; ++frame) {
    ActionManager::shared().update(kFrame);
    highestX = std::max(highestX, node->getPositionX());
    highestY = std::max(highestY, other->getPositionY());
  }
  // The margin of 0.5 over the target of 100 tells a real overshoot from rounding.
  EXPECT_GT(highestX, 100.5f) << "the elastic overshoot reaches the spawn's children";
  EXPECT_GT(highestY, 100.5f) << "the back overshoot reaches the last child";
  // Progress above 1 on the way must leave no trace: both composites are put on their exact
  // targets at the end.
  EXPECT_EQ(node->getPositionX(), 100.0f);
  EXPECT_EQ(node->getScale(), 2.0f);
  EXPECT_EQ(other->getPosition(), (Vec2{100, 100}));
}

}  // namespace
}  // namespace engine
