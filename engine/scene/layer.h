// Layer: a node covering the window whose position names its lower-left corner.
#pragma once

#include "engine/scene/node.h"

namespace engine {

class Layer : public Node {
 public:
  static Layer* create();

 protected:
  Layer() = default;
  bool init() override;
};

}  // namespace engine
