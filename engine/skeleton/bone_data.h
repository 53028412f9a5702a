// The setup pose of one bone as the skeleton data describes it.
#pragma once

#include <string>

namespace engine::skeleton {

/// How much of its parent's world transform a bone takes.
enum class TransformMode {
  /// Position, rotation, scale, shear and reflection of the parent.
  Normal,
  /// Only the parent's position.
  OnlyTranslation,
  /// The parent's position and scale, without its rotation or reflection.
  NoRotationOrReflection,
  /// The parent's position, rotation and reflection, without its scale.
  NoScale,
  /// The parent's position and rotation, without its scale or reflection.
  NoScaleOrReflection,
};

struct BoneData {
  /// Position in the skeleton's bone list (parents always come before their children).
  int index = 0;
  std::string name;
  /// Index of the parent bone; -1 for a root bone.
  int parent = -1;
  /// Length, skeleton units (used by tools; does not move anything).
  float length = 0.0f;
  /// Position in the parent bone's space, skeleton units (y up).
  float x = 0.0f;
  float y = 0.0f;
  /// Degrees, counter-clockwise.
  float rotation = 0.0f;
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  /// Degrees: how far the bone's x and y axes turn beyond its rotation.
  float shearX = 0.0f;
  float shearY = 0.0f;
  TransformMode transformMode = TransformMode::Normal;
};

}  // namespace engine::skeleton
