// The frame loop and scene switching.
#include "engine/platform/director.h"

#include <algorithm>
#include <chrono>

#include "engine/base/autorelease_pool.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/events/event_dispatcher.h"
#include "engine/platform/transition_scene.h"
#include "engine/scene/action_manager.h"
#include "engine/scene/window_metrics.h"
#include "engine/scheduler/scheduler.h"

namespace engine {

namespace {
// Longest frame the loop accepts from a real clock; a longer pause (a
// debugger, a slow load) would otherwise make every action jump.
constexpr float kMaxRealDeltaSeconds = 0.2f;

// Called by the constructor and again by reset(), because unscheduleAll() there drops this entry
// along with the rest and actions would stop advancing.
void scheduleActionManager() {
  Scheduler::shared().scheduleUpdate(&ActionManager::shared(), Scheduler::kPrioritySystem, false,
                                     [](float dt) { ActionManager::shared().update(dt); });
}

// Reads the monotonic clock, so a change of the system time can't bend a frame's delta. The epoch
// is arbitrary: only differences between two readings mean anything.
double steadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

Director* Director::getInstance() {
  // Lives for the process: scenes may still be released during static destruction.
  static Director* director = new Director;
  return director;
}

Director::Director() {
  scheduleActionManager();
  // Safe to capture this: the director lives for the process.
  EventDispatcher::shared().setSceneRootProvider([this] { return runningScene_.get(); });
}

void Director::setView(View* view) {
  view_ = view;
  if (view_) view_->setFrameSize(view_->getFrameSize());  // publishes the window metrics
}

Size Director::getWinSize() const {
  return windowMetrics().winSize;
}

Size Director::getWinSizeInPixels() const {
  // With no view attached, the design size stands in, as if one point were one pixel.
  return view_ ? view_->getFrameSize() : windowMetrics().winSize;
}

Size Director::getVisibleSize() const {
  return windowMetrics().visibleSize;
}

Vec2 Director::getVisibleOrigin() const {
  return windowMetrics().visibleOrigin;
}

void Director::runWithScene(Scene* scene) {
  if (scene == nullptr) {
    logWarning("Director: runWithScene: the scene is null");
    return;
  }
  if (runningScene_ || nextScene_) {
    logWarning("Director: runWithScene: a scene is already running; replacing it");
  }
  // Only queues the scene: it enters in setNextScene() during the next frame that runs, so
  // getRunningScene() doesn't return it yet.
  replaceScene(scene);
  isEnded_ = false;
  startAnimation();
}

void Director::replaceScene(Scene* scene) {
  if (scene == nullptr) {
    logWarning("Director: replaceScene: the scene is null");
    return;
  }
  sendCleanupToScene_ = true;
  // A second call before the next frame overwrites the first, and the earlier scene is never
  // entered.
  nextScene_ = scene;
}

void Director::end() {
  // Only a flag, so a callback may call this without the running scene being torn down beneath it.
  // mainLoop() and stepFrame() test it before isAnimating_, so it works while the loop is stopped
  // too.
  purgeInNextLoop_ = true;
}

void Director::startAnimation() {
  isAnimating_ = true;
  lastFrameSeconds_ = -1.0;  // no catching up on the time spent stopped
}

void Director::stopAnimation() {
  isAnimating_ = false;
}

void Director::resume() {
  isPaused_ = false;
  nextDeltaTimeZero_ = true;
}

void Director::addPurgeHook(const std::string& name, std::function<void()> purge) {
  for (auto& hook : purgeHooks_) {
    // A known name gets its callback replaced in place, so registering twice doesn't purge twice.
    if (hook.first == name) {
      hook.second = std::move(purge);
      return;
    }
  }
  purgeHooks_.emplace_back(name, std::move(purge));
}

void Director::purgeCachedData() {
  // A hook must not register a new name from here: growing the vector would invalidate this loop.
  for (auto& hook : purgeHooks_)
    hook.second();
}

float Director::computeDeltaTime() {
  // Tested before the virtual clock, so a requested zero frame applies there too. Storing the time
  // now makes the following frame measure from here.
  if (nextDeltaTimeZero_) {
    nextDeltaTimeZero_ = false;
    lastFrameSeconds_ = steadySeconds();
    return 0.0f;
  }
  if (Clock::current().isVirtual()) return static_cast<float>(animationInterval_);
  double now = steadySeconds();
  // A negative last time means there is no earlier frame to measure from, so one nominal interval
  // is used, about 0.017 s at 1/60. Otherwise, with a last time of 10.0 and now 10.5, the 0.5 s
  // gap is clamped to 0.2 below.
  float dt = lastFrameSeconds_ < 0.0 ? static_cast<float>(animationInterval_)
                                     : static_cast<float>(now - lastFrameSeconds_);
  lastFrameSeconds_ = now;
  return std::clamp(dt, 0.0f, kMaxRealDeltaSeconds);
}

void Director::mainLoop() {
  if (purgeInNextLoop_) {
    purgeDirector();
    return;
  }
  if (!isAnimating_) return;
  runFrame(computeDeltaTime());
}

void Director::stepFrame(float dt) {
  if (purgeInNextLoop_) {
    purgeDirector();
    return;
  }
  if (!isAnimating_) return;
  // Unlike mainLoop(), dt is passed on unclamped, and a pending zero-delta request stays set for
  // the next mainLoop() frame.
  runFrame(dt);
}

void Director::runFrame(float dt) {
  deltaTime_ = dt;
  if (auto* clock = dynamic_cast<VirtualClock*>(&Clock::current()))
    clock->advanceSeconds(static_cast<double>(dt));
  if (!isPaused_) Scheduler::shared().update(dt);
  // Swapping after the scheduler tick lets a scene requested by an action or update be entered and
  // visited in this same frame.
  if (nextScene_) setNextScene();
  if (runningScene_) {
    runningScene_->visit(renderer_, Mat4::identity(), 0);
    if (frameRenderer_) frameRenderer_(runningScene_.get());
  }
  if (view_) view_->swapBuffers();
  ++totalFrames_;
  // Drained last, so objects autoreleased during the frame last through its update and drawing.
  AutoreleasePool::current().drain();
}

void Director::setNextScene() {
  // The request is taken out before any scene callback runs, so a replaceScene() made inside
  // onExit() or onEnter() is kept for the next frame.
  RefPtr<Scene> next = std::move(nextScene_);
  nextScene_ = nullptr;
  bool runningIsTransition = dynamic_cast<TransitionScene*>(runningScene_.get()) != nullptr;
  bool nextIsTransition = dynamic_cast<TransitionScene*>(next.get()) != nullptr;
  // This extra reference keeps the outgoing scene alive after runningScene_ is reassigned, until
  // the function returns.
  RefPtr<Scene> old = runningScene_;
  // A transition takes the old scene out itself; otherwise it leaves now.
  if (!nextIsTransition && old) {
    old->onExitTransitionDidStart();
    old->onExit();
    if (sendCleanupToScene_) old->cleanup();
  }
  runningScene_ = next;
  // Coming out of a transition, the new scene has already entered.
  if (!runningIsTransition && runningScene_) {
    runningScene_->onEnter();
    runningScene_->onEnterTransitionDidFinish();
  }
}

void Director::purgeDirector() {
  purgeInNextLoop_ = false;
  if (runningScene_) {
    runningScene_->onExit();
    runningScene_->cleanup();
  }
  runningScene_ = nullptr;
  nextScene_ = nullptr;
  isEnded_ = true;
  // Later frames return early until startAnimation() is called, which runWithScene() does.
  isAnimating_ = false;
  if (view_) view_->end();
  AutoreleasePool::current().drain();
}

void Director::reset() {
  if (runningScene_) {
    RefPtr<Scene> old = runningScene_;
    // Cleared before the callbacks, so during them getRunningScene() and the dispatcher's root
    // provider already give null.
    runningScene_ = nullptr;
    if (old->isRunning()) {
      old->onExitTransitionDidStart();
      old->onExit();
    }
    old->cleanup();
  }
  // Cleared after the exit callbacks, which also discards any scene they asked for.
  nextScene_ = nullptr;
  AutoreleasePool::current().drain();
  ActionManager::shared().removeAllActions();
  Scheduler::shared().unscheduleAll();
  Scheduler::shared().setTimeScale(1.0f);
  scheduleActionManager();
  EventDispatcher::shared().removeAllEventListeners();
  EventDispatcher::shared().setEnabled(true);
  AutoreleasePool::current().drain();
  renderer_ = nullptr;
  frameRenderer_ = nullptr;
  projection_ = Projection::TwoD;
  animationInterval_ = 1.0 / 60.0;
  lastFrameSeconds_ = -1.0;
  deltaTime_ = 0.0f;
  totalFrames_ = 0;
  sendCleanupToScene_ = false;
  isAnimating_ = true;
  isPaused_ = false;
  isEnded_ = false;
  purgeInNextLoop_ = false;
  nextDeltaTimeZero_ = false;
}

}  // namespace engine
