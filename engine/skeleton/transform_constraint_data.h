// The setup of one transform constraint: bones that take on part of a target bone's rotation,
// position, scale and shear.
#pragma once

#include <string>
#include <vector>

namespace engine::skeleton {

struct TransformConstraintData {
  std::string name;
  /// Place among all constraints in the update order (lower first).
  int order = 0;
  /// The bones moved (indices into the skeleton's bones).
  std::vector<int> bones;
  /// The bone whose transform they take.
  int target = -1;

  // mixes, 0-1: how much of each part of the target's transform the bones take
  float mixRotate = 1.0f;
  float mixX = 1.0f;
  float mixY = 1.0f;
  float mixScaleX = 1.0f;
  float mixScaleY = 1.0f;
  float mixShearY = 1.0f;

  // offsets from the target's transform
  /// Degrees counter-clockwise.
  float offsetRotation = 0.0f;
  /// In the target's space, skeleton units.
  float offsetX = 0.0f;
  float offsetY = 0.0f;
  /// Added to the target's scale.
  float offsetScaleX = 0.0f;
  float offsetScaleY = 0.0f;
  /// Degrees.
  float offsetShearY = 0.0f;

  /// Works on the bones' local poses (in their parents' spaces) rather than on their world
  /// transforms.
  bool local = false;
  /// Adds the target's transform to the bones' own instead of moving them towards it.
  bool relative = false;
};

}  // namespace engine::skeleton
