// The game scenes' benchmark set-up.
#include "bench/bench_game_setup.h"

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
#include "engine/render/texture_cache.h"
#include "framework/skeleton/zr_skeleton_data_cache.h"
#include "framework/utils/bridge_host.h"
#include "framework/utils/zr_utils.h"
#include "game/p122_prepare.h"

namespace whelpwise::bench {

namespace {

/// A host that reaches nothing: every request is dropped, as on a desktop without services.
class SilentHost final : public BridgeHost {
 public:
  bool callVoid(int, const std::string&) override { return true; }
  bool callVoidCallback(int, int, const std::string&) override { return true; }
  // Apart from the banner's size, the answer is an empty string and not an empty optional, so a
  // caller sees a reply with no content.
  std::optional<std::string> callRetString(int action, const std::string&) override {
    if (action == ZRActionBannerSize) return std::string("{1363,90}");
    return std::string();
  }
};

}  // namespace

void setUpGame() {
  // The initialiser of a static local runs on the first call alone, so every benchmark may call
  // setUpGame() first. What it installs, the in-memory store included, is then shared by the later
  // benchmarks of the process.
  static const bool done = [] {
    // A string_view need not end in a null character, so the lengths are passed through "%.*s",
    // which takes them as int.
    engine::setLogSink([](engine::LogLevel level, std::string_view tag, std::string_view message) {
      if (level >= engine::LogLevel::Error)
        std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(tag.size()), tag.data(),
                     static_cast<int>(message.size()), message.data());
    });
    engine::FileUtils::shared().addSearchPath(WHELPWISE_GENERATED_ASSETS_DIR "/");
    engine::FileUtils::shared().addSearchPath(WHELPWISE_ASSETS_DIR "/");
    // The store, the silent sound and the host go in before ZRUtils::start() and the choice of
    // dog, so that whatever those calls reach through them is already the benchmark's own.
    engine::KeyValueStore::install(std::make_unique<engine::MemoryKeyValueStore>());
    engine::AudioEngine::useSilentBackend();
    ZRUtils::setBridgeHost(std::make_shared<SilentHost>());
    ZRUtils::start();
    GameDataManager::getInstance()->setCurrentDogName("Bruce");
    P122_Prepare::m_messages = {{"P000", "no introduction"}};
    return true;
  }();
  (void)done;
}

// The director must already have a view, as the pointer is used unchecked. The id is 0 in each
// phase, so a Down, its Moves and its Up belong to one finger, and a Down should be followed by an
// Up before the next Down.
void touchView(TouchPhase phase, engine::Vec2 at) {
  engine::View* view = engine::Director::getInstance()->getView();
  intptr_t id = 0;
  engine::Vec2 frame = view->designToFrame(at);
  switch (phase) {
    case TouchPhase::Down:
      view->handleTouchesBegin(1, &id, &frame.x, &frame.y);
      break;
    case TouchPhase::Move:
      view->handleTouchesMove(1, &id, &frame.x, &frame.y);
      break;
    case TouchPhase::Up:
      view->handleTouchesEnd(1, &id, &frame.x, &frame.y);
      break;
  }
}

// All three are emptied together, since whatever stayed in one could be reused by the next preload
// and shorten its time.
void clearLoadedResources() {
  ZRSkeletonDataCache::getInstance()->removeAllSkeletonData();
  engine::TextureCache::shared().removeAllTextures();
  engine::FileUtils::shared().purgeCachedEntries();
}

}  // namespace whelpwise::bench
