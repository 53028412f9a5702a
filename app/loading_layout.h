// LoadingLayout: what the loading scene needs of its layout: the node to show, its "light"
// sprite, and its logo animations with their lengths.
#pragma once

#include <string>

namespace engine {
class Node;
}

class LoadingLayout {
 public:
  virtual ~LoadingLayout() = default;

  /// The layout's root node; the loading layer adds it as a child.
  virtual engine::Node* getNode() = 0;
  /// The sub-sprite "light", or null when the layout has none.
  virtual engine::Node* getLight() = 0;
  /// Plays a layout animation once ("aniLogoIn", "aniLogoOut"); an unknown name does nothing.
  virtual void playAnimation(const std::string& name) = 0;
  /// The animation's length, seconds; 0 for an unknown name.
  virtual float getAnimationDuration(const std::string& name) = 0;
};
