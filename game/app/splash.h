// Splash: the first scene. It has nothing to show; it builds the welcome scene in the frame
// after it has appeared and switches to it no earlier than 3.1 seconds after it was created
// (building counts against that time). Should the welcome scene fail to build, the game goes
// on to the hub through the loading scene at that time instead.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/base/ref_ptr.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"

class Splash : public engine::Layer {
 public:
  /// The shortest time the splash shows, from its creation, milliseconds.
  static constexpr int64_t kMinimumMilliseconds = 3100;
  /// Builds the scene that follows the splash (autoreleased), or null.
  using WelcomeSceneBuilder = std::function<engine::Scene*()>;

  /// A new scene holding one new Splash layer.
  static engine::Scene* createScene();
  static Splash* create();

  /// Replaces how the welcome scene is built (null: the default, welcomeScene()).
  static void setWelcomeSceneBuilder(WelcomeSceneBuilder builder);
  /// The welcome scene (`Welecome`) created without scene data, built directly rather than
  /// through the registry; null (logged by its creation) when it cannot be built.
  static engine::Scene* welcomeScene();

  /// ZRUtils::millisecond() when the layer was created.
  int64_t getStartTime() const { return startTime_; }
  /// The scene built to follow, until the switch.
  engine::Scene* getNextScene() const { return nextScene_.get(); }

  void onEnterTransitionDidFinish() override;

 protected:
  Splash() = default;
  bool init() override;

 private:
  void buildNextScene();
  void switchToNextScene();

  int64_t startTime_ = 0;
  engine::RefPtr<engine::Scene> nextScene_;
  /// The build has run (nextScene_ null: it failed) and the switch has not happened yet.
  bool isNextSceneBuilt_ = false;
  bool hasScheduledBuild_ = false;
};
