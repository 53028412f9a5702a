// The loading scene.
#include "app/loading.h"

#include <algorithm>
#include <optional>

#include "app/common.h"
#include "app/json_loading_layout.h"
#include "app/p_loader.h"
#include "app/stand_in_loading_layout.h"
#include "engine/actions/delay_time.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/repeat_forever.h"
#include "engine/actions/rotate_by.h"
#include "engine/actions/sequence.h"
#include "engine/base/log.h"
#include "engine/base/weak_ref.h"
#include "engine/events/event_dispatcher.h"
#include "engine/platform/director.h"
#include "engine/platform/transition_scene.h"
#include "engine/scene/scene.h"
#include "engine/scheduler/scheduler.h"
#include "framework/skeleton/zr_skeleton_data_cache.h"
#include "framework/utils/zr_utils.h"
#include "framework/utils/zr_utils_snapshot.h"

namespace {

// Runs a scene change as a chain of steps on one layer. gotoScene only fades the layer in;
// onEnterTransitionDidFinish then starts the chain of logo, release and loading. loadNextScene
// either goes straight on or listens for notifications, which pendingLoads_ counts. The settle
// check, the timeout and a load function that returns false all stop the waiting first and then
// meet in createAndShowNextScene, which does its work once per layer. The active layer, the layout
// factory and the release steps are static state that outlives a single change.
constexpr const char* kTimeoutKey = "Loading::loadTimeout";
constexpr const char* kSettleKey = "Loading::settleCheck";
constexpr const char* kMinimumStayKey = "Loading::minimumStay";
/// The light turns by this much every kLightStepSeconds, for ever.
constexpr float kLightDegrees = 5.0f;
// One full turn takes 360 / 5 = 72 steps of 0.1 s, so 7.2 s.
constexpr float kLightStepSeconds = 0.1f;
constexpr float kLightScale = 2.0f;

/// The loading layer of the change in progress; cleared when it is freed. Game thread only.
engine::WeakRef<Loading>& activeLoading() {
  // Allocated once and never deleted, so it can still be used while static objects are destroyed
  // at exit.
  static auto* active = new engine::WeakRef<Loading>;
  return *active;
}

Loading::LayoutFactory& layoutFactory() {
  static auto* factory = new Loading::LayoutFactory;
  return *factory;
}

std::vector<std::pair<std::string, Loading::ReleaseStep>>& releaseSteps() {
  static auto* steps = new std::vector<std::pair<std::string, Loading::ReleaseStep>>;
  return *steps;
}

std::unique_ptr<LoadingLayout> buildLayout() {
  // A factory that is set has the last word: if it returns null, neither the file nor the plain
  // layout is tried and initWithTarget fails.
  if (layoutFactory()) return layoutFactory()();
  if (std::unique_ptr<LoadingLayout> layout = JsonLoadingLayout::create(Loading::kLayoutFile))
    return layout;
  // Scene changes must go on without the file: a plain logo stands in (the reader logged why).
  engine::logWarning("%s: %s %s", "Loading", "uses a plain layout in place of",
                     Loading::kLayoutFile);
  return StandInLoadingLayout::create();
}

/// What a load notification carries to name its load: a string payload, else nothing.
std::string loadName(const engine::EventCustom* event) {
  const engine::Value& payload = event->getPayload();
  return payload.getType() == engine::Value::Type::String ? payload.asString() : std::string();
}

/// A scene change asked for while another one ran, carried out once that one has ended; only
/// the latest such request is kept. Game thread only.
struct KeptChange {
  int number = -1;
  void* data = nullptr;
};
std::optional<KeptChange>& keptChange() {
  static auto* kept = new std::optional<KeptChange>;
  return *kept;
}

/// Whether a built scene is registered under `number`.
bool isRegistered(int number) {
  const PLoader* loader = PLoader::getLoader(number);
  return loader != nullptr && loader->getRow().isBuilt();
}

void logUnregistered(int number) {
  engine::logWarning("%s: %s %d", "Loading", "no scene is registered under", number);
}

void replaceWithWhiteFade(engine::Scene* scene) {
  ZRUtils::showScene(
      engine::TransitionFade::create(Loading::kFadeSeconds, scene, engine::Color3B::white()));
}

}  // namespace

// ---- scene changes ----

Loading* Loading::gotoScene(int number, void* data) {
  if (!isChangingScene()) {
    // A request made now goes before one still waiting for its turn.
    keptChange().reset();
    return startChange(number, data, {});
  }
  if (!isRegistered(number)) {
    logUnregistered(number);
    return nullptr;
  }
  if (keptChange() && keptChange()->number != number) {
    engine::logWarning("Loading: a scene change is running; scene %d follows it instead of %d",
                       number, keptChange()->number);
  } else {
    engine::logDebug("%s: %s %d", "Loading", "a scene change is running; it is followed by scene",
                     number);
  }
  keptChange() = KeptChange{number, data};
  return nullptr;
}

Loading* Loading::startChange(int number, void* data, std::vector<int> failedNumbers) {
  if (!isRegistered(number)) {
    logUnregistered(number);
    return nullptr;
  }
  Loading* layer = create(number, data);
  if (layer == nullptr) return nullptr;
  layer->failedNumbers_ = std::move(failedNumbers);
  engine::Scene* scene = engine::Scene::create();
  scene->addChild(layer);
  layer->isChanging_ = true;
  activeLoading() = layer;
  replaceWithWhiteFade(scene);
  return layer;
}

bool Loading::hasKeptChange() {
  return keptChange().has_value();
}

void Loading::dropKeptChange() {
  keptChange().reset();
}

void Loading::runKeptChange() {
  if (isChangingScene() || !keptChange()) return;
  KeptChange kept = *keptChange();
  keptChange().reset();
  startChange(kept.number, kept.data, {});
}

engine::Scene* Loading::createNextScene(int number, void* data) {
  PLoader* loader = PLoader::getLoader(number);
  // Calling an empty std::function would throw, so an entry without a create function is handled
  // like an unknown number.
  if (loader == nullptr || !loader->getCreateSceneSelector()) {
    engine::logError("%s: %s %d", "Loading", "no scene is registered under", number);
    return nullptr;
  }
  engine::Scene* scene = loader->getCreateSceneSelector()(data);
  if (scene == nullptr) engine::logError("%s: %s %d", "Loading", "could not create scene", number);
  return scene;
}

bool Loading::isChangingScene() {
  Loading* active = activeLoading().get();
  // The weak reference gives null once the layer is freed, so a destroyed layer cannot block later
  // changes.
  return active != nullptr && active->isChanging_;
}

// ---- set-up ----

void Loading::setLayoutFactory(LayoutFactory factory) {
  layoutFactory() = std::move(factory);
}

void Loading::setReleaseStep(const std::string& name, ReleaseStep step) {
  auto& steps = releaseSteps();
  for (auto& [stepName, existing] : steps) {
    if (stepName == name) {
      // Replaced in place, so the step keeps its turn: after adding A, then B, then A again, A
      // still runs first.
      existing = std::move(step);
      return;
    }
  }
  steps.emplace_back(name, std::move(step));
}

void Loading::removeReleaseStep(const std::string& name) {
  auto& steps = releaseSteps();
  steps.erase(std::remove_if(steps.begin(), steps.end(),
                             [&](const auto& entry) { return entry.first == name; }),
              steps.end());
}

// ---- the layer ----

Loading* Loading::create(int number, void* data) {
  auto* layer = new Loading();
  return engine::autoreleaseIfInitialised(layer, layer->initWithTarget(number, data));
}

Loading::~Loading() {
  // The listeners' callbacks capture this, so they must be removed before the layer is gone.
  stopWaiting();
}

bool Loading::initWithTarget(int number, void* data) {
  if (!ZRLayer::init()) return false;
  targetNumber_ = number;
  // Only the pointer is kept, and it is not used until createNextScene, so the caller's data must
  // live until then.
  sceneData_ = data;
  // A full-window area that swallows every touch: nothing under the loading scene reacts.
  setClickAble(true);
  noClickMoveEffect();
  setTouchSwallowsTouches(true);
  engine::Size window = engine::Director::getInstance()->getWinSize();
  setCustomizeTouchRect(engine::Rect(0, 0, window.width, window.height), true);

  layout_ = buildLayout();
  if (layout_ == nullptr || layout_->getNode() == nullptr) {
    engine::logError("%s: %s %s", "Loading", "cannot build the layout", kLayoutFile);
    return false;
  }
  engine::Node* node = layout_->getNode();
  node->setIgnoreAnchorPointForPosition(false);
  // The anchor is the middle of the bottom edge: in a window 960 wide the node stands at x = 480,
  // y = 0. The anchor only counts because ignoring it was switched off above.
  node->setAnchorPoint({0.5f, 0.0f});
  node->setPosition({window.width / 2.0f, 0.0f});
  addChild(node);
  if (engine::Node* light = layout_->getLight()) light->setVisible(false);
  return true;
}

void Loading::onEnterTransitionDidFinish() {
  ZRLayer::onEnterTransitionDidFinish();
  if (hasStartedLogo_) return;
  hasStartedLogo_ = true;
  // Whatever the previous scene left playing or waiting to play ends here.
  Common::sound.resetAllRecords();
  ZRUtils::stopAllEffect();
  layout_->playAnimation(kLogoInAnimation);
  // The minimum stay is measured from here, so the fade into the loading scene does not count
  // towards it.
  startTime_ = ZRUtils::millisecond();
  float logoIn = std::max(0.0f, layout_->getAnimationDuration(kLogoInAnimation));
  // Safe to capture this: the action runs on this node and goes with it.
  runAction(engine::Sequence::create(engine::DelayTime::create(logoIn),
                                     engine::CallFunc::create([this] { showLight(); }),
                                     engine::CallFunc::create([this] { releaseResources(); }),
                                     engine::CallFunc::create([this] { loadNextScene(); })));
}

void Loading::onExit() {
  ZRLayer::onExit();
  stopWaiting();
  unschedule(kMinimumStayKey);
  const bool wasChanging = isChanging_;
  isChanging_ = false;
  // The change has ended with the target on the stage; a change asked for meanwhile starts at
  // the next tick, outside the director's swap of scenes.
  if (wasChanging && keptChange()) {
    engine::Scheduler::shared().runOnGameThread([] { runKeptChange(); });
  }
}

void Loading::showLight() {
  engine::Node* light = layout_->getLight();
  if (light == nullptr) return;
  light->setVisible(true);
  light->setScale(kLightScale);
  light->runAction(
      engine::RepeatForever::create(engine::RotateBy::create(kLightStepSeconds, kLightDegrees)));
}

void Loading::releaseResources() {
  engine::logDebug("------------- LOADING: release unused resources. ------------- ");
  ZRSkeletonDataCache::getInstance()->removeUnusedSkeletonData();
  ZRUtils::releaseLastScreenShot();  // the photo feature's last screenshot
  // Copied: a step may add or remove steps.
  auto steps = releaseSteps();
  for (const auto& [name, step] : steps)
    if (step) step();
  engine::Director::getInstance()->purgeCachedData();
  // Runs after the purge, so that nothing it puts into the engine's caches is thrown out again.
  Common::loadCommonEffect();
}

void Loading::loadNextScene() {
  PLoader* loader = PLoader::getLoader(targetNumber_);
  if (loader == nullptr || !loader->getAsyncLoadSceneSelector()) {
    createAndShowNextScene();
    return;
  }
  // The count is reset and both listeners are in place before the load function runs, because it
  // may send notifications before it returns and these would otherwise be missed.
  pendingLoads_.reset();
  isWaitingForLoads_ = true;
  engine::EventDispatcher& dispatcher = engine::EventDispatcher::shared();
  // Safe to capture this: both listeners are removed by stopWaiting(), which the destructor runs.
  startListener_ = dispatcher.addCustomEventListener(
      kStartNotification, [this](engine::EventCustom* event) { onLoadStarted(event); });
  completeListener_ = dispatcher.addCustomEventListener(
      kCompleteNotification, [this](engine::EventCustom* event) { onLoadCompleted(event); });
  engine::RefPtr<Loading> self(this);  // the load function may change scenes
  bool waiting = loader->getAsyncLoadSceneSelector()();
  if (!isWaitingForLoads_) return;  // the layer left the stage meanwhile
  pendingLoads_.loadFunctionReturned(waiting);
  if (!waiting) {
    stopWaiting();
    createAndShowNextScene();
    return;
  }
  // Safe to capture this: scheduled on this node, which unschedules it when it goes.
  scheduleOnce([this](float) { onLoadTimeout(); }, kLoadTimeoutSeconds, kTimeoutKey);
  // Every load may have finished inside the load function, say two starts and two completions. No
  // further notification would come then, and without this check only the timeout would end the
  // wait.
  if (pendingLoads_.isSettled()) scheduleSettleCheck();
}

void Loading::onLoadStarted(engine::EventCustom* event) {
  if (!isWaitingForLoads_) return;
  pendingLoads_.started(loadName(event));
  // Cancels a check that is already due: if A completes and B starts in the same frame, the wait
  // goes on until a completion settles the count again.
  unschedule(kSettleKey);
}

void Loading::onLoadCompleted(engine::EventCustom* event) {
  if (!isWaitingForLoads_) return;
  // Compared with the count afterwards, so the warning is given only for the completion that
  // raised it.
  int stray = pendingLoads_.strayCompletions();
  pendingLoads_.completed(loadName(event));
  if (pendingLoads_.strayCompletions() != stray)
    engine::logWarning("%s: %s %d", "Loading", "a load completed that never started; scene",
                       targetNumber_);
  if (pendingLoads_.isSettled()) scheduleSettleCheck();
}

void Loading::scheduleSettleCheck() {
  // Safe to capture this: scheduled on this node, which unschedules it when it goes.
  if (!isScheduled(kSettleKey)) scheduleOnce([this](float) { settleCheck(); }, 0.0f, kSettleKey);
}

void Loading::settleCheck() {
  if (!isWaitingForLoads_ || !pendingLoads_.isSettled()) return;
  stopWaiting();
  createAndShowNextScene();
}

void Loading::onLoadTimeout() {
  if (!isWaitingForLoads_) return;
  std::string names;
  // Gives a list such as "a, (unnamed)" for the names "a" and "".
  for (const std::string& name : pendingLoads_.unfinishedNames())
    names += (names.empty() ? "" : ", ") + (name.empty() ? std::string("(unnamed)") : name);
  engine::logError(
      "Loading: scene %d: %d background loads never completed after %.0f s (%s); "
      "going on",
      targetNumber_, pendingLoads_.pending(), static_cast<double>(kLoadTimeoutSeconds),
      names.c_str());
  stopWaiting();
  createAndShowNextScene();
}

// Runs at the end of each wait, on exit and in the destructor, so it has to cope with being called
// again: listeners already removed are null and skipped.
void Loading::stopWaiting() {
  isWaitingForLoads_ = false;
  engine::EventDispatcher& dispatcher = engine::EventDispatcher::shared();
  if (startListener_) dispatcher.removeEventListener(startListener_.get());
  if (completeListener_) dispatcher.removeEventListener(completeListener_.get());
  startListener_ = nullptr;
  completeListener_ = nullptr;
  unschedule(kTimeoutKey);
  unschedule(kSettleKey);
}

void Loading::createAndShowNextScene() {
  if (hasCreatedNextScene_) return;
  hasCreatedNextScene_ = true;
  engine::RefPtr<Loading> self(this);  // the scene's constructor runs game code
  nextScene_ = createNextScene(targetNumber_, sceneData_);
  if (nextScene_ == nullptr) {
    isChanging_ = false;
    if (keptChange()) {
      runKeptChange();  // the player asked for another scene meanwhile
    } else {
      goBackAfterFailure();
    }
    return;
  }
  if (hasStayedLongEnough()) {
    showNextScene();
    return;
  }
  // Checked against the clock each frame: the stay is never cut short by how a frame's time
  // is shared out among the actions that started in it.
  // Safe to capture this: scheduled on this node, which unschedules it when it goes.
  schedule(
      [this](float) {
        if (!hasStayedLongEnough()) return;
        unschedule(kMinimumStayKey);
        showNextScene();
      },
      0.0f, kMinimumStayKey);
}

void Loading::goBackAfterFailure() {
  // The loading scene would otherwise stay for good, swallowing every touch.
  std::vector<int> failed = failedNumbers_;
  failed.push_back(targetNumber_);
  for (int fallback : {kGameMainScene, kGameWelcome}) {
    if (std::find(failed.begin(), failed.end(), fallback) != failed.end()) continue;
    if (!isRegistered(fallback)) continue;
    engine::logError("Loading: scene %d could not be created; going back to scene %d",
                     targetNumber_, fallback);
    if (startChange(fallback, nullptr, failed) != nullptr) return;
  }
  engine::logError("Loading: scene %d could not be created and no scene is left to go back to",
                   targetNumber_);
}

bool Loading::hasStayedLongEnough() const {
  // With a start at 1000, the clock at 1350 gives 350 and the wait goes on; from 1500 on it is
  // over.
  return ZRUtils::millisecond() - startTime_ >= kMinimumStayMilliseconds;
}

void Loading::showNextScene() {
  if (nextScene_ == nullptr) return;
  layout_->playAnimation(kLogoOutAnimation);
  if (engine::Node* light = layout_->getLight()) light->setVisible(false);
  // The local reference keeps the scene alive until the transition has been created with it, while
  // the emptied nextScene_ makes a repeated call return at the top.
  engine::RefPtr<engine::Scene> next = std::move(nextScene_);
  nextScene_ = nullptr;
  replaceWithWhiteFade(next.get());
}
