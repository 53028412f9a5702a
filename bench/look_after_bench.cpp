// The look-after level's figures: its busiest frame (the lens dragged over the dog, so that the
// magnifier draws the room and the dog again into its render texture each frame, with the bug
// spots' particles, the dog's animation and her bone-bound anchors), update and drawing,
// headless (the game thread's work up to the queued draw commands) and with EGL (drawn too);
// its background preload on cold caches, as the loading scene waits for it; and building it
// once that preload is done.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_game_setup.h"
#include "bench/bench_level_figures.h"
#include "bench/bench_setup.h"
#include "bench/figures.h"
#include "engine/base/autorelease_pool.h"
#include "engine/base/clock.h"
#include "engine/platform/director.h"
#include "engine/platform/view.h"
#include "engine/render/render_texture.h"
#include "engine/scene/scene.h"
#include "game/levels/look_after/p001_look_after.h"

namespace {

using namespace engine;

constexpr float kFrame = 1.0f / 60.0f;

using whelpwise::bench::TouchPhase;
using whelpwise::bench::touchView;

/// The level running with its lens held near a bug spot (the magnifier on, no dialog).
/// Returns the finger's place.
Vec2 holdTheLens(P001_LookAfter** out) {
  // The bug spots are bound to bones picked from the clock's seconds: a fixed clock while the
  // level is built puts them in the same places every run, so the lens never lands on one.
  VirtualClock buildClock;
  Clock::setCurrent(&buildClock);
  struct RestoreClock {
    ~RestoreClock() { Clock::setCurrent(nullptr); }
  } restoreClock;
  Director* director = Director::getInstance();
  Scene* scene = P001_LookAfter::createScene(nullptr);
  auto* level = dynamic_cast<P001_LookAfter*>(scene->getChildren().front().get());
  director->replaceScene(scene);
  for (int i = 0; i < 30; ++i)
    director->stepFrame(kFrame);
  ZRSprite* lens = level->getTool(P001_LookAfter::kTagLens);
  ZRSprite* spot = level->getBugSpots().anchors().front().get();
  Vec2 finger = PBase::getWorldPosition(lens);
  touchView(TouchPhase::Down, finger);
  for (int i = 0; i < 10; ++i)
    director->stepFrame(kFrame);
  const Vec2 grip = PBase::getWorldPosition(lens) - finger;
  for (int i = 0; i < 12; ++i) {
    const Vec2 target = PBase::getWorldPosition(spot) + Vec2{30.0f, -30.0f} - grip;
    finger = finger + (target - finger) * 0.5f;
    touchView(TouchPhase::Move, finger);
    director->stepFrame(kFrame);
  }
  *out = level;
  return finger;
}

/// One frame of the lens moving back and forth over the dog.
void busyFrames(benchmark::State& state) {
  P001_LookAfter* level = nullptr;
  Vec2 finger = holdTheLens(&level);
  if (level == nullptr || level->getLensDialog() != nullptr ||
      !level->getMagnifier()->isVisible()) {
    state.SkipWithError("the lens is not held over the dog");
    return;
  }
  Director* director = Director::getInstance();
  int frame = 0;
  for (auto _ : state) {
    finger.x += (frame++ % 2 == 0) ? 3.0f : -3.0f;
    touchView(TouchPhase::Move, finger);
    director->stepFrame(kFrame);
  }
  touchView(TouchPhase::Up, finger);
  director->stepFrame(kFrame);
  AutoreleasePool::current().drain();
}

void BM_LookAfterBusiestFrameHeadless(benchmark::State& state) {
  whelpwise::bench::busiestFramesHeadless(state, &busyFrames);
}
BENCHMARK(BM_LookAfterBusiestFrameHeadless)->Unit(benchmark::kMillisecond);
const bool kHeadlessFigure = whelpwise::bench::describeFigure(
    "BM_LookAfterBusiestFrameHeadless", "look_after_busiest_frame_update_and_queue", "ms/frame");

void BM_LookAfterBusiestFrameEGL(benchmark::State& state) {
  whelpwise::bench::busiestFramesEGL(state, &busyFrames);
}
BENCHMARK(BM_LookAfterBusiestFrameEGL)->Unit(benchmark::kMillisecond);
const bool kEglFigure = whelpwise::bench::describeFigure(
    "BM_LookAfterBusiestFrameEGL", "look_after_busiest_frame_drawn_egl", "ms/frame");

const bool kLoadingFigures = whelpwise::bench::registerLoadingBenchmarks(
    "LookAfter", "look_after", &P001_LookAfter::asyncLoadSceneResource,
    &P001_LookAfter::createScene);

}  // namespace
