// The running scene as indented JSON for people and scripts: every node with its names (its
// own and the keys it is registered under in layouts), class, tag, visibility, opacity,
// z-orders, box in the scene in design points, running actions and children. Game thread only.
#pragma once

#include <string>

#include "engine/base/rect.h"

namespace engine {
class Node;
}

struct SceneDumpHeader {
  /// The running scene's name ("" when it has none).
  std::string sceneName;
  /// The visible part of the design area, design points.
  engine::Rect visibleArea;
};

/// The tree under `root` (null: an empty "root"), after the header's fields.
std::string dumpSceneTree(engine::Node* root, const SceneDumpHeader& header);
