// Scheduler ordering, timers with delay/interval/repeat, keyed one-shots,
// pausing, and the game-thread queue.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/scheduler/scheduler.h"

namespace engine {
namespace {

// Steps a local Scheduler by hand in frames of 1/60 s, so times turn into frame counts and no real
// clock is involved. Callbacks are registered under a target's address, timers under a string key
// as well, and the tests then call update and compare what ran. The targets are plain integers or
// empty structs whose contents play no part. Removing work takes effect at once, even during an
// update, while work added during an update waits for the next one.
constexpr float kFrame = 1.0f / 60.0f;

TEST(Scheduler, UpdatesRunByPriorityThenScheduleOrder) {
  Scheduler s;
  std::vector<std::string> order;
  int a, b, c, d;
  s.scheduleUpdate(&a, 0, false, [&](float) { order.push_back("a0"); });
  s.scheduleUpdate(&b, -5, false, [&](float) { order.push_back("b-5"); });
  s.scheduleUpdate(&c, 0, false, [&](float) { order.push_back("c0"); });
  s.scheduleUpdate(&d, 3, false, [&](float) { order.push_back("d3"); });
  s.update(kFrame);
  EXPECT_EQ(order, (std::vector<std::string>{"b-5", "a0", "c0", "d3"}));
}

TEST(Scheduler, TimerTable) {
  struct Case {
    const char* name;
    float interval;
    // Counts the fires after the first: 0 is a one-shot and 2 gives three fires.
    unsigned repeat;
    // Seconds until the first fire; with no delay that comes after one full interval. A delay of
    // 0.25 with an interval of 0.5 fires at 0.25 and 0.75, twice in 60 frames.
    float delay;
    // The 62-frame case leaves two frames to spare, so rounding in the summed frame times cannot
    // lose the fourth fire at 1 s.
    int frames;
    int expectedFires;
  };
  // 60 frames = 1 second.
  const Case cases[] = {
      {"once after 0.5 s", 0.0f, 0, 0.5f, 60, 1},
      {"once, not yet due", 0.0f, 0, 2.0f, 60, 0},
      {"every frame forever", 0.0f, Scheduler::kRepeatForever, 0.0f, 10, 10},
      {"every 0.25 s forever", 0.25f, Scheduler::kRepeatForever, 0.0f, 62, 4},
      {"every 0.25 s, 2 repeats", 0.25f, 2, 0.0f, 120, 3},
      {"delay then interval", 0.5f, Scheduler::kRepeatForever, 0.25f, 60, 2},
  };
  for (const Case& c : cases) {
    Scheduler s;
    int target = 0;
    int fires = 0;
    s.schedule([&](float) { ++fires; }, &target, c.interval, c.repeat, c.delay, false, "k");
    for (int i = 0; i < c.frames; ++i) s.update(kFrame);
    EXPECT_EQ(fires, c.expectedFires) << c.name;
  }
}

TEST(Scheduler, OneShotFiresOnceAtItsDelayAndThenIsGone) {
  Scheduler s;
  int target = 0;
  double firedAt = -1;
  double now = 0;
  s.scheduleOnce([&](float) { firedAt = now; }, &target, 0.1f, "once");
  for (int i = 0; i < 30; ++i) {
    // The clock moves before the update, so the callback reads the time at the end of its own
    // frame.
    now += kFrame;
    s.update(kFrame);
  }
  EXPECT_NEAR(firedAt, 0.1, kFrame + 1e-6);
  EXPECT_FALSE(s.isScheduled("once", &target));
}

TEST(Scheduler, AOneShotMayScheduleItsOwnKeyAgainToBringTheNext) {
  Scheduler s;
  int target = 0;
  int fires = 0;
  // The lambda refers to itself through this variable, so the type is written out; auto could not
  // be used inside its own initialiser.
  std::function<void(float)> next = [&](float) {
    ++fires;
    s.scheduleOnce(next, &target, 0.1f, "next");
  };
  s.scheduleOnce(next, &target, 0.1f, "next");
  for (int i = 0; i < 60; ++i) {
    s.update(kFrame);
    ASSERT_TRUE(s.isScheduled("next", &target)) << "frame " << i;
  }
  // Every 0.1 s and a frame at most (each new timer starts counting the frame after).
  EXPECT_GE(fires, 8);
  // Six frames a round would give 60 / 6 = 10 fires, and seven give 8 full rounds.
  EXPECT_LE(fires, 10);
}

TEST(Scheduler, KeyedOneShotsOnPlainObjectsAreIndependentPerTarget) {
  Scheduler s;
  struct Plain {} x, y;
  std::vector<std::string> fired;
  s.scheduleOnce([&](float) { fired.push_back("x"); }, &x, 0.0f, "k");
  s.scheduleOnce([&](float) { fired.push_back("y"); }, &y, 0.0f, "k");
  s.unschedule("k", &x);
  s.update(kFrame);
  EXPECT_EQ(fired, (std::vector<std::string>{"y"}));
}

TEST(Scheduler, CallbackMayUnscheduleItselfAndOthersAndScheduleNewWork) {
  Scheduler s;
  int t = 0;
  int selfFires = 0, otherFires = 0, newFires = 0;
  s.schedule(
      [&](float) {
        ++selfFires;
        // The callback goes on using its captures after this call, so the scheduler must keep the
        // function alive until it returns.
        s.unschedule("self", &t);
        // The other timer is due in this same update but has not been reached yet, so it must not
        // run any more.
        s.unschedule("other", &t);
        s.scheduleOnce([&](float) { ++newFires; }, &t, 0.0f, "new");
      },
      &t, 0.0f, Scheduler::kRepeatForever, 0.0f, false, "self");
  s.schedule([&](float) { ++otherFires; }, &t, 0.0f, Scheduler::kRepeatForever, 0.0f, false,
             "other");
  s.update(kFrame);
  EXPECT_EQ(selfFires, 1);
  EXPECT_EQ(otherFires, 0);
  EXPECT_EQ(newFires, 0) << "work scheduled during an update starts next frame";
  s.update(kFrame);
  EXPECT_EQ(selfFires, 1);
  EXPECT_EQ(newFires, 1);
}

TEST(Scheduler, PausedTargetKeepsItsTimersUntilResumed) {
  Scheduler s;
  int t = 0;
  int fires = 0;
  s.schedule([&](float) { ++fires; }, &t, 0.0f, Scheduler::kRepeatForever, 0.0f, false, "k");
  s.pauseTarget(&t);
  s.update(kFrame);
  EXPECT_EQ(fires, 0);
  EXPECT_TRUE(s.isScheduled("k", &t));
  s.resumeTarget(&t);
  s.update(kFrame);
  EXPECT_EQ(fires, 1);
}

TEST(Scheduler, UnscheduleAllForTargetRemovesUpdateAndTimers) {
  Scheduler s;
  int t = 0;
  int fires = 0;
  s.scheduleUpdate(&t, 0, false, [&](float) { ++fires; });
  s.schedule([&](float) { ++fires; }, &t, 0.0f, Scheduler::kRepeatForever, 0.0f, false, "k");
  s.unscheduleAllForTarget(&t);
  s.update(kFrame);
  EXPECT_EQ(fires, 0);
  EXPECT_FALSE(s.isUpdateScheduled(&t));
}

TEST(Scheduler, UpdateScheduledDuringUpdateStartsNextFrame) {
  Scheduler s;
  int a = 0, b = 0;
  int bRuns = 0;
  s.scheduleUpdate(&a, 0, false, [&](float) {
    // Priority -10 would place b ahead of a, yet it still waits a frame. The callback of a runs in
    // both updates and schedules b each time, and b must still run only once.
    s.scheduleUpdate(&b, -10, false, [&](float) { ++bRuns; });
  });
  s.update(kFrame);
  EXPECT_EQ(bRuns, 0);
  s.update(kFrame);
  EXPECT_EQ(bRuns, 1);
}

TEST(Scheduler, GameThreadQueueRunsWorkFromOtherThreadsInOrder) {
  Scheduler s;
  std::vector<int> ran;
  std::thread worker([&] {
    for (int i = 0; i < 100; ++i) s.runOnGameThread([&ran, i] { ran.push_back(i); });
  });
  // Joining first means that all 100 items are queued before the update. They then run on this
  // thread, so the vector needs no lock.
  worker.join();
  s.update(kFrame);
  ASSERT_EQ(ran.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(ran[static_cast<size_t>(i)], i);
}

}  // namespace
}  // namespace engine
