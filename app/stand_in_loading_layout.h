// StandInLoadingLayout: a loading layout built in code: a white window-sized panel with a logo
// box and a "light" sprite, and the two logo animations as plain actions. Used where no
// layout file can be read, and by tests that need known animation lengths.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "app/loading_layout.h"
#include "engine/base/ref_ptr.h"
#include "engine/scene/node.h"

class StandInLoadingLayout : public LoadingLayout {
 public:
  /// The length of "aniLogoIn" and "aniLogoOut" unless given, seconds.
  static constexpr float kDefaultDuration = 0.5f;

  /// A layout whose animations last `logoIn` and `logoOut` seconds.
  static std::unique_ptr<StandInLoadingLayout> create(float logoIn = kDefaultDuration,
                                                      float logoOut = kDefaultDuration);

  engine::Node* getNode() override { return root_.get(); }
  engine::Node* getLight() override { return light_.get(); }
  void playAnimation(const std::string& name) override;
  float getAnimationDuration(const std::string& name) override;

  /// The animations played so far, in order (tests).
  const std::string& playedAnimations() const { return played_; }

 private:
  StandInLoadingLayout() = default;

  engine::RefPtr<engine::Node> root_;
  engine::RefPtr<engine::Node> logo_;
  engine::RefPtr<engine::Node> light_;
  std::map<std::string, float> durations_;
  std::string played_;
};
