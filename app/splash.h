// Splash: the first scene. It has nothing to show; it builds the welcome scene in the frame
// after it has appeared and switches to it no earlier than 3.1 seconds after it was created
// (building counts against that time).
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
  /// The scene registered under number 10 created without scene data; the stand-in welcome
  /// scene while nothing is registered there.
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
  bool hasScheduledBuild_ = false;
};
