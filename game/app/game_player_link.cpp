// The player's link to the game. A run that starts at a scene takes the splash's place for
// the welcome scene with a one-frame hand-over scene that asks for the change through the
// loading scene, after preparing the stored progress as the welcome scene would.
#include "game/app/game_player_link.h"

#include "app/common.h"
#include "app/game_data_manager.h"
#include "app/game_number.h"
#include "app/game_strings.h"
#include "app/loading.h"
#include "app/p_loader.h"
#include "engine/platform/director.h"
#include "engine/platform/transition_scene.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "game/app/player_game_link.h"
#include "game/app/splash.h"
#include "game/p_base.h"

namespace {

/// The hand-over: on the stage for one frame, it asks for the scene change.
class StartAtScene : public engine::Layer {
 public:
  static engine::Scene* createScene(int number) {
    engine::Scene* scene = engine::Scene::create();
    auto* layer = new StartAtScene();
    layer->number_ = number;
    if (engine::autoreleaseIfInitialised(layer, layer->init()) == nullptr || scene == nullptr)
      return nullptr;
    scene->addChild(layer);
    return scene;
  }

  void onEnterTransitionDidFinish() override {
    engine::Layer::onEnterTransitionDidFinish();
    if (hasAsked_) return;
    hasAsked_ = true;
    Loading::gotoScene(number_);
  }

 private:
  StartAtScene() = default;
  int number_ = kGameWelcome;
  bool hasAsked_ = false;
};

std::string runningSceneName() {
  engine::Director* director = engine::Director::getInstance();
  engine::Scene* scene = director->getRunningScene();
  if (scene == nullptr || director->getNextScene() != nullptr ||
      dynamic_cast<engine::TransitionScene*>(scene) != nullptr)
    return "";
  for (const engine::RefPtr<engine::Node>& child : scene->getChildren()) {
    if (auto* level = dynamic_cast<PBase*>(child.get()))
      return Common::getGameName(level->getGameNumber());
    if (dynamic_cast<Loading*>(child.get()) != nullptr) return "Loading";
    if (dynamic_cast<Splash*>(child.get()) != nullptr) return "Splash";
    if (dynamic_cast<StartAtScene*>(child.get()) != nullptr) return "";
  }
  return scene->getName();
}

}  // namespace

int sceneNumberOfName(const std::string& name) {
  for (int number = kGameLookAfter; number <= kGameMainScene; ++number)
    if (Common::getGameName(number) == name) return number;
  return -1;
}

void linkGameToPlayer() {
  PlayerGameLink& link = playerGameLink();
  link.sceneNumberOf = sceneNumberOfName;
  link.sceneNameOf = [](int number) { return Common::getGameName(number); };
  link.registeredScenes = [] {
    std::vector<int> numbers;
    for (const auto& [number, loader] : PLoader::loaderMap())
      if (loader != nullptr && loader->getRow().isBuilt()) numbers.push_back(number);
    return numbers;
  };
  link.runningSceneName = runningSceneName;
  link.isChangingScene = [] {
    const std::string running = runningSceneName();
    // A change asked for during the last one starts at the next tick: still under way.
    return Loading::isChangingScene() || Loading::hasKeptChange() || running.empty() ||
           running == "Splash";
  };
  link.dogNames = [] { return std::vector<std::string>(kDogNames.begin(), kDogNames.end()); };
  link.startAt = [](int scene, const std::string& dog) {
    Splash::setWelcomeSceneBuilder([scene, dog]() -> engine::Scene* {
      GameDataManager* data = GameDataManager::getInstance();
      if (scene >= 0) data->initMainSceneData();
      if (!dog.empty()) data->setCurrentDogName(dog);
      return scene >= 0 ? StartAtScene::createScene(scene) : Splash::welcomeScene();
    });
  };
  Splash::setWelcomeSceneBuilder(nullptr);
}
