// StandInMainScene: what number 13 (the hub) shows until the main scene is registered there:
// a plain layer with the scene's name and a home button back to the welcome scene, so that a
// run of the game can go from the welcome scene through the loading scene and back.
#pragma once

#include "framework/zr_layer.h"

namespace engine {
class Scene;
}
class ZRSprite;

class StandInMainScene : public ZRLayer {
 public:
  /// The home button's size, design points.
  static constexpr float kButtonWidth = 260.0f;
  static constexpr float kButtonHeight = 100.0f;

  /// A new scene holding one StandInMainScene (autoreleased), or null.
  static engine::Scene* createScene(void* data);
  static StandInMainScene* create();

  /// The home button: a click calls Loading::gotoScene(10).
  ZRSprite* getHomeButton() const { return homeButton_; }

 protected:
  StandInMainScene() = default;
  bool init() override;

 private:
  ZRSprite* homeButton_ = nullptr;  // a child
};
