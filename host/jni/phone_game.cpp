// The phone's calls checked against the game's state and thread, then run through the hosts'
// GameLifecycle.
#include "host/jni/phone_game.h"

#include <algorithm>
#include <string>

#include "engine/base/log.h"
#include "engine/events/event.h"
#include "engine/platform/director.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/language.h"
#include "framework/utils/zr_utils.h"
#include "game/app/application_factory.h"
#include "host/jni/host_surface_view.h"
#include "host/jni/jni_bridge_host.h"

namespace {

// Steps one game through its states for the JNI calls. create goes from None through Creating to
// Created, surfaceCreated through Starting to Running, and destroy, or a create or launch that
// fails, through Ending back to None, after which a new game can be created. Calls other than
// create ask admit first, which checks state and thread, and then work on lifecycle_, view_ or
// offscreen_. mutex_ covers state_ and gameThread_; the work itself runs outside it, and the
// in-between states turn away calls that arrive meanwhile.
constexpr const char* kHost = "whelpwise_jni";
/// The largest surface side the game accepts, pixels.
constexpr int kLargestSide = 16384;

bool isDrawableSize(int width, int height) {
  return width > 0 && height > 0 && width <= kLargestSide && height <= kLargestSide;
}

// "/data/game//" becomes "/data/game"; a lone "/" stays, since the root has no shorter name, and
// an empty path stays empty.
std::string withoutFinalSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/')
    path.pop_back();
  return path;
}

}  // namespace

PhoneGame& PhoneGame::shared() {
  // Lives for the process, as the loaded library does.
  static PhoneGame* game = new PhoneGame;
  return *game;
}

// The log key joins call and reason, so a drawFrame refused on every frame writes one line, while
// a different reason still gets its own. Must not lock mutex_: admit and create call this while
// holding it.
void PhoneGame::refuse(const char* call, const char* reason) {
  engine::logWarningOnce(std::string("phone:") + call + ":" + reason, "%s: %s: %s; ignored", kHost,
                         call, reason);
}

bool PhoneGame::admit(const char* call, std::initializer_list<State> wanted) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Before surfaceCreated there is no game thread, so a call in Created may come from any thread.
  // In Starting and Running the thread is checked before the state, so a wrong thread is reported
  // as such whatever states the call wanted.
  const bool hasSurface = state_ == State::Starting || state_ == State::Running;
  if (hasSurface && std::this_thread::get_id() != gameThread_) {
    refuse(call,
           "called from a thread that is not the game thread (the one that called "
           "surfaceCreated)");
    return false;
  }
  if (std::find(wanted.begin(), wanted.end(), state_) != wanted.end()) return true;
  switch (state_) {
    case State::None:
      refuse(call, "there is no game (create makes it; destroy has ended it)");
      break;
    case State::Created:
      refuse(call, "the game has no surface yet (surfaceCreated gives it one)");
      break;
    case State::Running:
      refuse(call, "the game has its surface already");
      break;
    case State::Creating:
    case State::Starting:
    case State::Ending:
      refuse(call, "the game is being made, started or ended by another call");
      break;
  }
  return false;
}

void PhoneGame::moveTo(State state) {
  std::lock_guard<std::mutex> lock(mutex_);
  state_ = state;
  // The caller of surfaceCreated becomes the game thread; clearing it at None lets the next game
  // start on a different one.
  if (state == State::Starting) gameThread_ = std::this_thread::get_id();
  if (state == State::None) gameThread_ = {};
}

std::optional<engine::GLContextAttrs> PhoneGame::create(const Settings& settings) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (state_ != State::None) {
      refuse("create", state_ == State::Running || state_ == State::Created
                           ? "the game exists already"
                           : "the game is being made, started or ended by another call");
      return std::nullopt;
    }
    // Claims the game under the lock, which is then released: a second create is refused at once
    // instead of waiting or replacing lifecycle_.
    state_ = State::Creating;
  }
  lifecycle_ = std::make_unique<GameLifecycle>(kHost, GameLifecycle::Timing::RealTime);
  engine::FileUtils& files = engine::FileUtils::shared();
  std::string dataFolder = withoutFinalSlash(settings.dataFolder);
  if (!dataFolder.empty()) {
    if (!files.createDirectory(dataFolder))
      engine::logWarning("%s: data folder %s: cannot be created", kHost, dataFolder.c_str());
    files.setWritablePath(dataFolder + "/");
  } else {
    dataFolder = withoutFinalSlash(files.getWritablePath());
  }
  for (const std::string& folder : settings.assetFolders) {
    if (!files.isDirectoryExist(folder))
      engine::logWarning("%s: asset folder %s: no such folder", kHost, folder.c_str());
  }
  files.setSearchPaths(settings.assetFolders);
  files.setAssetRoot("");
  // Remembered so that endGame removes the override only if this create set one.
  languageSet_ = !settings.locale.empty();
  if (languageSet_) engine::setLanguageOverride(engine::languageFromLocale(settings.locale));
  lifecycle_->openStore(dataFolder);
  ZRUtils::setBridgeHost(std::make_shared<JniBridgeHost>());
  ZRUtils::randomize();
  if (!lifecycle_->adoptApplication(createWhelpwiseApplication())) {
    engine::logError("%s: create: there is no application to run", kHost);
    endGame();
    return std::nullopt;
  }
  engine::GLContextAttrs attrs = lifecycle_->askContextAttributes();
  moveTo(State::Created);
  return attrs;
}

bool PhoneGame::surfaceCreated(int width, int height) {
  // The refusals before Starting leave the game Created, so the host can call again with a usable
  // size and context. After that, a failed launch ends the game and the host has to begin with
  // create again.
  if (!admit("surfaceCreated", {State::Created})) return false;
  if (!isDrawableSize(width, height)) {
    refuse("surfaceCreated", "the surface has no size the game can draw into");
    return false;
  }
  if (!HostSurfaceView::isContextCurrent()) {
    refuse("surfaceCreated", "no GL context is current on the calling thread");
    return false;
  }
  moveTo(State::Starting);
  const engine::Size size{static_cast<float>(width), static_cast<float>(height)};
  // An off-screen view from makeOffscreenContextCurrent is used whenever there is one, and then a
  // fixed step is asked for in place of the RealTime timing chosen in create.
  if (offscreen_) {
    offscreen_->setFrameSize(size);
    view_ = offscreen_.get();
    lifecycle_->useFixedStep();
  } else {
    view_ = HostSurfaceView::create(size);
  }
  if (!lifecycle_->attachView(view_.get()))
    engine::logError("%s: surfaceCreated: drawing cannot be set up; the game runs undrawn", kHost);
  lifecycle_->startSound();
  if (!lifecycle_->launch()) {
    engine::logError("%s: surfaceCreated: the application did not finish launching", kHost);
    endGame();
    return false;
  }
  moveTo(State::Running);
  return true;
}

bool PhoneGame::surfaceChanged(int width, int height) {
  if (!admit("surfaceChanged", {State::Running})) return false;
  if (!isDrawableSize(width, height)) {
    refuse("surfaceChanged", "the surface has no size the game can draw into");
    return false;
  }
  view_->setFrameSize({static_cast<float>(width), static_cast<float>(height)});
  return true;
}

bool PhoneGame::drawFrame() {
  if (!admit("drawFrame", {State::Running})) return false;
  lifecycle_->frame();
  // The frame in which the director ends has already run; false tells the host to stop. state_
  // stays Running, so destroy is still needed.
  return !engine::Director::getInstance()->isEnded();
}

bool PhoneGame::touches(TouchPhase phase, int count, const intptr_t ids[], const float xs[],
                        const float ys[]) {
  if (!admit("touches", {State::Running})) return false;
  // An event without fingers is accepted but not passed on, and the pointers, which may be null
  // for empty vectors, are not read.
  if (count <= 0) return true;
  switch (phase) {
    case TouchPhase::Began:
      view_->handleTouchesBegin(count, ids, xs, ys);
      break;
    case TouchPhase::Moved:
      view_->handleTouchesMove(count, ids, xs, ys);
      break;
    case TouchPhase::Ended:
      view_->handleTouchesEnd(count, ids, xs, ys);
      break;
    case TouchPhase::Cancelled:
      view_->handleTouchesCancel(count, ids, xs, ys);
      break;
  }
  return true;
}

bool PhoneGame::key(int keyCode, bool pressed) {
  if (!admit("key", {State::Running})) return false;
  engine::KeyCode code;
  if (keyCode == kBackKeyCode) {
    code = engine::KeyCode::Back;
  } else if (keyCode == kMenuKeyCode) {
    code = engine::KeyCode::Menu;
  } else {
    return false;  // the host's own key
  }
  view_->handleKey(code, pressed);
  return true;
}

bool PhoneGame::pause() {
  if (!admit("pause", {State::Running})) return false;
  // Pausing is not a State: state_ stays Running, so frames, touches, keys and destroy still pass
  // admit while lifecycle_ is in the background.
  if (lifecycle_->isInBackground()) {
    refuse("pause", "the game is paused already");
    return false;
  }
  return lifecycle_->enterBackground();
}

bool PhoneGame::resume() {
  if (!admit("resume", {State::Running})) return false;
  if (!lifecycle_->isInBackground()) {
    refuse("resume", "the game is not paused");
    return false;
  }
  return lifecycle_->enterForeground();
}

bool PhoneGame::destroy() {
  if (!admit("destroy", {State::Created, State::Running})) return false;
  endGame();
  return true;
}

void PhoneGame::endGame() {
  // Ending comes first so that calls arriving from now on are refused. lifecycle_ goes before the
  // views because attachView gave it view_ as a bare pointer. After a failed create there is no
  // view_ yet, and this still runs through.
  moveTo(State::Ending);
  if (lifecycle_) lifecycle_->end();
  lifecycle_.reset();
  view_ = nullptr;
  offscreen_ = nullptr;
  if (languageSet_) engine::setLanguageOverride(std::nullopt);
  languageSet_ = false;
  moveTo(State::None);
}

bool PhoneGame::makeOffscreenContextCurrent() {
  // None is allowed, so the context can exist before create, which leaves offscreen_ alone. For
  // the game to draw into it, it must be made before surfaceCreated; endGame drops it, so a later
  // game needs a new one.
  if (!admit("makeOffscreenContextCurrent", {State::None, State::Created, State::Running}))
    return false;
  if (offscreen_) {
    offscreen_->makeCurrent();
    return true;
  }
  // Sized by surfaceCreated; until then a pixel is enough to hold the context.
  offscreen_ = engine::HeadlessGLView::create("whelpwise_jni offscreen", {1.0f, 1.0f});
  return offscreen_ != nullptr;
}

engine::RefPtr<engine::Image> PhoneGame::readOffscreenFrame() {
  if (!admit("readOffscreenFrame", {State::Running})) return nullptr;
  // Having offscreen_ is not enough: it can be made while the game already runs on a
  // HostSurfaceView, and view_ still points to that one.
  if (!offscreen_ || view_.get() != offscreen_.get()) {
    refuse("readOffscreenFrame", "the game does not draw into an off-screen surface");
    return nullptr;
  }
  return offscreen_->readPixels();
}
