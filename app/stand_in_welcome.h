// StandInWelcome: the title scene shown after the splash until the real welcome scene is
// registered under number 10: a sky-coloured layer with the game's name and a play button
// that goes to the main scene.
#pragma once

#include "engine/base/ref_ptr.h"
#include "framework/zr_layer.h"

namespace engine {
class Scene;
}
class ZRSprite;

class StandInWelcome : public ZRLayer {
 public:
  /// The play button's size, design points.
  static constexpr float kButtonWidth = 320.0f;
  static constexpr float kButtonHeight = 120.0f;

  /// A new scene holding one StandInWelcome (autoreleased), or null.
  static engine::Scene* createScene();
  static StandInWelcome* create();

  /// The play button: a click calls Loading::gotoScene(13).
  ZRSprite* getPlayButton() const { return playButton_; }

 protected:
  StandInWelcome() = default;
  bool init() override;

 private:
  ZRSprite* playButton_ = nullptr;  // a child
};
