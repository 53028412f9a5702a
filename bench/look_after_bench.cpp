// The look-after level's figures: its busiest frame (the lens dragged over the dog, so that the
// magnifier draws the room and the dog again into its render texture each frame, with the bug
// spots' particles, the dog's animation and her bone-bound anchors), update and drawing,
// headless (the game thread's work up to the queued draw commands) and with EGL (drawn too);
// its background preload on cold caches, as the loading scene waits for it; and building it
// once that preload is done.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "app/common.h"
#include "app/game_data_manager.h"
#include "bench/bench_setup.h"
#include "bench/figures.h"
#include "engine/audio/audio_engine.h"
#include "engine/base/autorelease_pool.h"
#include "engine/base/log.h"
#include "engine/platform/director.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/key_value_store.h"
#include "engine/platform/memory_key_value_store.h"
#include "engine/platform/view.h"
#include "engine/render/render_setup.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/scene.h"
#include "framework/layout/zr_layer_json_preload.h"
#include "framework/skeleton/zr_skeleton_data_cache.h"
#include "framework/utils/bridge_host.h"
#include "framework/utils/zr_utils.h"
#include "game/levels/look_after/p001_look_after.h"
#include "game/p122_prepare.h"

namespace {

using namespace engine;

constexpr float kFrame = 1.0f / 60.0f;

/// A host that reaches nothing: every request is dropped, as on a desktop without services.
class SilentHost final : public BridgeHost {
 public:
  bool callVoid(int, const std::string&) override { return true; }
  bool callVoidCallback(int, int, const std::string&) override { return true; }
  std::optional<std::string> callRetString(int action, const std::string&) override {
    if (action == ZRActionBannerSize) return std::string("{1363,90}");
    return std::string();
  }
};

/// Once per process: the pack on the search path, a silent host and sound, an in-memory store,
/// a dog, and no introduction.
void setUpGame() {
  static bool done = [] {
    setLogSink([](LogLevel level, std::string_view tag, std::string_view message) {
      if (level >= LogLevel::Error)
        std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(tag.size()), tag.data(),
                     static_cast<int>(message.size()), message.data());
    });
    FileUtils::shared().addSearchPath(WHELPWISE_GENERATED_ASSETS_DIR "/");
    FileUtils::shared().addSearchPath(WHELPWISE_ASSETS_DIR "/");
    KeyValueStore::install(std::make_unique<MemoryKeyValueStore>());
    AudioEngine::useSilentBackend();
    ZRUtils::setBridgeHost(std::make_shared<SilentHost>());
    ZRUtils::start();
    GameDataManager::getInstance()->setCurrentDogName("Bruce");
    P122_Prepare::m_messages = {{"P000", "no introduction"}};
    return true;
  }();
  (void)done;
}

void touch(int phase, Vec2 at) {
  View* view = Director::getInstance()->getView();
  intptr_t id = 0;
  Vec2 frame = view->designToFrame(at);
  switch (phase) {
    case 0:
      view->handleTouchesBegin(1, &id, &frame.x, &frame.y);
      break;
    case 1:
      view->handleTouchesMove(1, &id, &frame.x, &frame.y);
      break;
    default:
      view->handleTouchesEnd(1, &id, &frame.x, &frame.y);
      break;
  }
}

/// The level running with its lens held near a bug spot (the magnifier on, no dialog).
/// Returns the finger's place.
Vec2 holdTheLens(P001_LookAfter** out) {
  Director* director = Director::getInstance();
  Scene* scene = P001_LookAfter::createScene(nullptr);
  auto* level = dynamic_cast<P001_LookAfter*>(scene->getChildren().front().get());
  director->replaceScene(scene);
  for (int i = 0; i < 30; ++i)
    director->stepFrame(kFrame);
  ZRSprite* lens = level->getTool(P001_LookAfter::kTagLens);
  ZRSprite* spot = level->getBugSpots().anchors().front().get();
  Vec2 finger = PBase::getWorldPosition(lens);
  touch(0, finger);
  for (int i = 0; i < 10; ++i)
    director->stepFrame(kFrame);
  const Vec2 grip = PBase::getWorldPosition(lens) - finger;
  for (int i = 0; i < 12; ++i) {
    const Vec2 target = PBase::getWorldPosition(spot) + Vec2{30.0f, -30.0f} - grip;
    finger = finger + (target - finger) * 0.5f;
    touch(1, finger);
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
    touch(1, finger);
    director->stepFrame(kFrame);
  }
  touch(2, finger);
  director->stepFrame(kFrame);
  AutoreleasePool::current().drain();
}

void BM_LookAfterBusiestFrameHeadless(benchmark::State& state) {
  setUpGame();
  whelpwise::bench::runHeadlessScene();
  // Without GL the renderer still takes every draw command; the frame renderer then drops them.
  Director* director = Director::getInstance();
  director->setRenderer(&Renderer::shared());
  size_t queued = 0;
  director->setFrameRenderer([&queued](Scene*) {
    queued = std::max(queued, Renderer::shared().getQueuedCommandCount());
    Renderer::shared().renderFrame();
  });
  installLayerColorDrawer();
  busyFrames(state);
  // Draw commands the frame queued: the drawing is really done, only not sent to GL.
  state.counters["queued_commands"] = static_cast<double>(queued);
  director->setRenderer(nullptr);
  director->setFrameRenderer(nullptr);
}
BENCHMARK(BM_LookAfterBusiestFrameHeadless)->Unit(benchmark::kMillisecond);
const bool kHeadlessFigure = whelpwise::bench::describeFigure(
    "BM_LookAfterBusiestFrameHeadless", "look_after_busiest_frame_update_and_queue", "ms/frame");

void BM_LookAfterBusiestFrameEGL(benchmark::State& state) {
  setUpGame();
  if (!whelpwise::bench::setUpHeadlessGL()) {
    state.SkipWithError("no EGL on this machine");
    return;
  }
  Director* director = Director::getInstance();
  director->runWithScene(Scene::create());
  director->stepFrame(kFrame);
  busyFrames(state);
}
BENCHMARK(BM_LookAfterBusiestFrameEGL)->Unit(benchmark::kMillisecond);
const bool kEglFigure = whelpwise::bench::describeFigure(
    "BM_LookAfterBusiestFrameEGL", "look_after_busiest_frame_drawn_egl", "ms/frame");

/// The background loading the loading scene waits for, on caches emptied before each run.
void BM_LookAfterPreload(benchmark::State& state) {
  setUpGame();
  whelpwise::bench::runHeadlessScene();
  Director* director = Director::getInstance();
  ZRLayerJsonPreload* preload = ZRLayerJsonPreload::getInstance();
  for (auto _ : state) {
    state.PauseTiming();
    ZRSkeletonDataCache::getInstance()->removeAllSkeletonData();
    TextureCache::shared().removeAllTextures();
    FileUtils::shared().purgeCachedEntries();
    state.ResumeTiming();
    P001_LookAfter::asyncLoadSceneResource();
    while (preload->getTaskCount() > 0)
      director->stepFrame(kFrame);
  }
}
BENCHMARK(BM_LookAfterPreload)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
const bool kPreloadFigure =
    whelpwise::bench::describeFigure("BM_LookAfterPreload", "look_after_preload", "ms");

/// Building the level once its preload is done (what the loading scene does next).
void BM_LookAfterBuild(benchmark::State& state) {
  setUpGame();
  whelpwise::bench::runHeadlessScene();
  Director* director = Director::getInstance();
  P001_LookAfter::asyncLoadSceneResource();
  while (ZRLayerJsonPreload::getInstance()->getTaskCount() > 0)
    director->stepFrame(kFrame);
  for (auto _ : state) {
    RefPtr<Scene> scene = P001_LookAfter::createScene(nullptr);
    auto* level = dynamic_cast<P001_LookAfter*>(scene->getChildren().front().get());
    if (level == nullptr || level->isUnplayable()) {
      state.SkipWithError("the level cannot be built");
      break;
    }
    state.PauseTiming();
    scene = nullptr;
    AutoreleasePool::current().drain();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LookAfterBuild)->Unit(benchmark::kMillisecond);
const bool kBuildFigure =
    whelpwise::bench::describeFigure("BM_LookAfterBuild", "look_after_build", "ms");

}  // namespace
