// Scene: the root of a tree that the director runs.
#pragma once

#include "engine/scene/node.h"

namespace engine {

class Scene : public Node {
 public:
  /// A scene covering the window, autoreleased.
  static Scene* create();

 protected:
  Scene() = default;
  bool init() override;
};

}  // namespace engine
