// The care levels' shared benchmark figures.
#include "bench/bench_level_figures.h"

#include <algorithm>
#include <cstddef>

#include "bench/bench_game_setup.h"
#include "bench/bench_setup.h"
#include "bench/figures.h"
#include "engine/base/autorelease_pool.h"
#include "engine/base/ref_ptr.h"
#include "engine/platform/director.h"
#include "engine/render/render_setup.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "framework/layout/zr_layer_json_preload.h"
#include "game/p_base.h"

namespace whelpwise::bench {

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The preload is waited for by stepping frames rather than by blocking, so the director keeps
// running meanwhile. With no task pending it returns without stepping a frame.
void waitForPreload() {
  engine::Director* director = engine::Director::getInstance();
  while (ZRLayerJsonPreload::getInstance()->getTaskCount() > 0)
    director->stepFrame(kFrame);
}

}  // namespace

void busiestFramesHeadless(benchmark::State& state, BusyFrames busyFrames) {
  setUpGame();
  runHeadlessScene();
  engine::Director* director = engine::Director::getInstance();
  // The renderer and the frame callback are set after runHeadlessScene(), because that call resets
  // the director.
  director->setRenderer(&engine::Renderer::shared());
  size_t queued = 0;
  director->setFrameRenderer([&queued](engine::Scene*) {
    // The count is read before renderFrame() uses up the queue. Keeping the maximum means that
    // frames queuing 200, 350 and 300 commands report 350, whatever the quieter frames did.
    queued = std::max(queued, engine::Renderer::shared().getQueuedCommandCount());
    engine::Renderer::shared().renderFrame();
  });
  engine::installLayerColorDrawer();
  busyFrames(state);
  // Draw commands the frame queued: the drawing is really done, only not sent to GL.
  state.counters["queued_commands"] = static_cast<double>(queued);
  // The callback holds a reference to the local `queued`, so it must be taken off the director
  // before this function returns.
  director->setRenderer(nullptr);
  director->setFrameRenderer(nullptr);
}

void busiestFramesEGL(benchmark::State& state, BusyFrames busyFrames) {
  setUpGame();
  if (!setUpHeadlessGL()) {
    state.SkipWithError("no EGL on this machine");
    return;
  }
  engine::Director* director = engine::Director::getInstance();
  // setUpHeadlessGL() does its work once per process, so a repeated run gets its fresh start here:
  // an empty scene replaces what ran before, and one frame is stepped before the level is built.
  director->runWithScene(engine::Scene::create());
  director->stepFrame(kFrame);
  busyFrames(state);
}

void preloadOnColdCaches(benchmark::State& state, AsyncLoadSceneResource load) {
  setUpGame();
  runHeadlessScene();
  for (auto _ : state) {
    // Emptying the caches is kept out of the figure; the timed part runs from the request until
    // the last task is done.
    state.PauseTiming();
    clearLoadedResources();
    state.ResumeTiming();
    load();
    waitForPreload();
  }
}

void buildPreloaded(benchmark::State& state, AsyncLoadSceneResource load, CreateScene create) {
  setUpGame();
  runHeadlessScene();
  // One untimed preload serves all the iterations: the caches are not emptied between them, so the
  // loop times the building and not the loading.
  load();
  waitForPreload();
  for (auto _ : state) {
    engine::RefPtr<engine::Scene> scene = create(nullptr);
    // The level is expected as the scene's first child. A null scene, an empty one or a child of
    // another type all give null here, which ends the benchmark with an error.
    auto* level = scene != nullptr && !scene->getChildren().empty()
                      ? dynamic_cast<PBase*>(scene->getChildren().front().get())
                      : nullptr;
    if (level == nullptr || level->isUnplayable()) {
      state.SkipWithError("the level cannot be built");
      break;
    }
    state.PauseTiming();
    // Dropping the reference comes before the drain, so that the pool's release can be the last
    // one and the old level is gone before the next is built. Neither step is timed.
    scene = nullptr;
    engine::AutoreleasePool::current().drain();
    state.ResumeTiming();
  }
}

bool registerLoadingBenchmarks(const std::string& name, const std::string& figure,
                               AsyncLoadSceneResource load, CreateScene create) {
  // For "BathRoom" and "bath_room" the names are BM_BathRoomPreload and BM_BathRoomBuild, with the
  // figures bath_room_preload and bath_room_build. describeFigure() must get the same benchmark
  // names as the registration.
  const std::string preload = "BM_" + name + "Preload";
  const std::string build = "BM_" + name + "Build";
  benchmark::RegisterBenchmark(
      preload.c_str(), [load](benchmark::State& state) { preloadOnColdCaches(state, load); })
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime()
      ->Iterations(10);
  // The function pointers are captured by value because the benchmark runs after this function has
  // returned, when a reference to its parameters would dangle.
  benchmark::RegisterBenchmark(build.c_str(), [load, create](benchmark::State& state) {
    buildPreloaded(state, load, create);
  })->Unit(benchmark::kMillisecond);
  describeFigure(preload, figure + "_preload", "ms");
  describeFigure(build, figure + "_build", "ms");
  return true;
}

}  // namespace whelpwise::bench
