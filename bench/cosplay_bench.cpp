// The dress-up level's figures on the placeholder pack: a frame at its two busiest moments,
// dressing (items put on both dogs one after another, each with its flight, sparkles and happy
// jump) and the camera layer showing the photograph over its four thumbnails, headless (the game
// thread's work up to the queued draw commands; the dressing only) and drawn with EGL; its
// background preload (the layout, the grown dog and the puppy) on cold caches; and building it once
// that preload is done.
#include <benchmark/benchmark.h>

#include "bench/bench_game_setup.h"
#include "bench/bench_level_figures.h"
#include "bench/figures.h"
#include "engine/base/autorelease_pool.h"
#include "engine/platform/director.h"
#include "engine/scene/scene.h"
#include "framework/layout/zr_layer_json.h"
#include "game/dog_model.h"
#include "game/levels/cosplay/p008_cosplay.h"

namespace {

using C = P008_Cosplay;
using whelpwise::bench::TouchPhase;
using whelpwise::bench::touchView;
constexpr float kFrame = 1.0f / 60.0f;
/// Frames timed per run: three seconds of one moment.
constexpr int kFramesPerRun = 180;
/// While dressing, an item goes on every this many frames (alternately on the dog and the
/// puppy), so that a flight, sparkles and a jump are always under way.
constexpr int kFramesPerItem = 20;

enum Moment { kDressing = 0, kCamera = 1 };

void stepFrames(int frames) {
  for (int i = 0; i < frames; ++i)
    engine::Director::getInstance()->stepFrame(kFrame);
}

/// A new level on the stage at the moment (for the camera: its button tapped and the photograph
/// showing), or null when it did not get there.
C* playTo(int moment) {
  engine::Scene* scene = C::createScene(nullptr);
  if (scene == nullptr) return nullptr;
  auto* level = dynamic_cast<C*>(scene->getChildren().front().get());
  engine::Director::getInstance()->replaceScene(scene);
  stepFrames(30);
  if (level == nullptr || level->isUnplayable()) return nullptr;
  if (moment == kDressing) return level;
  const engine::Vec2 camera =
      PBase::getWorldPosition(level->getSceneJson()->getSubNode(C::kNodeCamera));
  touchView(TouchPhase::Down, camera);
  stepFrames(1);
  touchView(TouchPhase::Up, camera);
  stepFrames(60);
  return level->getPhoto().isShowing() ? level : nullptr;
}

/// The next item while dressing: every kFramesPerItem frames, alternately on the grown dog and
/// the puppy, in turn through the three slots and the six items.
void dressNext(C* level, int frame) {
  if (frame % kFramesPerItem != 0) return;
  const int n = frame / kFramesPerItem;
  DogModel* model = n % 2 == 0 ? level->getDog() : level->getPuppy();
  model->dressUp(n % DogModel::kSlotCount, 1 + n % 6);
}

void busyFrames(benchmark::State& state) {
  const int moment = static_cast<int>(state.range(0));
  C* level = playTo(moment);
  if (level == nullptr) {
    state.SkipWithError("the level did not get to the moment");
    return;
  }
  state.SetLabel(moment == kDressing ? "dressing" : "camera");
  engine::Director* director = engine::Director::getInstance();
  int frame = 0;
  for (auto _ : state) {
    if (moment == kDressing) dressNext(level, frame++);
    director->stepFrame(kFrame);
  }
  engine::AutoreleasePool::current().drain();
}

void BM_CosplayBusiestFrameHeadless(benchmark::State& state) {
  whelpwise::bench::busiestFramesHeadless(state, &busyFrames);
}
// The camera's moment needs a capture, which needs GL: headless, only the dressing.
BENCHMARK(BM_CosplayBusiestFrameHeadless)
    ->Arg(kDressing)
    ->Iterations(kFramesPerRun)
    ->Unit(benchmark::kMillisecond);
const bool kHeadlessFigure = whelpwise::bench::describeFigure(
    "BM_CosplayBusiestFrameHeadless", "cosplay_busiest_frame_update_and_queue", "ms/frame");

void BM_CosplayBusiestFrameEGL(benchmark::State& state) {
  whelpwise::bench::busiestFramesEGL(state, &busyFrames);
}
BENCHMARK(BM_CosplayBusiestFrameEGL)
    ->DenseRange(kDressing, kCamera)
    ->Iterations(kFramesPerRun)
    ->Unit(benchmark::kMillisecond);
const bool kEglFigure = whelpwise::bench::describeFigure(
    "BM_CosplayBusiestFrameEGL", "cosplay_busiest_frame_drawn_egl", "ms/frame");

const bool kLoadingFigures = whelpwise::bench::registerLoadingBenchmarks(
    "Cosplay", "cosplay", &C::asyncLoadSceneResource, &C::createScene);

}  // namespace
