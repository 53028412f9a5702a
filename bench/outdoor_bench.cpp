// The outdoor level's figures on the placeholder pack: a frame at its two busiest moments, the
// beach (the ball thrown by a finger every second and bouncing in its world, the turtle, the dog
// and the puppy poked) and the snow (the falling snow, the snowman tumbling, the dogs shivering),
// headless (the game thread's work up to the queued draw commands) and drawn with EGL; its
// background preload (the first scene's layout, the grown dog and the puppy) on cold caches; and
// building it once that preload is done.
#include <benchmark/benchmark.h>

#include "bench/bench_game_setup.h"
#include "bench/bench_level_figures.h"
#include "bench/figures.h"
#include "engine/base/autorelease_pool.h"
#include "engine/platform/director.h"
#include "engine/scene/scene.h"
#include "framework/layout/zr_layer_json.h"
#include "game/levels/outdoor/p009_outdoor.h"

namespace {

using O = P009_Outdoor;
using whelpwise::bench::TouchPhase;
using whelpwise::bench::touchView;
constexpr float kFrame = 1.0f / 60.0f;
/// Frames timed per run: three seconds of one moment.
constexpr int kFramesPerRun = 180;
/// A throw, and the pokes, every this many frames.
constexpr int kFramesPerThrow = 60;

enum Moment { kBeach = 1, kSnow = 4 };

void stepFrames(int frames) {
  for (int i = 0; i < frames; ++i)
    engine::Director::getInstance()->stepFrame(kFrame);
}

engine::Vec2 centreOf(engine::Node* node) {
  ZRBase* base = ZRBase::convertToZRBase(node);
  if (base == nullptr) return PBase::getWorldPosition(node);
  const engine::Rect box = base->getContentRectInWorld();
  return {box.getMidX(), box.getMidY()};
}

void tapAt(engine::Node* node) {
  if (node == nullptr) return;
  touchView(TouchPhase::Down, centreOf(node));
  touchView(TouchPhase::Up, centreOf(node));
}

/// A new level on the stage in the moment's scene, or null when it cannot be played.
O* playTo(int moment) {
  engine::Scene* scene = moment == kBeach ? O::createScene(nullptr) : O::createScene2(moment);
  if (scene == nullptr) return nullptr;
  auto* level = dynamic_cast<O*>(scene->getChildren().front().get());
  engine::Director::getInstance()->replaceScene(scene);
  stepFrames(90);
  return level == nullptr || level->isUnplayable() ? nullptr : level;
}

/// The moment's touches: at the beach the ball grabbed, flung up and let go, then the turtle,
/// the dog and the puppy tapped; in the snow the snowman, the dog and the puppy.
void touchNext(O* level, int moment, int frame) {
  ZRLayerJson* layout = level->getSceneJson();
  ZRLayerJson* shared = level->getBaseLayout();
  const int step = frame % kFramesPerThrow;
  if (moment == kBeach) {
    engine::Node* ball = layout->getSubNode(O::kNodeToy);
    const engine::Vec2 at = centreOf(ball);
    if (step == 0) touchView(TouchPhase::Down, at);
    if (step > 0 && step < 8) touchView(TouchPhase::Move, at + engine::Vec2{25.0f, 40.0f});
    if (step == 8) touchView(TouchPhase::Up, at);
    if (step == 10) tapAt(layout->getSubNode(O::kNodeTurtle));
  } else if (step == 10) {
    tapAt(layout->getSubNode(O::kNodeSnowman));
  }
  if (step == 12) tapAt(shared->getSubNode(O::kNodeDog));
  if (step == 14) tapAt(shared->getSubNode(O::kNodePuppy));
}

void busyFrames(benchmark::State& state) {
  const int moment = static_cast<int>(state.range(0));
  O* level = playTo(moment);
  if (level == nullptr) {
    state.SkipWithError("the level could not be played");
    return;
  }
  state.SetLabel(moment == kBeach ? "beach" : "snow");
  engine::Director* director = engine::Director::getInstance();
  int frame = 0;
  for (auto _ : state) {
    touchNext(level, moment, frame++);
    director->stepFrame(kFrame);
  }
  engine::AutoreleasePool::current().drain();
}

void BM_OutdoorBusiestFrameHeadless(benchmark::State& state) {
  whelpwise::bench::busiestFramesHeadless(state, &busyFrames);
}
BENCHMARK(BM_OutdoorBusiestFrameHeadless)
    ->Arg(kBeach)
    ->Arg(kSnow)
    ->Iterations(kFramesPerRun)
    ->Unit(benchmark::kMillisecond);
const bool kHeadlessFigure = whelpwise::bench::describeFigure(
    "BM_OutdoorBusiestFrameHeadless", "outdoor_busiest_frame_update_and_queue", "ms/frame");

void BM_OutdoorBusiestFrameEGL(benchmark::State& state) {
  whelpwise::bench::busiestFramesEGL(state, &busyFrames);
}
BENCHMARK(BM_OutdoorBusiestFrameEGL)
    ->Arg(kBeach)
    ->Arg(kSnow)
    ->Iterations(kFramesPerRun)
    ->Unit(benchmark::kMillisecond);
const bool kEglFigure = whelpwise::bench::describeFigure(
    "BM_OutdoorBusiestFrameEGL", "outdoor_busiest_frame_drawn_egl", "ms/frame");

const bool kLoadingFigures = whelpwise::bench::registerLoadingBenchmarks(
    "Outdoor", "outdoor", &O::asyncLoadSceneResource, &O::createScene);

}  // namespace
