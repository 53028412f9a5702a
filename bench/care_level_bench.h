// What the care levels' benchmarks share: the game set up once per process without a device
// (the pack on the search path, a host that reaches nothing, silent sound, an in-memory store,
// a dog, no introductions), a finger, frames stepped headless with the draw commands queued
// (the game thread's whole work) and the preload waited for.
#pragma once

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "app/game_data_manager.h"
#include "engine/audio/audio_engine.h"
#include "engine/base/log.h"
#include "engine/platform/director.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/key_value_store.h"
#include "engine/platform/memory_key_value_store.h"
#include "engine/platform/view.h"
#include "engine/render/render_setup.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"
#include "framework/layout/zr_layer_json_preload.h"
#include "framework/skeleton/zr_skeleton_data_cache.h"
#include "framework/utils/bridge_host.h"
#include "framework/utils/zr_utils.h"
#include "game/p122_prepare.h"

namespace whelpwise::bench {

inline constexpr float kLevelFrame = 1.0f / 60.0f;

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

/// Once per process: the pack, a silent host and sound, an in-memory store, the dog `dog` and
/// no introduction; only error lines are printed.
inline void setUpCareLevels(const char* dog) {
  static bool done = [dog] {
    engine::setLogSink([](engine::LogLevel level, std::string_view tag, std::string_view message) {
      if (level >= engine::LogLevel::Error)
        std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(tag.size()), tag.data(),
                     static_cast<int>(message.size()), message.data());
    });
    engine::FileUtils::shared().addSearchPath(WHELPWISE_GENERATED_ASSETS_DIR "/");
    engine::FileUtils::shared().addSearchPath(WHELPWISE_ASSETS_DIR "/");
    engine::KeyValueStore::install(std::make_unique<engine::MemoryKeyValueStore>());
    engine::AudioEngine::useSilentBackend();
    ZRUtils::setBridgeHost(std::make_shared<SilentHost>());
    ZRUtils::start();
    GameDataManager::getInstance()->setCurrentDogName(dog);
    P122_Prepare::m_messages = {{"P000", "no introduction"}};
    return true;
  }();
  (void)done;
}

/// Finger 0 pressed (phase 0), moved (1) or lifted (2) at a design point.
inline void touch(int phase, engine::Vec2 at) {
  engine::View* view = engine::Director::getInstance()->getView();
  intptr_t id = 0;
  engine::Vec2 frame = view->designToFrame(at);
  if (phase == 0) {
    view->handleTouchesBegin(1, &id, &frame.x, &frame.y);
  } else if (phase == 1) {
    view->handleTouchesMove(1, &id, &frame.x, &frame.y);
  } else {
    view->handleTouchesEnd(1, &id, &frame.x, &frame.y);
  }
}

/// Frames from now on are visited and their draw commands queued and dropped (no GL): the game
/// thread's whole frame. The largest count of commands a frame queued goes to `queued`.
inline void queueDrawingHeadless(size_t* queued) {
  engine::Director* director = engine::Director::getInstance();
  director->setRenderer(&engine::Renderer::shared());
  director->setFrameRenderer([queued](engine::Scene*) {
    *queued = std::max(*queued, engine::Renderer::shared().getQueuedCommandCount());
    engine::Renderer::shared().renderFrame();
  });
  engine::installLayerColorDrawer();
}

inline void stopQueueingDrawing() {
  engine::Director* director = engine::Director::getInstance();
  director->setRenderer(nullptr);
  director->setFrameRenderer(nullptr);
}

/// Empties the caches a scene change empties, so a preload starts cold.
inline void emptyCaches() {
  ZRSkeletonDataCache::getInstance()->removeAllSkeletonData();
  engine::TextureCache::shared().removeAllTextures();
  engine::FileUtils::shared().purgeCachedEntries();
}

/// Steps frames until every request of the layout preloader is done.
inline void waitForPreload() {
  engine::Director* director = engine::Director::getInstance();
  while (ZRLayerJsonPreload::getInstance()->getTaskCount() > 0)
    director->stepFrame(kLevelFrame);
}

}  // namespace whelpwise::bench
