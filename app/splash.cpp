// The splash and its hand-over to the welcome scene.
#include "app/splash.h"

#include "app/game_number.h"
#include "app/p_loader.h"
#include "app/stand_in_welcome.h"
#include "engine/base/log.h"
#include "engine/platform/director.h"
#include "framework/utils/bridge_host.h"
#include "framework/utils/zr_utils.h"

namespace {

constexpr const char* kBuildKey = "Splash::buildNextScene";
constexpr const char* kSwitchKey = "Splash::switchToNextScene";

// Held through a pointer that is never deleted, so the builder can be set or read at any point of
// the process, static initialisation and shutdown included. It starts empty, which selects
// welcomeScene().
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
  PLoader* loader = PLoader::getLoader(kGameWelcome);
  if (loader != nullptr && loader->getCreateSceneSelector())
    return loader->getCreateSceneSelector()(nullptr);
  return StandInWelcome::createScene();
}

bool Splash::init() {
  if (!engine::Layer::init()) return false;
  // The clock starts at creation, so time spent before the splash appears counts too.
  startTime_ = ZRUtils::millisecond();
  return true;
}

void Splash::onEnterTransitionDidFinish() {
  engine::Layer::onEnterTransitionDidFinish();
  // A layer can enter more than once; the flag keeps a second entry from building another scene.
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
                     "the welcome scene could not be built; using the stand-in");
    scene = StandInWelcome::createScene();
    if (scene == nullptr) return;
  }
  // The builder's scene is autoreleased; this reference keeps it alive through the wait.
  nextScene_ = scene;
  // A build that ends 1200 ms after creation leaves 1900 ms, so the switch comes 1.9 seconds
  // later. One that ends after 3500 ms gives -400 and switches at once.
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
  if (nextScene_ == nullptr) return;
  // The local reference holds the scene during the replacement, while the empty member makes a
  // repeated call return early.
  engine::RefPtr<engine::Scene> next = std::move(nextScene_);
  nextScene_ = nullptr;
  engine::Director::getInstance()->replaceScene(next.get());
  ZRUtils::callaction_void(ZRActionSplashFinished, "");
}
