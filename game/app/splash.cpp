// The splash and its hand-over to the welcome scene.
#include "game/app/splash.h"

#include "app/game_number.h"
#include "app/loading.h"
#include "engine/base/log.h"
#include "engine/platform/director.h"
#include "framework/utils/bridge_host.h"
#include "framework/utils/zr_utils.h"
#include "game/welecome.h"

namespace {

constexpr const char* kBuildKey = "Splash::buildNextScene";
constexpr const char* kSwitchKey = "Splash::switchToNextScene";

Splash::WelcomeSceneBuilder& welcomeBuilder() {
  static auto* builder = new Splash::WelcomeSceneBuilder;
  return *builder;
}

}  // namespace

engine::Scene* Splash::createScene() {
  engine::Scene* scene = engine::Scene::create();
  Splash* layer = create();
  if (scene != nullptr && layer != nullptr) scene->addChild(layer);
  return scene;
}

Splash* Splash::create() {
  auto* layer = new Splash();
  return engine::autoreleaseIfInitialised(layer, layer->init());
}

void Splash::setWelcomeSceneBuilder(WelcomeSceneBuilder builder) {
  welcomeBuilder() = std::move(builder);
}

engine::Scene* Splash::welcomeScene() {
  return Welecome::createScene(nullptr);
}

bool Splash::init() {
  if (!engine::Layer::init()) return false;
  startTime_ = ZRUtils::millisecond();
  return true;
}

void Splash::onEnterTransitionDidFinish() {
  engine::Layer::onEnterTransitionDidFinish();
  if (hasScheduledBuild_) return;
  hasScheduledBuild_ = true;
  // Safe to capture this: scheduled on this node, which unschedules it when it goes.
  scheduleOnce([this](float) { buildNextScene(); }, 0.0f, kBuildKey);
}

void Splash::buildNextScene() {
  engine::Scene* scene = welcomeBuilder() ? welcomeBuilder()() : welcomeScene();
  if (scene == nullptr) {
    // The splash has nothing to show: it must not stay for ever.
    engine::logError("%s: %s", "Splash",
                     "the welcome scene could not be built; going on to the hub");
  }
  nextScene_ = scene;
  isNextSceneBuilt_ = true;
  int64_t remaining = startTime_ + kMinimumMilliseconds - ZRUtils::millisecond();
  if (remaining > 0) {
    // Safe to capture this: scheduled on this node, which unschedules it when it goes.
    scheduleOnce([this](float) { switchToNextScene(); }, static_cast<float>(remaining) / 1000.0f,
                 kSwitchKey);
  } else {
    switchToNextScene();
  }
}

void Splash::switchToNextScene() {
  if (!isNextSceneBuilt_) return;
  isNextSceneBuilt_ = false;
  engine::RefPtr<engine::Scene> next = std::move(nextScene_);
  nextScene_ = nullptr;
  if (next != nullptr) {
    engine::Director::getInstance()->replaceScene(next.get());
  } else {
    Loading::gotoScene(kGameMainScene);
  }
  ZRUtils::callaction_void(ZRActionSplashFinished, "");
}
