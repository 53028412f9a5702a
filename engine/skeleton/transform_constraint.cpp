// Transform constraints on world transforms (towards the target, or by it) and on local
// poses. Offsets of rotation and shear are turned the other way by a target that mirrors.
#include "engine/skeleton/transform_constraint.h"

#include "engine/skeleton/bone.h"
#include "engine/skeleton/skeleton.h"

namespace engine::skeleton {

TransformConstraint::TransformConstraint(const TransformConstraintData& data, Skeleton& skeleton)
    : data_(&data), target_(skeleton.getBone(data.target)) {
  for (int bone : data.bones)
    bones_.push_back(skeleton.getBone(bone));
  setToSetupPose();
}

void TransformConstraint::setToSetupPose() {
  mixes_ = {data_->mixRotate, data_->mixX,      data_->mixY,
            data_->mixScaleX, data_->mixScaleY, data_->mixShearY};
}

void TransformConstraint::apply() {
  if (mixes_.rotate == 0.0f && mixes_.x == 0.0f && mixes_.y == 0.0f && mixes_.scaleX == 0.0f &&
      mixes_.scaleY == 0.0f && mixes_.shearY == 0.0f)
    return;
  if (data_->local) {
    applyLocal();
  } else if (data_->relative) {
    applyWorldRelative();
  } else {
    applyWorld();
  }
}

void TransformConstraint::applyWorld() {
  const TransformConstraintData& data = *data_;
  const Linear2 target = target_->getWorldLinear();
  float mirror = target.determinant() < 0.0f ? -1.0f : 1.0f;
  float offsetRotation = data.offsetRotation * mirror, offsetShear = data.offsetShearY * mirror;
  Vec2 point = target_->localToWorld({data.offsetX, data.offsetY});
  float targetShear = angleY(target) - angleX(target);
  for (Bone* bone : bones_) {
    Linear2 m = bone->getWorldLinear();
    float x = bone->getWorldX(), y = bone->getWorldY();
    if (mixes_.rotate != 0.0f)
      m = turned(m, wrapDegrees(angleX(target) - angleX(m) + offsetRotation) * mixes_.rotate);
    x += (point.x - x) * mixes_.x;
    y += (point.y - y) * mixes_.y;
    if (mixes_.scaleX != 0.0f) {
      float s = lengthX(m);
      if (s > 1e-5f)
        m = withXScaled(m, (s + (lengthX(target) - s + data.offsetScaleX) * mixes_.scaleX) / s);
    }
    if (mixes_.scaleY != 0.0f) {
      float s = lengthY(m);
      if (s > 1e-5f)
        m = withYScaled(m, (s + (lengthY(target) - s + data.offsetScaleY) * mixes_.scaleY) / s);
    }
    if (mixes_.shearY != 0.0f) {
      float shear = angleY(m) - angleX(m);
      m = withYTurned(m, wrapDegrees(targetShear - shear + offsetShear) * mixes_.shearY);
    }
    bone->setWorldTransform(m, x, y);
  }
}

void TransformConstraint::applyWorldRelative() {
  const TransformConstraintData& data = *data_;
  const Linear2 target = target_->getWorldLinear();
  float mirror = target.determinant() < 0.0f ? -1.0f : 1.0f;
  float offsetRotation = data.offsetRotation * mirror, offsetShear = data.offsetShearY * mirror;
  Vec2 point = target_->localToWorld({data.offsetX, data.offsetY});
  float targetShear = angleY(target) - angleX(target) - 90.0f * mirror;
  for (Bone* bone : bones_) {
    Linear2 m = bone->getWorldLinear();
    if (mixes_.rotate != 0.0f)
      m = turned(m, wrapDegrees(angleX(target) + offsetRotation) * mixes_.rotate);
    float x = bone->getWorldX() + point.x * mixes_.x;
    float y = bone->getWorldY() + point.y * mixes_.y;
    if (mixes_.scaleX != 0.0f)
      m = withXScaled(m, (lengthX(target) - 1.0f + data.offsetScaleX) * mixes_.scaleX + 1.0f);
    if (mixes_.scaleY != 0.0f)
      m = withYScaled(m, (lengthY(target) - 1.0f + data.offsetScaleY) * mixes_.scaleY + 1.0f);
    if (mixes_.shearY != 0.0f)
      m = withYTurned(m, wrapDegrees(targetShear + offsetShear) * mixes_.shearY);
    bone->setWorldTransform(m, x, y);
  }
}

void TransformConstraint::applyLocal() {
  const TransformConstraintData& data = *data_;
  const BonePose target = target_->getAppliedPose();
  for (Bone* bone : bones_) {
    BonePose pose = bone->getAppliedPose();
    if (data.relative) {
      pose.rotation += (target.rotation + data.offsetRotation) * mixes_.rotate;
      pose.x += (target.x + data.offsetX) * mixes_.x;
      pose.y += (target.y + data.offsetY) * mixes_.y;
      pose.scaleX *= (target.scaleX - 1.0f + data.offsetScaleX) * mixes_.scaleX + 1.0f;
      pose.scaleY *= (target.scaleY - 1.0f + data.offsetScaleY) * mixes_.scaleY + 1.0f;
      pose.shearY += (target.shearY + data.offsetShearY) * mixes_.shearY;
    } else {
      pose.rotation +=
          wrapDegrees(target.rotation + data.offsetRotation - pose.rotation) * mixes_.rotate;
      pose.x += (target.x + data.offsetX - pose.x) * mixes_.x;
      pose.y += (target.y + data.offsetY - pose.y) * mixes_.y;
      pose.scaleX += (target.scaleX + data.offsetScaleX - pose.scaleX) * mixes_.scaleX;
      pose.scaleY += (target.scaleY + data.offsetScaleY - pose.scaleY) * mixes_.scaleY;
      pose.shearY += wrapDegrees(target.shearY + data.offsetShearY - pose.shearY) * mixes_.shearY;
    }
    bone->updateWorldTransform(pose);
  }
}

}  // namespace engine::skeleton
