// The bath level's figures on the placeholder pack: its background preload (the layout with its
// pictures and the dog lying in the tub, read by the preloader's workers), the building of the
// level from what was preloaded, and a frame at its busiest moment: the dog covered in foam, the
// cream still squeezing bubbles into a full tub, loose bubbles rising and the toys afloat in the
// physics world; update and drawing with GL, and the game thread's part alone (update and the
// queueing of the draw commands).
#include <benchmark/benchmark.h>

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
#include "game/levels/bath_room/p006_bath_room.h"

namespace {

using L = P006_BathRoom;
using whelpwise::bench::TouchPhase;
using whelpwise::bench::touchView;
constexpr float kFrame = 1.0f / 60.0f;
/// Frames timed per run: three seconds of the moment.
constexpr int kFramesPerRun = 180;
/// Foam on her at the moment: nearly as much as the soap makes.
constexpr int kFoams = 360;

void waitForPreload() {
  ZRLayerJsonPreload* preload = ZRLayerJsonPreload::getInstance();
  while (preload->getTaskCount() > 0)
    engine::Scheduler::shared().update(kFrame);
}

void BM_BathRoomPreload(benchmark::State& state) {
  whelpwise::bench::setUpGame();
  for (auto _ : state) {
    state.PauseTiming();
    whelpwise::bench::clearLoadedResources();
    engine::AutoreleasePool pool;
    state.ResumeTiming();
    L::asyncLoadSceneResource();
    waitForPreload();
  }
}
BENCHMARK(BM_BathRoomPreload)->Unit(benchmark::kMillisecond)->UseRealTime();
const bool describedPreload = whelpwise::bench::describeFigure(
    "BM_BathRoomPreload", "bath_room_preload_layout_and_dog_workers", "ms");

void BM_BathRoomBuildPreloaded(benchmark::State& state) {
  whelpwise::bench::setUpGame();
  if (!whelpwise::bench::setUpHeadlessGL()) {
    state.SkipWithError("EGL surfaceless is not available");
    return;
  }
  whelpwise::bench::clearLoadedResources();
  L::asyncLoadSceneResource();
  waitForPreload();
  for (auto _ : state) {
    engine::AutoreleasePool pool;
    engine::Scene* scene = L::createScene(nullptr);
    if (scene == nullptr) {
      state.SkipWithError("the level could not be built");
      break;
    }
    benchmark::DoNotOptimize(scene->getChildrenCount());
  }
}
BENCHMARK(BM_BathRoomBuildPreloaded)->Unit(benchmark::kMillisecond);
const bool describedBuild = whelpwise::bench::describeFigure(
    "BM_BathRoomBuildPreloaded", "bath_room_build_from_preloaded_data", "ms");

void stepSeconds(float seconds) {
  for (float t = 0.0f; t < seconds; t += kFrame)
    engine::Director::getInstance()->stepFrame(kFrame);
}

/// A new level on the stage: her patches foamed over, the cream held over its spot squeezing
/// and the loose bubbles rising; null (the benchmark skipped) when there is no GL or the level
/// did not get there.
L* foamyTub(benchmark::State& state) {
  whelpwise::bench::setUpGame();
  if (!whelpwise::bench::setUpHeadlessGL()) {
    state.SkipWithError("EGL surfaceless is not available");
    return nullptr;
  }
  engine::Scene* scene = L::createScene(nullptr);
  L* level = scene != nullptr ? dynamic_cast<L*>(scene->getChildren().front().get()) : nullptr;
  if (level == nullptr) {
    state.SkipWithError("the level could not be built");
    return nullptr;
  }
  engine::Director::getInstance()->replaceScene(scene);
  stepSeconds(0.5f);
  const auto& dirts = level->getDirts().anchors();
  for (int i = 0;
       !dirts.empty() && static_cast<int>(level->getFoams().size()) < kFoams && i < 8 * kFoams; ++i)
    level->addBubbles(dirts[static_cast<size_t>(i) % dirts.size()].get());
  stepSeconds(0.5f);
  // The cream picked up and held over its spot: it goes on squeezing for its whole repeat.
  ZRSprite* cream = level->getTool(L::kTagCream);
  engine::Vec2 at = PBase::getWorldPosition(cream);
  touchView(TouchPhase::Down, at);
  stepSeconds(0.15f);
  const engine::Vec2 grip = PBase::getWorldPosition(cream) - at;
  const engine::Vec2 spot = PBase::getWorldPosition(level->getCreamDot()) - grip;
  for (int i = 1; i <= 12; ++i) {
    touchView(TouchPhase::Move, at + (spot - at) * (static_cast<float>(i) / 12.0f));
    stepSeconds(kFrame);
  }
  touchView(TouchPhase::Move, spot + engine::Vec2{1.0f, 0.0f});
  // Long enough for more than 20 bubbles (some squeezes land too near another) and the first
  // loose ones rising; the squeeze goes on for 12 s.
  stepSeconds(5.0f);
  if (level->isBubblesRiseOff() || static_cast<int>(level->getFoams().size()) < kFoams / 2) {
    const std::string why = "the level did not get to the moment (" +
                            std::to_string(level->getFoams().size()) + " foams, " +
                            std::to_string(level->getBubbles().size()) + " bubbles)";
    state.SkipWithError(why.c_str());
    return nullptr;
  }
  return level;
}

void BM_BathRoomBusiestFrameGL(benchmark::State& state) {
  engine::AutoreleasePool pool;
  if (foamyTub(state) == nullptr) return;
  engine::Director* director = engine::Director::getInstance();
  for (auto _ : state) {
    director->stepFrame(kFrame);
    glFinish();
  }
  touchView(TouchPhase::Up, {0.0f, 0.0f});
}
BENCHMARK(BM_BathRoomBusiestFrameGL)->Iterations(kFramesPerRun)->Unit(benchmark::kMillisecond);
const bool describedFrame = whelpwise::bench::describeFigure(
    "BM_BathRoomBusiestFrameGL", "bath_room_frame_update_and_gl_draw", "ms/frame");

void BM_BathRoomBusiestFrameGameThread(benchmark::State& state) {
  engine::AutoreleasePool pool;
  if (foamyTub(state) == nullptr) return;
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
  touchView(TouchPhase::Up, {0.0f, 0.0f});
}
BENCHMARK(BM_BathRoomBusiestFrameGameThread)
    ->Iterations(kFramesPerRun)
    ->Unit(benchmark::kMillisecond);
const bool describedGameThread = whelpwise::bench::describeFigure(
    "BM_BathRoomBusiestFrameGameThread", "bath_room_frame_update_and_draw_queueing", "ms/frame");

}  // namespace
