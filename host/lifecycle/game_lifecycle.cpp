// The run of the application: from its making to the end that undoes everything it set up.
#include "host/lifecycle/game_lifecycle.h"

#include <chrono>

#include "engine/audio/audio_engine.h"
#include "engine/base/background_work.h"
#include "engine/base/log.h"
#include "engine/platform/director.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/key_value_store.h"
#include "engine/platform/memory_key_value_store.h"
#include "engine/platform/sqlite_key_value_store.h"
#include "engine/render/font_atlas_cache.h"
#include "engine/render/image_file_writer.h"
#include "engine/render/render_setup.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/render/texture_cache.h"
#include "engine/scheduler/scheduler.h"
#include "framework/layout/zr_layer_json_preload.h"
#include "framework/skeleton/zr_skeleton_data_cache.h"
#include "framework/utils/zr_utils.h"

namespace {
/// How long a fixed-step frame waits for the loaders' workers.
constexpr std::chrono::milliseconds kBackgroundWorkLimit{30000};
}  // namespace

GameLifecycle::GameLifecycle(std::string hostName, Timing timing)
    : hostName_(std::move(hostName)), timing_(Timing::RealTime) {
  if (timing == Timing::FixedStep) useFixedStep();
}

GameLifecycle::~GameLifecycle() {
  end();
}

void GameLifecycle::useFixedStep() {
  if (clock_) return;
  timing_ = Timing::FixedStep;
  clock_ = std::make_unique<engine::VirtualClock>();
  engine::Clock::setCurrent(clock_.get());
}

void GameLifecycle::openStore(const std::string& dataDir) {
  const std::string path = dataDir + "/" + kStoreFileName;
  std::unique_ptr<engine::SqliteKeyValueStore> store = engine::SqliteKeyValueStore::open(path);
  if (store) {
    engine::KeyValueStore::install(std::move(store));
    return;
  }
  engine::logWarning("%s: store %s: cannot be opened; progress is kept for this run only",
                     hostName_.c_str(), path.c_str());
  engine::KeyValueStore::install(std::make_unique<engine::MemoryKeyValueStore>());
}

bool GameLifecycle::adoptApplication(std::unique_ptr<engine::Application> app) {
  app_ = std::move(app);
  return app_ != nullptr;
}

engine::GLContextAttrs GameLifecycle::askContextAttributes() {
  if (app_) app_->initGLContextAttrs();
  engine::GLContextAttrs attrs = engine::Application::getGLContextAttrs();
  if (attrs.redBits > 8 || attrs.greenBits > 8 || attrs.blueBits > 8 || attrs.alphaBits > 8 ||
      attrs.depthBits > 24 || attrs.stencilBits > 8)
    engine::logWarning("%s: the game asks for more than RGBA 8, depth 24, stencil 8",
                       hostName_.c_str());
  return attrs;
}

bool GameLifecycle::attachView(engine::View* view) {
  view_ = view;
  engine::Director* director = engine::Director::getInstance();
  director->setView(view);
  return view != nullptr && view->isOpenGLReady() && engine::setUpRendering(director);
}

bool GameLifecycle::startSound() {
  if (timing_ == Timing::FixedStep) {
    engine::AudioEngine::useSilentBackend();
    return false;
  }
  return engine::AudioEngine::lazyInit();
}

bool GameLifecycle::launch() {
  if (!app_ || !app_->applicationDidFinishLaunching()) return false;
  launched_ = true;
  return true;
}

void GameLifecycle::frame() {
  engine::Director* director = engine::Director::getInstance();
  if (timing_ == Timing::RealTime) {
    director->mainLoop();
    return;
  }
  // Game time waits for the loaders' workers, so a run sees the same frames on any machine.
  if (!workersStuck_ && !engine::BackgroundWork::waitUntilIdle(kBackgroundWorkLimit)) {
    workersStuck_ = true;
    engine::logError("%s: %s %d", hostName_.c_str(),
                     "background jobs still running after 30 s; no longer waiting for them:",
                     engine::BackgroundWork::inFlight());
  }
  // A stopped loop draws nothing, but time still passes while the game is away.
  bool animating = director->isAnimating();
  director->stepFrame(static_cast<float>(kFixedStepSeconds));
  if (!animating) clock_->advanceSeconds(kFixedStepSeconds);
}

bool GameLifecycle::enterBackground() {
  if (!launched_) {
    engine::logWarning("%s: background: the game has not been launched", hostName_.c_str());
    return false;
  }
  if (inBackground_) {
    engine::logWarning("%s: background: the game is already in the background", hostName_.c_str());
    return false;
  }
  inBackground_ = true;
  if (view_) view_->cancelAllTouches();
  app_->applicationDidEnterBackground();
  return true;
}

bool GameLifecycle::enterForeground() {
  if (!inBackground_) {
    engine::logWarning("%s: foreground: the game is not in the background", hostName_.c_str());
    return false;
  }
  inBackground_ = false;
  app_->applicationWillEnterForeground();
  return true;
}

void GameLifecycle::end() {
  if (ended_) return;
  ended_ = true;
  engine::Director* director = engine::Director::getInstance();
  if (launched_) engine::KeyValueStore::shared().flush();
  // The scene leaves and the view closes at the next frame after end().
  director->end();
  director->stepFrame(0.0f);
  // No thread of the game outlives the run (the next run's first load starts them again), and
  // what the loaders and the host handed to the game thread is delivered now, while the
  // application is there, not into the next run.
  if (ZRLayerJsonPreload* preload = ZRLayerJsonPreload::peekInstance()) preload->stopWorkers();
  engine::TextureCache::shared().stopWorkers();
  engine::ImageFileWriter::shared().stop();  // every picture asked for is written first
  engine::Scheduler::shared().runGameThreadQueue();
  // Timers and listeners may point into the application: they go before it does.
  director->reset();
  // The run's pictures, glyphs, skeletons, buffers and programs are objects of the host's GL
  // context, which goes with the run (a phone's next surface has a context of its own): the
  // caches let them go, so that a next run in this process makes its own.
  engine::SpriteFrameCache::shared().removeSpriteFrames();
  ZRSkeletonDataCache::getInstance()->removeAllSkeletonData();
  engine::FontAtlasCache::shared().removeAllAtlases();
  engine::TextureCache::shared().removeAllTextures();
  engine::Renderer::shared().releaseGL();
  engine::tearDownRendering(director);
  director->setView(nullptr);
  view_ = nullptr;
  app_.reset();
  ZRUtils::setBridgeHost(nullptr);
  // A later run in this process starts as a new process would: no click records, random
  // numbers or pending host answers of this one.
  ZRUtils::resetState();
  engine::AudioEngine::end();
  engine::KeyValueStore::install(nullptr);
  engine::Clock::setCurrent(nullptr);
  clock_.reset();
  engine::FileUtils::resetShared();
}
