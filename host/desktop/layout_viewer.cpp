// The layout viewer (--layout FILE): one layout file of either version, centred in the design
// area, with its animation playing and its skeletons moving; in a window until it is closed,
// or headless for --frames frames (default 1) with the last one written to --screenshot.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "engine/audio/audio_engine.h"
#include "engine/base/autorelease_pool.h"
#include "engine/base/log.h"
#include "engine/platform/director.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/key_value_store.h"
#include "engine/platform/memory_key_value_store.h"
#include "engine/render/headless_gl_view.h"
#include "engine/render/image_file_writer.h"
#include "engine/render/screenshot.h"
#include "engine/scene/layer_color.h"
#include "engine/scene/scene.h"
#include "framework/layout/zr_layer_json.h"
#include "framework/layout/zr_layer_json_1x.h"
#include "framework/layout/zr_layer_json_2x.h"
#include "host/desktop/gl_view_chooser.h"
#include "host/desktop/layout_viewer.h"
#include "host/lifecycle/game_lifecycle.h"

namespace {

constexpr const char* kTitle = "Whelpwise layout viewer";
// The game's design resolution: layouts are drawn for it.
constexpr float kDesignWidth = 1363.0f;
constexpr float kDesignHeight = 768.0f;
// Seconds of layout time one headless step advances, and the interval at which the window loop
// paces its frames.
constexpr double kFrameSeconds = 1.0 / 60.0;

/// The animation names a layout offers, for the viewer's messages.
std::string animationNames(ZRLayerJson* layer) {
  // A version-1 layout lists its own names, while any other layout takes them from its action
  // timeline. With neither, or with an empty list, the result is "none", so the message always has
  // a word there.
  std::string names;
  auto add = [&names](const std::string& name) { names += (names.empty() ? "" : ", ") + name; };
  if (auto* v1 = dynamic_cast<ZRLayerJson1x*>(layer)) {
    for (const std::string& name : v1->getAnimationNames())
      add(name);
  } else if (ZRActionTimeline* timeline = layer->getActionTimeline()) {
    for (const auto& range : timeline->getAnimationInfos())
      add(range.name);
  }
  return names.empty() ? "none" : names;
}

// Asked before playAnimation so that a wrong name gives a message. A layout that is not version 1
// and has no timeline has no animations.
bool hasAnimation(ZRLayerJson* layer, const std::string& name) {
  if (auto* v1 = dynamic_cast<ZRLayerJson1x*>(layer)) return v1->getJsonAnimation(name) != nullptr;
  ZRActionTimeline* timeline = layer->getActionTimeline();
  return timeline != nullptr && timeline->isAnimationInfoExists(name);
}

// One run of the viewer, used once: run() picks the mode, sets up the folders, view and layout in
// that order, then hands over to one of two frame loops. The destructor undoes whatever was set
// up, so run() can return early at any step.
class LayoutViewer {
 public:
  explicit LayoutViewer(const PlayerOptions& options) : options_(options) {}
  ~LayoutViewer() { tearDown(); }
  LayoutViewer(const LayoutViewer&) = delete;
  LayoutViewer& operator=(const LayoutViewer&) = delete;

  int run();

 private:
  bool setSearchPaths();
  void createView();
  bool showLayout();
  int runHeadless();
  int runWindow();
  void tearDown();

  // Held by reference: the options must outlive the viewer.
  const PlayerOptions& options_;
  // Decided in run(), but createView may still turn it on when no window comes up, so the choice
  // of loop has to wait until after that call.
  bool headless_ = true;
  // What attachView answered; a headless screenshot is refused without it.
  bool canDraw_ = false;
  // The run as the player's: the clock, the view's drawing and the end (no application).
  std::unique_ptr<GameLifecycle> lifecycle_;
  engine::RefPtr<engine::View> view_;
  engine::RefPtr<ZRLayerJson> layer_;
  std::unique_ptr<engine::AutoreleasePool> pool_;
  // the exit code of a layout that cannot be shown: 2 for a file that is not there
  int exitCode_ = 1;
};

// Fails only when the folder given with --assets is missing, before any path is changed. That
// folder goes in ahead of the generated assets.
bool LayoutViewer::setSearchPaths() {
  engine::FileUtils& files = engine::FileUtils::shared();
  std::vector<std::string> paths;
  if (!options_.assetsDir.empty()) {
    if (!files.isDirectoryExist(options_.assetsDir)) {
      std::fprintf(stderr, "whelpwise: --assets %s: no such folder\n", options_.assetsDir.c_str());
      return false;
    }
    paths.push_back(options_.assetsDir);
  }
  paths.push_back(WHELPWISE_GENERATED_ASSETS_DIR);
  files.setSearchPaths(paths);
  files.setAssetRoot(WHELPWISE_SOURCE_ASSETS_DIR);
  return true;
}

// Tries a window or the headless view, then falls back to a plain view that draws nothing. The
// layout can thus still be loaded, placed and stepped without GL, and view_ is set in every case.
void LayoutViewer::createView() {
  engine::Size size{static_cast<float>(options_.width), static_cast<float>(options_.height)};
  engine::View* view = nullptr;
  if (!headless_) {
    bool fellBack = false;
    view = engine::createGLView(kTitle, size, &fellBack);
    // Both outcomes mean there is no window to poll, so run() must switch to the fixed step and
    // the headless loop.
    if (view == nullptr || fellBack) headless_ = true;
  } else {
    view = engine::HeadlessGLView::create(kTitle, size);
  }
  if (view == nullptr) {
    std::printf("whelpwise: no GL here (%s): the layout is built but not drawn\n",
                engine::HeadlessGLView::unavailableReason().c_str());
    view = engine::View::create(kTitle, size);
  }
  view->setDesignResolutionSize(kDesignWidth, kDesignHeight, engine::ResolutionPolicy::NoBorder);
  view_ = view;
}

// Finds and loads the file, puts it in a scene and starts its animation. On false, exitCode_ tells
// why: a file that is not found differs from one that cannot be read.
bool LayoutViewer::showLayout() {
  std::string file = options_.layoutPath;
  engine::FileUtils& files = engine::FileUtils::shared();
  // A file named from the working folder is shown too: its folder joins the asset folders last,
  // so the files it names still come from the asset search paths first.
  if (files.fullPathForFilename(file).empty()) {
    // The error code keeps the filesystem calls from throwing; on an error the path is simply not
    // taken. A folder is turned down too, since only a regular file counts.
    std::error_code ignored;
    std::filesystem::path local = std::filesystem::absolute(file, ignored);
    if (!ignored && std::filesystem::is_regular_file(local, ignored)) {
      files.addSearchPath(local.parent_path().string());
      file = local.string();
    }
  }
  // Looked up again because the step above may have replaced the name with an absolute path.
  if (files.fullPathForFilename(file).empty()) {
    std::fprintf(stderr,
                 "whelpwise: --layout %s: no such file (in the working folder or the assets)\n",
                 options_.layoutPath.c_str());
    exitCode_ = kPlayerUsageExitCode;
    return false;
  }
  layer_ = ZRLayerJson::create(file);
  if (!layer_) {
    std::fprintf(stderr, "whelpwise: --layout %s: not a layout file that can be read\n",
                 options_.layoutPath.c_str());
    exitCode_ = 1;
    return false;
  }
  engine::Director* director = engine::Director::getInstance();
  engine::Size visible = director->getVisibleSize();
  engine::Vec2 origin = director->getVisibleOrigin();
  engine::Scene* scene = engine::Scene::create();
  scene->addChild(engine::LayerColor::create({64, 64, 64, 255}), -1);
  // With the anchor in the middle and not ignored, the position below is the layout's centre. If
  // the anchor were ignored, the layout's corner would land there instead.
  layer_->setAnchorPoint({0.5f, 0.5f});
  layer_->setIgnoreAnchorPointForPosition(false);
  // The visible area need not start at 0: if it starts at x 169.5 and is 1024 wide, the centre is
  // 169.5 + 512 = 681.5, the middle of the 1363-wide design.
  layer_->setPosition(origin.x + visible.width / 2.0f, origin.y + visible.height / 2.0f);
  scene->addChild(layer_.get());
  director->runWithScene(scene);

  const char* version = dynamic_cast<ZRLayerJson1x*>(layer_.get()) != nullptr ? "1" : "2";
  std::printf("whelpwise: layout %s (version %s): %d named nodes; animations: %s\n",
              options_.layoutPath.c_str(), version, layer_->getSubNodeCount(),
              animationNames(layer_.get()).c_str());
  if (options_.animationName.empty()) {
    // Without a name every animation plays (a version-2 timeline from its first frame, looping).
    layer_->playAllAnimation(true, true, nullptr);
  } else if (!hasAnimation(layer_.get(), options_.animationName)) {
    // Not a failure: the layout is still shown, without an animation started, and the run goes on.
    std::fprintf(stderr, "whelpwise: --animation %s: the layout has no such animation\n",
                 options_.animationName.c_str());
  } else {
    // Version-2 ranges loop in the viewer; version-1 animations loop as the file says.
    layer_->playAnimation(options_.animationName, true, true, nullptr);
    std::printf("whelpwise: playing %s (%.2f s)\n", options_.animationName.c_str(),
                static_cast<double>(layer_->getAnimationDuration(options_.animationName)));
  }
  return true;
}

int LayoutViewer::runHeadless() {
  engine::Director* director = engine::Director::getInstance();
  // At least one frame is stepped, even for --frames 0, so there is something to capture. 90
  // frames make 1.50 s of layout time.
  const long frames = options_.frames ? std::max(*options_.frames, 1L) : 1L;
  for (long i = 0; i < frames; ++i)
    director->stepFrame(static_cast<float>(kFrameSeconds));
  std::printf("whelpwise: %ld frames, %.2f s of layout time\n", frames,
              static_cast<double>(frames) * kFrameSeconds);
  if (options_.screenshotPath.empty()) return 0;
  if (!canDraw_) {
    std::fprintf(stderr, "whelpwise: --screenshot %s: nothing is drawn here\n",
                 options_.screenshotPath.c_str());
    return 1;
  }
  if (!engine::saveScreenshot(options_.screenshotPath)) return 1;  // logged
  std::printf("whelpwise: screenshot %s\n", options_.screenshotPath.c_str());
  return 0;
}

// Runs until the window is closed or the frame count reaches 0. The exit code is 0 unless a
// requested screenshot fails.
int LayoutViewer::runWindow() {
  engine::Director* director = engine::Director::getInstance();
  using SteadyClock = std::chrono::steady_clock;
  // The cast drops the fraction of a clock tick; with a nanosecond clock the interval is
  // 16,666,666 ns.
  const auto interval = std::chrono::duration_cast<SteadyClock::duration>(
      std::chrono::duration<double>(kFrameSeconds));
  SteadyClock::time_point next = SteadyClock::now();
  // Without --frames the count stays at -1 and never ends the loop.
  long framesLeft = options_.frames ? *options_.frames : -1;
  int result = 0;
  bool screenshotAsked = false;
  while (!view_->windowShouldClose() && framesLeft != 0) {
    view_->pollEvents();
    // Asked before the last counted frame is drawn, so that frame is the one captured. It needs
    // --frames: at -1 the count never comes to 1.
    if (framesLeft == 1 && !options_.screenshotPath.empty() && !screenshotAsked) {
      screenshotAsked = true;
      // The callback writes to the local result by reference, so it must have run before this
      // function returns.
      engine::saveScreenshotOfNextFrame(options_.screenshotPath,
                                        [&result](bool ok, const std::string& path) {
                                          if (ok)
                                            std::printf("whelpwise: screenshot %s\n", path.c_str());
                                          if (!ok) result = 1;
                                        });
    }
    director->mainLoop();
    if (framesLeft > 0) --framesLeft;
    // Deadlines advance by a fixed interval, so a frame 5 ms late is made up by a shorter sleep.
    // After a stall of more than one interval, say 50 ms, the schedule restarts from now, which
    // avoids a burst of frames without pauses.
    next += interval;
    SteadyClock::time_point now = SteadyClock::now();
    if (next < now - interval) next = now;
    std::this_thread::sleep_until(next);
  }
  engine::ImageFileWriter::shared().finishAll();  // the screenshot's answer sets the result
  return result;
}

// The lifecycle comes first because createView's outcome may change its clock, and the pool exists
// before the view and the layout are created.
int LayoutViewer::run() {
  headless_ = options_.headless || !engine::hasDisplay();
  lifecycle_ = std::make_unique<GameLifecycle>(
      "whelpwise", headless_ ? GameLifecycle::Timing::FixedStep : GameLifecycle::Timing::RealTime);
  if (!setSearchPaths()) return kPlayerUsageExitCode;
  engine::KeyValueStore::install(std::make_unique<engine::MemoryKeyValueStore>());
  pool_ = std::make_unique<engine::AutoreleasePool>();
  createView();
  // The window could not be opened after all: the virtual clock, as headless.
  if (headless_) lifecycle_->useFixedStep();
  canDraw_ = lifecycle_->attachView(view_.get());
  engine::AudioEngine::useSilentBackend();
  if (!showLayout()) return exitCode_;
  return headless_ ? runHeadless() : runWindow();
}

// The order matters: the layout is let go before the lifecycle ends, then the view, the pool and
// the lifecycle itself. Left to the members' own destruction, the pool would go first. The check
// covers a viewer whose run() was never called.
void LayoutViewer::tearDown() {
  layer_ = nullptr;
  if (lifecycle_) lifecycle_->end();
  view_ = nullptr;
  pool_.reset();
  lifecycle_.reset();
}

}  // namespace

// The viewer is torn down as this returns, after the exit code has been worked out.
int runLayoutViewer(const PlayerOptions& options) {
  LayoutViewer viewer(options);
  return viewer.run();
}
