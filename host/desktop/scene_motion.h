// What still moves towards rest in a scene: running actions that will finish by themselves and
// skeleton animations that will end by themselves, on nodes that are not paused. Motion that
// never ends (a repeat-for-ever action, a looping timeline or animation) does not count, so a
// scene with drifting clouds or idling dogs can still come to rest. Game thread only.
#pragma once

#include <cstddef>
#include <string>

class SceneNames;

struct SceneMotion {
  /// Running actions that end by themselves.
  size_t endingActions = 0;
  /// Skeletons playing an animation that ends by itself (or with one queued after it).
  size_t endingAnimations = 0;
  /// The first moving node, for messages ("'level1'", "a ZRSprite").
  std::string firstMover;

  bool isAtRest() const { return endingActions == 0 && endingAnimations == 0; }
  /// "2 actions and 1 skeleton animation are still running (first on 'level1')".
  std::string describe() const;
};

/// The motion left in the tree `names` was built from.
SceneMotion findSceneMotion(const SceneNames& names);
