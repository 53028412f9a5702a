// Timing of timed and instant actions: frame counts, zero durations, first steps.
#include "engine/actions/action_interval.h"

#include <gtest/gtest.h>

#include "engine/actions/delay_time.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/move_by.h"
#include "tests/engine/actions/action_test_support.h"

namespace engine {
namespace {

using testing::ActionTest;
using testing::kFrame;
using testing::Probe;

// Sixty float steps of 1/60 s need not add up to exactly 1, yet the action must finish on frame
// 60, neither one early nor one late.
TEST_F(ActionTest, OneSecondActionCompletesAfterExactlySixtyFrames) {
  Node* node = addNode();
  node->runAction(MoveBy::create(1.0f, {60.0f, 0.0f}));
  stepFrames(1);
  EXPECT_NEAR(node->getPositionX(), 1.0f, 1e-4) << "the first frame advances by a full step";
  stepFrames(29);
  EXPECT_NEAR(node->getPositionX(), 30.0f, 1e-3);
  stepFrames(29);
  EXPECT_EQ(node->getNumberOfRunningActions(), 1u) << "59 frames are not yet a second";
  EXPECT_LT(node->getPositionX(), 60.0f);
  stepFrames(1);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
  // Midway positions are compared loosely but the final one exactly, because the last step must
  // apply full progress and not a rounded sum.
  EXPECT_EQ(node->getPositionX(), 60.0f);
}

TEST_F(ActionTest, DurationsTakeTheirFrameCount) {
  // The frame count is the duration times 60, such as 0.35 x 60 = 21. Several of these durations
  // have no exact float form, where a rounding error would show as one frame too many or too few.
  const struct {
    float duration;
    int frames;
  } cases[] = {{0.1f, 6},         {0.3f, 18},  {0.5f, 30},  {0.7f, 42},
               {1.0f / 3.0f, 20}, {2.0f, 120}, {0.35f, 21}, {10.0f, 600}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.duration);
    Node* node = addNode();
    node->runAction(DelayTime::create(c.duration));
    EXPECT_EQ(framesUntilIdle(node), c.frames);
  }
}

TEST_F(ActionTest, ZeroDurationCompletesOnTheFirstStepWithFullProgress) {
  std::vector<std::string> log;
  Node* node = addNode();
  Probe* probe = Probe::create(0.0f, "p", &log);
  node->runAction(probe);
  EXPECT_EQ(log, (std::vector<std::string>{"p:start"}));
  stepFrames(1);
  // No "p:update" appears: with no duration to divide by, progress goes straight to 1.
  EXPECT_EQ(log, (std::vector<std::string>{"p:start", "p:end", "p:stop"}));
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, InstantFiresOnceOnItsFirstStep) {
  int calls = 0;
  Node* node = addNode();
  node->runAction(CallFunc::create([&] { ++calls; }));
  EXPECT_EQ(calls, 0) << "nothing fires when the action is only started";
  stepFrames(3);
  EXPECT_EQ(calls, 1);
}

TEST_F(ActionTest, BadDurationsAndOddStepsAreHandled) {
  testing::LogCapture log;
  EXPECT_EQ(MoveBy::create(-1.0f, {1, 1}), nullptr);
  EXPECT_EQ(DelayTime::create(std::nanf("")), nullptr);
  // One line for each refused create: the negative duration and the NaN one.
  EXPECT_EQ(log.lines.size(), 2u);

  Node* node = addNode();
  node->runAction(MoveBy::create(1.0f, {60.0f, 0.0f}));
  // A NaN added to the elapsed time would never leave it, so the later good step also shows that
  // the bad ones left nothing behind.
  ActionManager::shared().update(-5.0f);
  ActionManager::shared().update(std::nanf(""));
  EXPECT_EQ(node->getPositionX(), 0.0f) << "negative and non-finite steps count as 0";
  ActionManager::shared().update(100.0f);
  EXPECT_EQ(node->getPositionX(), 60.0f) << "an overlong step ends the action exactly";
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

}  // namespace
}  // namespace engine
