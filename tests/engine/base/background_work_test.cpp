// The count of jobs the workers hold: waiting ends when the last one is handed back, and gives
// up after its limit while one is still out.
#include "engine/base/background_work.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace engine {
namespace {

TEST(BackgroundWork, WaitingEndsWhenTheLastJobIsHandedBackOrAtTheLimit) {
  ASSERT_EQ(BackgroundWork::inFlight(), 0);
  BackgroundWork::begin();
  BackgroundWork::begin();
  EXPECT_EQ(BackgroundWork::inFlight(), 2);
  EXPECT_FALSE(BackgroundWork::waitUntilIdle(std::chrono::milliseconds(5)));

  std::thread worker([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    BackgroundWork::end();
    BackgroundWork::end();
  });
  EXPECT_TRUE(BackgroundWork::waitUntilIdle(std::chrono::seconds(20)));
  worker.join();
  EXPECT_EQ(BackgroundWork::inFlight(), 0);
  // An extra end never takes the count below zero.
  BackgroundWork::end();
  EXPECT_EQ(BackgroundWork::inFlight(), 0);
  EXPECT_TRUE(BackgroundWork::waitUntilIdle(std::chrono::milliseconds(0)));
}

}  // namespace
}  // namespace engine
