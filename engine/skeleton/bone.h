// Bone: the animated local pose of one bone and the world transform computed from it and its
// parent. "World" here is the skeleton's space: the skeleton node's own space, y up.
#pragma once

#include "engine/base/vec2.h"
#include "engine/skeleton/bone_data.h"

namespace engine::skeleton {

class Skeleton;

class Bone {
 public:
  Bone(const BoneData& data, Skeleton& skeleton, Bone* parent);

  const BoneData& getData() const { return *data_; }
  Skeleton& getSkeleton() const { return *skeleton_; }
  /// The parent bone, or null for a root.
  Bone* getParent() const { return parent_; }

  // local pose (parent's space; skeleton units, degrees counter-clockwise)
  float getX() const { return x_; }
  float getY() const { return y_; }
  float getRotation() const { return rotation_; }
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }
  float getShearX() const { return shearX_; }
  float getShearY() const { return shearY_; }
  void setX(float x) { x_ = x; }
  void setY(float y) { y_ = y; }
  void setPosition(float x, float y) {
    x_ = x;
    y_ = y;
  }
  void setRotation(float degrees) { rotation_ = degrees; }
  void setScaleX(float scale) { scaleX_ = scale; }
  void setScaleY(float scale) { scaleY_ = scale; }
  void setShearX(float degrees) { shearX_ = degrees; }
  void setShearY(float degrees) { shearY_ = degrees; }
  /// Puts the local pose back to the setup pose.
  void setToSetupPose();

  // world transform: world = [a b; c d] * local + (worldX, worldY)
  float getA() const { return a_; }
  float getB() const { return b_; }
  float getC() const { return c_; }
  float getD() const { return d_; }
  float getWorldX() const { return worldX_; }
  float getWorldY() const { return worldY_; }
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

 private:
  const BoneData* data_;
  Skeleton* skeleton_;
  Bone* parent_;
  float x_ = 0.0f, y_ = 0.0f, rotation_ = 0.0f, scaleX_ = 1.0f, scaleY_ = 1.0f;
  float shearX_ = 0.0f, shearY_ = 0.0f;
  float a_ = 1.0f, b_ = 0.0f, c_ = 0.0f, d_ = 1.0f, worldX_ = 0.0f, worldY_ = 0.0f;
};

}  // namespace engine::skeleton
