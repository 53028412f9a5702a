// Delayed execution on the process-wide timer and click throttling, on the virtual clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/transition_scene.h"
#include "engine/scheduler/scheduler.h"
#include "framework/utils/zr_utils.h"
#include "framework/utils/zr_utils_timer.h"
#include "tests/framework/utils/zr_utils_fixture.h"

namespace {

using ZRUtilsDelay = ZRUtilsTest;

// Both entry points feed one timer and one running count, and each call gets a key numbered from
// that count, so pending delays do not replace each other. The functions run in order of delay,
// not of the calls.
TEST_F(ZRUtilsDelay, RunsOnceAfterItsDelay) {
  std::vector<std::string> ran;
  ZRUtils::delayExecute(0.5f, [&ran] { ran.push_back("half"); });
  ZRUtilsTimer::delayExecute(0.2f, [&ran] { ran.push_back("fifth"); });
  ZRUtils::delayExecute(0.0f, [&ran] { ran.push_back("next"); });
  ZRUtilsTimer* timer = ZRUtilsTimer::getInstance();
  EXPECT_TRUE(engine::Scheduler::shared().isScheduled("_utilsTimer1", timer));
  EXPECT_TRUE(engine::Scheduler::shared().isScheduled("_utilsTimer3", timer));
  EXPECT_EQ(ZRUtilsTimer::executeCount(), 3);
  // Even a delay of zero does not run inside the call; it waits for the next frame.
  EXPECT_TRUE(ran.empty());
  step();
  EXPECT_EQ(ran, (std::vector<std::string>{"next"}));
  stepFrames(10);  // 11 frames: 0.183 s
  EXPECT_EQ(ran.size(), 1u);
  stepFrames(2);  // 0.217 s
  EXPECT_EQ(ran, (std::vector<std::string>{"next", "fifth"}));
  stepFrames(15);  // 0.467 s
  EXPECT_EQ(ran.size(), 2u);
  stepFrames(3);  // 0.517 s
  EXPECT_EQ(ran, (std::vector<std::string>{"next", "fifth", "half"}));
  // Two more seconds would reveal a function that repeats. The key is gone as well, so a finished
  // delay leaves nothing scheduled.
  stepSeconds(2.0);
  EXPECT_EQ(ran.size(), 3u);  // once each
  EXPECT_FALSE(engine::Scheduler::shared().isScheduled("_utilsTimer1", timer));
}

// The second delay is scheduled while the timer is running the first, and counts from that moment.
// Each step of 0.12 s is just enough for one delay of 0.1 s.
TEST_F(ZRUtilsDelay, AFunctionMayScheduleAnother) {
  int runs = 0;
  ZRUtils::delayExecute(0.1f, [&runs] {
    ++runs;
    ZRUtils::delayExecute(0.1f, [&runs] { ++runs; });
  });
  stepSeconds(0.12);
  EXPECT_EQ(runs, 1);
  stepSeconds(0.12);
  EXPECT_EQ(runs, 2);
  ZRUtils::delayExecute(0.1f, nullptr);
  EXPECT_TRUE(logContains("empty function"));
}

// The interval runs from the last accepted click and must be exceeded, not just reached. If the
// refusal at 500 ms had renewed the time, the click at 801 ms would be only 301 ms later and
// refused too.
TEST_F(ZRUtilsDelay, CanClickThrottlesPerKey) {
  EXPECT_TRUE(ZRUtils::canClick("menu", 800));
  clock().advanceMilliseconds(500);
  EXPECT_FALSE(ZRUtils::canClick("menu", 800));   // refused: the time stays that of the first
  EXPECT_TRUE(ZRUtils::canClick("photos", 800));  // keys are independent
  clock().advanceMilliseconds(300);               // exactly 800 ms: not more
  EXPECT_FALSE(ZRUtils::canClick("menu", 800));
  clock().advanceMilliseconds(1);  // 801 ms after the accepted one
  EXPECT_TRUE(ZRUtils::canClick("menu", 800));
  EXPECT_FALSE(ZRUtils::canClick("menu", 800));
  // Even an interval of 0 refuses a second click in the same millisecond, since 0 is not more than
  // 0.
  EXPECT_TRUE(ZRUtils::canClick("zero", 0));
  EXPECT_FALSE(ZRUtils::canClick("zero", 0));
  clock().advanceMilliseconds(1);
  EXPECT_TRUE(ZRUtils::canClick("zero", 0));
}

// After the clock is set back the elapsed time is negative. Comparing it with the interval alone
// would refuse clicks for more than an hour, so the click is accepted and the new time stored.
TEST_F(ZRUtilsDelay, ClockSetBackDoesNotRefuseClicks) {
  EXPECT_TRUE(ZRUtils::canClick("play", 3000));
  clock().advanceMicroseconds(-3600LL * 1000000);  // an hour back
  EXPECT_TRUE(ZRUtils::canClick("play", 3000));
  clock().advanceMilliseconds(100);
  EXPECT_FALSE(ZRUtils::canClick("play", 3000));  // throttled again from the new time
}

TEST_F(ZRUtilsDelay, TimeAndRandomNumbers) {
  // 1234567 microseconds past the start are 1234 whole milliseconds; the rest is cut off, not
  // rounded.
  clock().setMicroseconds(engine::VirtualClock::kDefaultStartMicroseconds + 1234567);
  EXPECT_EQ(ZRUtils::millisecond(), 1767225600LL * 1000 + 1234);
  EXPECT_EQ(ZRUtils::getSystemYMDHMS().size(), 14u);
  EXPECT_EQ(ZRUtils::getSystemYMD().size(), 8u);
  // The virtual clock does not move between the two calls, so they cannot fall on different days.
  EXPECT_EQ(ZRUtils::getSystemYMDHMS().substr(0, 8), ZRUtils::getSystemYMD());

  ZRUtils::randomize(42);
  std::vector<int> first;
  for (int i = 0; i < 5; ++i)
    first.push_back(ZRUtils::randomInt(1000));
  EXPECT_EQ(ZRUtils::randomInt(0), 0);  // does not touch the generator
  ZRUtils::randomize(42);
  std::vector<int> again;
  for (int i = 0; i < 5; ++i)
    again.push_back(ZRUtils::randomInt(1000));
  EXPECT_EQ(first, again);
  for (int v : first) {
    EXPECT_GE(v, 0);
    EXPECT_LT(v, 1000);
  }
  // The C library's 48-bit generator gives the same sequence for the same seed.
  srand48(42);
  for (int v : first)
    EXPECT_EQ(v, static_cast<int>(lrand48() % 1000));
  // The zero bound is asked first here. The next number must still be the first one drawn from
  // seed 7, which proves that a bound of 0 uses up no draw.
  ZRUtils::randomize(7);
  int a = ZRUtils::randomInt(0);
  int b = ZRUtils::randomInt(1000);
  srand48(7);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, static_cast<int>(lrand48() % 1000));
  EXPECT_GE(ZRUtils::randomInt(-10), 0);
}

// A fade makes a transition the running scene first, and the target takes over once its 0.5 s have
// passed. Without a fade the target runs after one frame.
TEST_F(ZRUtilsDelay, ShowSceneWithAndWithoutAFade) {
  engine::Scene* first = engine::Scene::create();
  runScene(first);
  engine::Scene* second = engine::Scene::create();
  ZRUtils::showScene(second, 0.5f);
  step();
  EXPECT_NE(dynamic_cast<engine::TransitionFade*>(director()->getRunningScene()), nullptr);
  stepSeconds(0.6);
  EXPECT_EQ(director()->getRunningScene(), second);
  engine::Scene* third = engine::Scene::create();
  ZRUtils::showScene(third, 0.0f);
  step();
  EXPECT_EQ(director()->getRunningScene(), third);
  // These are two overloads, one taking a scene and a duration, the other a ready transition. Each
  // refuses null with its own message.
  ZRUtils::showScene(nullptr, 1.0f);
  ZRUtils::showScene(nullptr);
  EXPECT_TRUE(logContains("showScene: no scene"));
  EXPECT_TRUE(logContains("showScene: no transition"));
}

}  // namespace
