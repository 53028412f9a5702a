// The examination level's figures on the placeholder pack: its background preload (the layout
// with its pictures, the dog and the four prop skeletons, read by the preloader's workers), the
// building of the level from what was preloaded, and a frame at its three busiest moments (the
// ultrasound scanning, the thermometer's read-out blinking over the dog, the finish with its
// particles and result card): update and drawing with GL, and the game thread's part alone
// (update and the queueing of the draw commands).
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>

#include "bench/bench_game_setup.h"
#include "bench/bench_setup.h"
#include "bench/figures.h"
#include "engine/base/autorelease_pool.h"
#include "engine/platform/director.h"
#include "engine/render/gl.h"
#include "engine/render/renderer.h"
#include "engine/scheduler/scheduler.h"
#include "framework/layout/zr_layer_json_preload.h"
#include "framework/skeleton/zr_skeleton_data_cache.h"
#include "game/levels/examine/p002_examine.h"

namespace {

using E = P002_Examine;
using whelpwise::bench::TouchPhase;
using whelpwise::bench::touchView;
constexpr float kFrame = 1.0f / 60.0f;
/// Frames timed per run: three seconds of one moment.
constexpr int kFramesPerRun = 180;

// ---------------------------------------------------------------- preloading and building

void BM_ExaminePreload(benchmark::State& state) {
  whelpwise::bench::setUpGame();
  ZRLayerJsonPreload* preload = ZRLayerJsonPreload::getInstance();
  for (auto _ : state) {
    state.PauseTiming();
    whelpwise::bench::clearLoadedResources();
    engine::AutoreleasePool pool;
    state.ResumeTiming();
    E::asyncLoadSceneResource();
    while (preload->getTaskCount() > 0)
      engine::Scheduler::shared().update(kFrame);
    state.PauseTiming();
    const bool loaded = ZRSkeletonDataCache::getInstance()->getSkeletonData(
                            E::propSkeletonPath(E::kPropBwindow) + ".json") != nullptr;
    state.ResumeTiming();
    if (!loaded) {
      state.SkipWithError("the level did not preload");
      break;
    }
  }
}
BENCHMARK(BM_ExaminePreload)->Unit(benchmark::kMillisecond)->UseRealTime();
const bool describedPreload = whelpwise::bench::describeFigure(
    "BM_ExaminePreload", "examine_preload_layout_dog_and_props_workers", "ms");

void BM_ExamineBuildPreloaded(benchmark::State& state) {
  whelpwise::bench::setUpGame();
  if (!whelpwise::bench::setUpHeadlessGL()) {
    state.SkipWithError("EGL surfaceless is not available");
    return;
  }
  ZRLayerJsonPreload* preload = ZRLayerJsonPreload::getInstance();
  whelpwise::bench::clearLoadedResources();
  E::asyncLoadSceneResource();
  while (preload->getTaskCount() > 0)
    engine::Scheduler::shared().update(kFrame);
  for (auto _ : state) {
    engine::AutoreleasePool pool;
    engine::Scene* scene = E::createScene(nullptr);
    if (scene == nullptr) {
      state.SkipWithError("the level could not be built");
      break;
    }
    benchmark::DoNotOptimize(scene->getChildrenCount());
  }
}
BENCHMARK(BM_ExamineBuildPreloaded)->Unit(benchmark::kMillisecond);
const bool describedBuild = whelpwise::bench::describeFigure(
    "BM_ExamineBuildPreloaded", "examine_build_from_preloaded_data", "ms");

// ---------------------------------------------------------------- the busiest moments

void stepSeconds(float seconds) {
  for (float t = 0.0f; t < seconds; t += kFrame)
    engine::Director::getInstance()->stepFrame(kFrame);
}

/// Drags a tool so that its centre ends on `target()` (world, asked again at every move: the
/// dog moves), and lets go; then `settle` seconds.
void drag(engine::Node* tool, const std::function<engine::Vec2()>& target, float settle) {
  engine::Vec2 at = PBase::getWorldPosition(tool);
  touchView(TouchPhase::Down, at);
  stepSeconds(0.15f);
  const engine::Vec2 grip = PBase::getWorldPosition(tool) - at;
  const engine::Vec2 from = at;
  for (int i = 1; i <= 12; ++i) {
    at = from + (target() - grip - from) * (static_cast<float>(i) / 12.0f);
    touchView(TouchPhase::Move, at);
    stepSeconds(kFrame);
  }
  at.x += 1.0f;
  touchView(TouchPhase::Move, at);
  stepSeconds(kFrame);
  touchView(TouchPhase::Up, at);
  stepSeconds(settle);
}

/// The same onto a node plus `offset`.
void drag(engine::Node* tool, engine::Node* target, engine::Vec2 offset, float settle) {
  drag(
      tool, [target, offset] { return PBase::getWorldPosition(target) + offset; }, settle);
}

enum Moment { kScan = 0, kReadOut = 1, kFinish = 2 };

/// A new level on the stage, played up to the moment.
E* playTo(int moment) {
  engine::Director* director = engine::Director::getInstance();
  engine::Scene* scene = E::createScene(nullptr);
  if (scene == nullptr) return nullptr;
  E* level = dynamic_cast<E*>(scene->getChildren().front().get());
  director->replaceScene(scene);
  stepSeconds(0.5f);
  if (moment == kFinish) {
    for (int i = 0; i < E::kVitaminDoses; ++i)
      drag(level->getTool(E::kTagVitamin), level->getMouth(), {}, 2.0f);
    drag(level->getTool(E::kTagThermometer), level->getMouth(), {}, 5.5f);
    touchView(TouchPhase::Down, {80.0f, 80.0f});
    touchView(TouchPhase::Up, {80.0f, 80.0f});
    stepSeconds(1.0f);
  }
  if (moment == kReadOut) {
    drag(level->getTool(E::kTagThermometer), level->getMouth(), {}, 5.5f);
    return level;
  }
  drag(level->getTool(E::kTagCouplant), level->getCoating(), {}, 2.5f);
  drag(level->getTool(E::kTagUltrasonic), level->getCoating(), -E::kProbeFromTool,
       moment == kScan ? 0.6f : 5.0f);
  if (moment == kScan) return level;
  drag(level->getTool(E::kTagElectrocardiogram), level->getElectroAnchor(), -E::kPadsFromTool,
       4.5f);
  // The cuff goes on the leg: its bone has no node, so the finger follows the bone itself.
  ZRSkeletonAnimation* dog = level->getDog();
  drag(
      level->getTool(E::kTagSphygmomanometer),
      [dog] { return dog->getBoneWorldPosition(E::kBoneSphyg) - E::kCuffFromTool; }, 0.0f);
  // The reading ends, the last step counts, and the finish plays.
  stepSeconds(4.4f);
  return level;
}

/// Whether the moment is the one asked for (the drive got there).
bool isAt(E* level, int moment) {
  if (level == nullptr) return false;
  switch (moment) {
    case kScan:
      return level->isToolBusy(E::kTagUltrasonic);
    case kReadOut:
      return level->getThermoDialog() != nullptr;
    default:
      return level->getFinishedSteps() == E::kToolCount;
  }
}

const char* momentName(int moment) {
  return moment == kScan ? "scan" : moment == kReadOut ? "read_out" : "finish";
}

/// The level on the stage at the benchmark's moment; null (the benchmark skipped) when there is
/// no GL or the drive did not get there.
E* levelAtMoment(benchmark::State& state) {
  whelpwise::bench::setUpGame();
  if (!whelpwise::bench::setUpHeadlessGL()) {
    state.SkipWithError("EGL surfaceless is not available");
    return nullptr;
  }
  const int moment = static_cast<int>(state.range(0));
  E* level = playTo(moment);
  if (!isAt(level, moment)) {
    state.SkipWithError("the level did not get to the moment");
    return nullptr;
  }
  state.SetLabel(momentName(moment));
  return level;
}

void BM_ExamineBusiestFrameGL(benchmark::State& state) {
  engine::AutoreleasePool pool;
  if (levelAtMoment(state) == nullptr) return;
  engine::Director* director = engine::Director::getInstance();
  for (auto _ : state) {
    director->stepFrame(kFrame);
    glFinish();
  }
}
BENCHMARK(BM_ExamineBusiestFrameGL)
    ->DenseRange(kScan, kFinish)
    ->Iterations(kFramesPerRun)
    ->Unit(benchmark::kMillisecond);
const bool describedFrame = whelpwise::bench::describeFigure(
    "BM_ExamineBusiestFrameGL", "examine_frame_update_and_gl_draw", "ms/frame");

void BM_ExamineBusiestFrameGameThread(benchmark::State& state) {
  engine::AutoreleasePool pool;
  if (levelAtMoment(state) == nullptr) return;
  engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
  engine::Renderer renderer;  // queueing needs no GL
  size_t commands = 0;
  for (auto _ : state) {
    engine::Scheduler::shared().update(kFrame);
    scene->visit(&renderer, engine::Mat4::identity(), 0);
    commands = renderer.getQueuedCommandCount();
    renderer.clearQueue();
  }
  state.counters["commands"] = static_cast<double>(commands);
}
BENCHMARK(BM_ExamineBusiestFrameGameThread)
    ->DenseRange(kScan, kFinish)
    ->Iterations(kFramesPerRun)
    ->Unit(benchmark::kMillisecond);
const bool describedGameThread = whelpwise::bench::describeFigure(
    "BM_ExamineBusiestFrameGameThread", "examine_frame_update_and_draw_queueing", "ms/frame");

}  // namespace
