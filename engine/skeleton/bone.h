// Bone: the animated local pose of one bone and the world transform computed from it and its
// parent. "World" here is the skeleton's space: the skeleton node's own space, y up.
// Constraints change the world transform without touching the local pose, so animations
// keep blending from what they posed; the applied pose is what the world transform was last
// made from.
#pragma once

#include "engine/base/vec2.h"
#include "engine/skeleton/bone_data.h"
#include "engine/skeleton/skeleton_math.h"

namespace engine::skeleton {

class Skeleton;

/// A local pose: position in the parent's space (skeleton units), rotation and shears
/// (degrees counter-clockwise) and scales.
struct BonePose {
  float x = 0.0f, y = 0.0f, rotation = 0.0f, scaleX = 1.0f, scaleY = 1.0f;
  float shearX = 0.0f, shearY = 0.0f;
};

class Bone {
 public:
  Bone(const BoneData& data, Skeleton& skeleton, Bone* parent);

  const BoneData& getData() const { return *data_; }
  Skeleton& getSkeleton() const { return *skeleton_; }
  /// The parent bone, or null for a root.
  Bone* getParent() const { return parent_; }

  // local pose (parent's space; skeleton units, degrees counter-clockwise)
  float getX() const { return pose_.x; }
  float getY() const { return pose_.y; }
  float getRotation() const { return pose_.rotation; }
  float getScaleX() const { return pose_.scaleX; }
  float getScaleY() const { return pose_.scaleY; }
  float getShearX() const { return pose_.shearX; }
  float getShearY() const { return pose_.shearY; }
  const BonePose& getPose() const { return pose_; }
  void setX(float x) { pose_.x = x; }
  void setY(float y) { pose_.y = y; }
  void setPosition(float x, float y) {
    pose_.x = x;
    pose_.y = y;
  }
  void setRotation(float degrees) { pose_.rotation = degrees; }
  void setScaleX(float scale) { pose_.scaleX = scale; }
  void setScaleY(float scale) { pose_.scaleY = scale; }
  void setShearX(float degrees) { pose_.shearX = degrees; }
  void setShearY(float degrees) { pose_.shearY = degrees; }
  /// Puts the local pose back to the setup pose.
  void setToSetupPose();

  // world transform: world = [a b; c d] * local + (worldX, worldY)
  float getA() const { return a_; }
  float getB() const { return b_; }
  float getC() const { return c_; }
  float getD() const { return d_; }
  float getWorldX() const { return worldX_; }
  float getWorldY() const { return worldY_; }
  Linear2 getWorldLinear() const { return {a_, b_, c_, d_}; }
  /// Direction of the bone's x axis in skeleton space, degrees counter-clockwise.
  float getWorldRotationX() const;
  /// Direction of the bone's y axis in skeleton space, degrees counter-clockwise.
  float getWorldRotationY() const;
  /// Length of the bone's x and y axes in skeleton space.
  float getWorldScaleX() const;
  float getWorldScaleY() const;
  /// A point of the bone's space in skeleton space, and back.
  Vec2 localToWorld(Vec2 local) const;
  Vec2 worldToLocal(Vec2 world) const;

  /// Computes the world transform from the local pose and the parent's world transform (which
  /// must be current), with the skeleton's position and scale for a root.
  void updateWorldTransform();
  /// The same from another pose (a constraint's), which becomes the applied pose.
  void updateWorldTransform(const BonePose& pose);
  /// Sets the world transform directly (constraints); the applied pose is worked out from it
  /// when next asked for.
  void setWorldTransform(const Linear2& linear, float worldX, float worldY);

  /// The pose the world transform corresponds to (the local pose unless a constraint changed
  /// it). After setWorldTransform it is worked out from the world transform, with no x shear.
  const BonePose& getAppliedPose();
  /// The linear map the bone's local axes are placed by: the parent's world transform as the
  /// transform mode takes it (the skeleton's scale for a root). For the modes that drop the
  /// parent's scale it is the parent's own, which turns directions the same way.
  Linear2 getInheritedLinear() const;

 private:
  /// The part of the parent's transform (without the skeleton's scale) that a bone which
  /// takes no rotation or reflection from it keeps: its stretch along and across its x axis.
  Linear2 stretchOfParent() const;

  const BoneData* data_;
  Skeleton* skeleton_;
  Bone* parent_;
  BonePose pose_;
  BonePose applied_;
  bool appliedValid_ = true;
  float a_ = 1.0f, b_ = 0.0f, c_ = 0.0f, d_ = 1.0f, worldX_ = 0.0f, worldY_ = 0.0f;
};

}  // namespace engine::skeleton
