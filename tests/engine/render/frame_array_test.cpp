// The renderer's per-frame arrays keep their memory between frames and give it back only after
// many frames that used far less.
#include "engine/render/frame_array.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace engine {
namespace {

TEST(FrameArray, KeepsWhatItHoldsAndItsValuesWhenItGrows) {
  FrameArray<uint32_t> values;
  for (uint32_t i = 0; i < 1000; ++i)
    *values.append(1) = i;
  uint32_t* run = values.append(3000);  // one submission larger than all before
  for (uint32_t i = 0; i < 3000; ++i)
    run[i] = 1000 + i;
  ASSERT_EQ(values.size(), 4000u);
  for (uint32_t i = 0; i < 4000; ++i)
    ASSERT_EQ(values[i], i);
  const size_t held = values.capacity();
  CapacityWatch watch;
  values.recycle(watch);
  EXPECT_TRUE(values.empty());
  EXPECT_EQ(values.capacity(), held);
  EXPECT_EQ(values.append(4000), values.data());  // the same memory serves the next frame
}

TEST(CapacityWatch, ShrinksOnlyAfterManyFramesOfLittleUse) {
  constexpr size_t kHeld = 100000;
  struct Case {
    const char* name;
    std::vector<size_t> uses;  // one frame each, repeated until the watch has seen enough
    size_t shrinksTo;          // 0: never
  };
  const Case cases[] = {
      {"busy frames keep it", {kHeld}, 0},
      {"a quarter or more keeps it", {kHeld / 4}, 0},
      {"an idle scene gives it back, keeping twice its peak", {kHeld / 10}, kHeld / 5},
      {"a busy frame now and then keeps it", {kHeld / 10, kHeld / 10, kHeld}, 0},
      {"the peak of the idle frames counts", {kHeld / 20, kHeld / 8}, kHeld / 4},
      {"a small buffer is always kept", {0}, 0},
  };
  for (const Case& c : cases) {
    CapacityWatch watch;
    size_t held = c.uses == std::vector<size_t>{0} ? CapacityWatch::kAlwaysKept : kHeld;
    size_t shrunk = 0;
    for (int frame = 0; frame < CapacityWatch::kIdleFrames * 2 && shrunk == 0; ++frame)
      shrunk = watch.frameEnded(c.uses[static_cast<size_t>(frame) % c.uses.size()], held);
    EXPECT_EQ(shrunk, c.shrinksTo) << c.name;
  }
}

TEST(FrameArray, RecycleGivesMemoryBackWhenTheWatchSaysSo) {
  FrameArray<uint16_t> values;
  CapacityWatch watch;
  values.append(50000);
  values.recycle(watch);
  const size_t held = values.capacity();
  for (int frame = 0; frame < CapacityWatch::kIdleFrames; ++frame) {
    values.append(100);
    values.recycle(watch);
  }
  EXPECT_LT(values.capacity(), held);
  EXPECT_GE(values.capacity(), CapacityWatch::kAlwaysKept);
}

}  // namespace
}  // namespace engine
