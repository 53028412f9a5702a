// Bone world transforms under the five ways a bone can take its parent's transform.
#include "engine/skeleton/bone.h"

#include <cmath>

#include "engine/skeleton/skeleton.h"
#include "engine/skeleton/skeleton_math.h"

namespace engine::skeleton {

Bone::Bone(const BoneData& data, Skeleton& skeleton, Bone* parent)
    : data_(&data), skeleton_(&skeleton), parent_(parent) {
  setToSetupPose();
}

void Bone::setToSetupPose() {
  x_ = data_->x;
  y_ = data_->y;
  rotation_ = data_->rotation;
  scaleX_ = data_->scaleX;
  scaleY_ = data_->scaleY;
  shearX_ = data_->shearX;
  shearY_ = data_->shearY;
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

void Bone::updateWorldTransform() {
  const Skeleton& skeleton = *skeleton_;
  // The skeleton's own scale (a flip is a negative scale) applies once, outermost.
  float sx = skeleton.getScaleX(), sy = skeleton.getScaleY();
  // The local linear part: its columns are the bone's x axis, turned by rotation + shearX and
  // scaled by scaleX, and its y axis, turned by rotation + 90 + shearY and scaled by scaleY.
  float rx = rotation_ + shearX_, ry = rotation_ + 90.0f + shearY_;
  float la = cosDegrees(rx) * scaleX_, lc = sinDegrees(rx) * scaleX_;
  float lb = cosDegrees(ry) * scaleY_, ld = sinDegrees(ry) * scaleY_;

  if (parent_ == nullptr) {
    a_ = la * sx;
    b_ = lb * sx;
    c_ = lc * sy;
    d_ = ld * sy;
    worldX_ = x_ * sx + skeleton.getX();
    worldY_ = y_ * sy + skeleton.getY();
    return;
  }

  const Bone& p = *parent_;
  float pa = p.a_, pb = p.b_, pc = p.c_, pd = p.d_;
  worldX_ = pa * x_ + pb * y_ + p.worldX_;
  worldY_ = pc * x_ + pd * y_ + p.worldY_;

  switch (data_->transformMode) {
    case TransformMode::Normal:
      a_ = pa * la + pb * lc;
      b_ = pa * lb + pb * ld;
      c_ = pc * la + pd * lc;
      d_ = pc * lb + pd * ld;
      return;

    case TransformMode::OnlyTranslation:
      a_ = la * sx;
      b_ = lb * sx;
      c_ = lc * sy;
      d_ = ld * sy;
      return;

    case TransformMode::NoRotationOrReflection: {
      // The parent's transform without the skeleton's scale, split into the direction of its
      // x axis (dropped) and its stretch along and across that axis (kept).
      float qa = pa / sx, qb = pb / sx, qc = pc / sy, qd = pd / sy;
      float along = 0.0f, across = 0.0f, direction = 0.0f;
      float lengthSquared = qa * qa + qc * qc;
      if (lengthSquared > 1e-4f) {
        along = std::sqrt(lengthSquared);
        across = std::fabs(qa * qd - qb * qc) / along;
        direction = atan2Degrees(qc, qa);
      } else {
        // The parent's x axis has collapsed: only the stretch along its y axis is left.
        across = std::sqrt(qb * qb + qd * qd);
        direction = atan2Degrees(qd, qb) - 90.0f;
      }
      // The bone's axes in the frame of the parent's x axis, stretched there, turned back.
      float xa = cosDegrees(rx - direction) * scaleX_ * along;
      float xc = sinDegrees(rx - direction) * scaleX_ * across;
      float ya = cosDegrees(ry - direction) * scaleY_ * along;
      float yc = sinDegrees(ry - direction) * scaleY_ * across;
      float cd = cosDegrees(direction), sd = sinDegrees(direction);
      a_ = (cd * xa - sd * xc) * sx;
      c_ = (sd * xa + cd * xc) * sy;
      b_ = (cd * ya - sd * yc) * sx;
      d_ = (sd * ya + cd * yc) * sy;
      return;
    }

    case TransformMode::NoScale:
    case TransformMode::NoScaleOrReflection: {
      // The bone's direction is where the parent's transform sends its local rotation; its
      // length is dropped, so the parent's scale does not reach the bone.
      float cr = cosDegrees(rotation_), sr = sinDegrees(rotation_);
      float za = (pa * cr + pb * sr) / sx, zc = (pc * cr + pd * sr) / sy;
      float length = std::sqrt(za * za + zc * zc);
      float s = length;
      if (length > 1e-5f) {
        za /= length;
        zc /= length;
        s = 1.0f;
      }
      // NoScale keeps a reflection of the parent (other than the skeleton's own flip) by
      // turning the y axis the other way.
      bool parentReflects = pa * pd - pb * pc < 0.0f;
      bool skeletonReflects = (sx < 0.0f) != (sy < 0.0f);
      if (data_->transformMode == TransformMode::NoScale && parentReflects != skeletonReflects)
        s = -s;
      float zr = atan2Degrees(zc, za) + 90.0f;
      float zb = cosDegrees(zr) * s, zd = sinDegrees(zr) * s;
      // Then the bone's own shear and scale, in that frame.
      float ma = cosDegrees(shearX_) * scaleX_, mc = sinDegrees(shearX_) * scaleX_;
      float mb = cosDegrees(90.0f + shearY_) * scaleY_, md = sinDegrees(90.0f + shearY_) * scaleY_;
      a_ = (za * ma + zb * mc) * sx;
      b_ = (za * mb + zb * md) * sx;
      c_ = (zc * ma + zd * mc) * sy;
      d_ = (zc * mb + zd * md) * sy;
      return;
    }
  }
}

}  // namespace engine::skeleton
