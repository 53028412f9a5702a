// Bone world transforms under the five ways a bone can take its parent's transform, and the
// way back from a world transform to the pose that makes it.
#include "engine/skeleton/bone.h"

#include <cmath>

#include "engine/skeleton/skeleton.h"

namespace engine::skeleton {

namespace {

// The map scaled by the skeleton's scale (a flip is a negative scale) in world x and y.
Linear2 scaledBySkeleton(const Linear2& m, float sx, float sy) {
  return {m.a * sx, m.b * sx, m.c * sy, m.d * sy};
}

Linear2 unscaledBySkeleton(const Linear2& m, float sx, float sy) {
  float ix = sx != 0.0f ? 1.0f / sx : 0.0f, iy = sy != 0.0f ? 1.0f / sy : 0.0f;
  return scaledBySkeleton(m, ix, iy);
}

}  // namespace

Bone::Bone(const BoneData& data, Skeleton& skeleton, Bone* parent)
    : data_(&data), skeleton_(&skeleton), parent_(parent) {
  setToSetupPose();
  applied_ = pose_;
}

void Bone::setToSetupPose() {
  pose_.x = data_->x;
  pose_.y = data_->y;
  pose_.rotation = data_->rotation;
  pose_.scaleX = data_->scaleX;
  pose_.scaleY = data_->scaleY;
  pose_.shearX = data_->shearX;
  pose_.shearY = data_->shearY;
}

float Bone::getWorldRotationX() const {
  return atan2Degrees(c_, a_);
}
float Bone::getWorldRotationY() const {
  return atan2Degrees(d_, b_);
}
float Bone::getWorldScaleX() const {
  return std::sqrt(a_ * a_ + c_ * c_);
}
float Bone::getWorldScaleY() const {
  return std::sqrt(b_ * b_ + d_ * d_);
}

Vec2 Bone::localToWorld(Vec2 local) const {
  return {a_ * local.x + b_ * local.y + worldX_, c_ * local.x + d_ * local.y + worldY_};
}

Vec2 Bone::worldToLocal(Vec2 world) const {
  float det = a_ * d_ - b_ * c_;
  if (det == 0.0f) return {};
  float x = world.x - worldX_, y = world.y - worldY_;
  return {(x * d_ - y * b_) / det, (y * a_ - x * c_) / det};
}

Linear2 Bone::stretchOfParent() const {
  const Skeleton& skeleton = *skeleton_;
  Linear2 q =
      unscaledBySkeleton(parent_->getWorldLinear(), skeleton.getScaleX(), skeleton.getScaleY());
  float along = 0.0f, across = 0.0f, direction = 0.0f;
  float lengthSquared = q.a * q.a + q.c * q.c;
  if (lengthSquared > 1e-4f) {
    along = std::sqrt(lengthSquared);
    across = std::fabs(q.determinant()) / along;
    direction = atan2Degrees(q.c, q.a);
  } else {
    // The parent's x axis has collapsed: only the stretch along its y axis is left.
    across = std::sqrt(q.b * q.b + q.d * q.d);
    direction = atan2Degrees(q.d, q.b) - 90.0f;
  }
  // Stretched along and across the parent's x axis, without turning.
  float cd = cosDegrees(direction), sd = sinDegrees(direction);
  Linear2 turn{cd, -sd, sd, cd}, back{cd, sd, -sd, cd};
  return turn * Linear2{along, 0.0f, 0.0f, across} * back;
}

Linear2 Bone::getInheritedLinear() const {
  const Skeleton& skeleton = *skeleton_;
  float sx = skeleton.getScaleX(), sy = skeleton.getScaleY();
  if (parent_ == nullptr) return {sx, 0.0f, 0.0f, sy};
  switch (data_->transformMode) {
    case TransformMode::Normal:
    case TransformMode::NoScale:
    case TransformMode::NoScaleOrReflection:
      return parent_->getWorldLinear();
    case TransformMode::OnlyTranslation:
      return {sx, 0.0f, 0.0f, sy};
    case TransformMode::NoRotationOrReflection:
      return scaledBySkeleton(stretchOfParent(), sx, sy);
  }
  return parent_->getWorldLinear();
}

void Bone::updateWorldTransform() {
  updateWorldTransform(pose_);
}

void Bone::updateWorldTransform(const BonePose& pose) {
  applied_ = pose;
  appliedValid_ = true;
  const Skeleton& skeleton = *skeleton_;
  // The skeleton's own scale (a flip is a negative scale) applies once, outermost.
  float sx = skeleton.getScaleX(), sy = skeleton.getScaleY();
  Linear2 local = localLinear(pose.rotation, pose.scaleX, pose.scaleY, pose.shearX, pose.shearY);
  Linear2 world;

  if (parent_ == nullptr) {
    world = scaledBySkeleton(local, sx, sy);
    worldX_ = pose.x * sx + skeleton.getX();
    worldY_ = pose.y * sy + skeleton.getY();
  } else {
    const Bone& p = *parent_;
    worldX_ = p.a_ * pose.x + p.b_ * pose.y + p.worldX_;
    worldY_ = p.c_ * pose.x + p.d_ * pose.y + p.worldY_;
    switch (data_->transformMode) {
      case TransformMode::Normal:
        world = p.getWorldLinear() * local;
        break;
      case TransformMode::OnlyTranslation:
        world = scaledBySkeleton(local, sx, sy);
        break;
      case TransformMode::NoRotationOrReflection:
        world = scaledBySkeleton(stretchOfParent() * local, sx, sy);
        break;
      case TransformMode::NoScale:
      case TransformMode::NoScaleOrReflection: {
        // The bone's direction is where the parent's transform sends its local rotation; its
        // length is dropped, so the parent's scale does not reach the bone.
        float cr = cosDegrees(pose.rotation), sr = sinDegrees(pose.rotation);
        float za = (p.a_ * cr + p.b_ * sr) / sx, zc = (p.c_ * cr + p.d_ * sr) / sy;
        float length = std::sqrt(za * za + zc * zc);
        float s = length;
        if (length > 1e-5f) {
          za /= length;
          zc /= length;
          s = 1.0f;
        }
        // NoScale keeps a reflection of the parent (other than the skeleton's own flip) by
        // turning the y axis the other way.
        bool parentReflects = p.getWorldLinear().determinant() < 0.0f;
        bool skeletonReflects = (sx < 0.0f) != (sy < 0.0f);
        if (data_->transformMode == TransformMode::NoScale && parentReflects != skeletonReflects)
          s = -s;
        float zr = atan2Degrees(zc, za) + 90.0f;
        Linear2 frame{za, cosDegrees(zr) * s, zc, sinDegrees(zr) * s};
        // Then the bone's own shear and scale, in that frame.
        Linear2 own = localLinear(0.0f, pose.scaleX, pose.scaleY, pose.shearX, pose.shearY);
        world = scaledBySkeleton(frame * own, sx, sy);
        break;
      }
    }
  }
  a_ = world.a;
  b_ = world.b;
  c_ = world.c;
  d_ = world.d;
}

void Bone::setWorldTransform(const Linear2& linear, float worldX, float worldY) {
  a_ = linear.a;
  b_ = linear.b;
  c_ = linear.c;
  d_ = linear.d;
  worldX_ = worldX;
  worldY_ = worldY;
  appliedValid_ = false;
}

const BonePose& Bone::getAppliedPose() {
  if (appliedValid_) return applied_;
  appliedValid_ = true;
  const Skeleton& skeleton = *skeleton_;
  float sx = skeleton.getScaleX(), sy = skeleton.getScaleY();
  BonePose pose;
  if (parent_ == nullptr) {
    pose.x = sx != 0.0f ? (worldX_ - skeleton.getX()) / sx : 0.0f;
    pose.y = sy != 0.0f ? (worldY_ - skeleton.getY()) / sy : 0.0f;
  } else {
    parent_->getWorldLinear().inverted().apply(worldX_ - parent_->worldX_,
                                               worldY_ - parent_->worldY_, &pose.x, &pose.y);
  }
  Linear2 world = getWorldLinear();
  bool dropsParentScale =
      parent_ != nullptr && (data_->transformMode == TransformMode::NoScale ||
                             data_->transformMode == TransformMode::NoScaleOrReflection);
  Linear2 unscaled = unscaledBySkeleton(world, sx, sy);
  float lengthX = std::sqrt(unscaled.a * unscaled.a + unscaled.c * unscaled.c);
  if (dropsParentScale && lengthX > 1e-5f) {
    // The world x axis is the direction the parent gives the rotation, times the x scale;
    // the rest is the bone's own shear and y scale in the frame of that direction.
    float za = unscaled.a / lengthX, zc = unscaled.c / lengthX;
    Linear2 q = unscaledBySkeleton(parent_->getWorldLinear(), sx, sy);
    float vx = 0.0f, vy = 0.0f;
    q.inverted().apply(za, zc, &vx, &vy);
    pose.rotation = atan2Degrees(vy, vx);
    pose.scaleX = lengthX;
    bool parentReflects = parent_->getWorldLinear().determinant() < 0.0f;
    bool skeletonReflects = (sx < 0.0f) != (sy < 0.0f);
    float s = data_->transformMode == TransformMode::NoScale && parentReflects != skeletonReflects
                  ? -1.0f
                  : 1.0f;
    // The frame's y axis is the x axis turned a quarter (the other way when it reflects).
    float yx = -zc * s, yy = za * s;
    float mx = za * unscaled.b + zc * unscaled.d, my = yx * unscaled.b + yy * unscaled.d;
    float lengthY = std::sqrt(mx * mx + my * my);
    float shear = lengthY > 0.0f ? wrapDegrees(atan2Degrees(my, mx) - 90.0f) : 0.0f;
    if (std::fabs(shear) > 90.0f) {
      pose.scaleY = -lengthY;
      pose.shearY = wrapDegrees(shear + 180.0f);
    } else {
      pose.scaleY = lengthY;
      pose.shearY = shear;
    }
  } else {
    LinearParts parts = decompose(getInheritedLinear().inverted() * world);
    pose.rotation = parts.rotation;
    pose.scaleX = parts.scaleX;
    pose.scaleY = parts.scaleY;
    pose.shearY = parts.shearY;
  }
  applied_ = pose;
  return applied_;
}

}  // namespace engine::skeleton
