// Transform constraints on world transforms (towards the target, or by it) and on local
// poses. Offsets of rotation and shear are turned the other way by a target that mirrors.
#include "engine/skeleton/transform_constraint.h"

#include "engine/skeleton/bone.h"
#include "engine/skeleton/skeleton.h"

namespace engine::skeleton {

// Moves a set of bones by, or towards, one target bone, each part of the transform weighted by its
// own mix. Construction looks up the bones and the target once, keeps a pointer to the data, which
// must therefore outlive the constraint, and loads the setup mixes. Timelines may then replace the
// mixes before apply reads them. The world path edits each bone's matrix and position, while the
// local path edits a copy of its applied pose and lets the bone work out its world transform from
// that.
TransformConstraint::TransformConstraint(const TransformConstraintData& data, Skeleton& skeleton)
    : data_(&data),
      bones_(skeleton.getBonesAt(data.bones)),
      target_(skeleton.getBone(data.target)) {
  setToSetupPose();
}

void TransformConstraint::setToSetupPose() {
  mixes_ = {data_->mixRotate, data_->mixX,      data_->mixY,
            data_->mixScaleX, data_->mixScaleY, data_->mixShearY};
}

void TransformConstraint::apply() {
  // Zero mixes add nothing in either path, so the bones keep their transforms and are not written
  // at all.
  if (mixes_.rotate == 0.0f && mixes_.x == 0.0f && mixes_.y == 0.0f && mixes_.scaleX == 0.0f &&
      mixes_.scaleY == 0.0f && mixes_.shearY == 0.0f)
    return;
  if (data_->local) {
    applyLocal();
  } else {
    applyWorld(data_->relative);
  }
}

void TransformConstraint::applyWorld(bool relative) {
  const TransformConstraintData& data = *data_;
  const Linear2 target = target_->getWorldLinear();
  // A negative determinant means the target flips handedness, so an offset of 30 degrees has to be
  // applied as -30 to turn the same way as seen from the target.
  float mirror = target.determinant() < 0.0f ? -1.0f : 1.0f;
  float offsetRotation = data.offsetRotation * mirror, offsetShear = data.offsetShearY * mirror;
  Vec2 point = target_->localToWorld({data.offsetX, data.offsetY});
  // The target's shear: the angle from its x axis to its y axis, less a quarter turn when it
  // is added (an unsheared target adds none).
  float targetShear = angleY(target) - angleX(target) - (relative ? 90.0f * mirror : 0.0f);
  // A scale moved towards the target's length (or, added, by its growth) by the mix.
  auto scaled = [relative](float own, float targetLength, float offset, float mix) {
    // The result is a factor, not a length: a target length of 1.5 at mix 0.5 gives 1.25, and a
    // length of 1 without offset leaves the bone as it is.
    if (relative) return (targetLength - 1.0f + offset) * mix + 1.0f;
    // Dividing by the own length turns the new length into a factor: own 2, target 3, mix 0.5
    // gives 2.5 / 2 = 1.25. An axis of almost no length keeps factor 1, which avoids dividing by
    // nearly zero.
    return own > 1e-5f ? (own + (targetLength - own + offset) * mix) / own : 1.0f;
  };
  for (Bone* bone : bones_) {
    Linear2 m = bone->getWorldLinear();
    float x = bone->getWorldX(), y = bone->getWorldY();
    if (mixes_.rotate != 0.0f) {
      // Wrapping has to come before the mix: 340 and -20 degrees are the same turn, but at half
      // mix they would give 170 and -10.
      float turn = angleX(target) + offsetRotation - (relative ? 0.0f : angleX(m));
      m = turned(m, wrapDegrees(turn) * mixes_.rotate);
    }
    // From x = 10 towards a point at 30, a mix of 0.25 gives 15; when relative, the point's own
    // coordinate is added instead, giving 17.5.
    x += (relative ? point.x : point.x - x) * mixes_.x;
    y += (relative ? point.y : point.y - y) * mixes_.y;
    if (mixes_.scaleX != 0.0f)
      m = withXScaled(m, scaled(lengthX(m), lengthX(target), data.offsetScaleX, mixes_.scaleX));
    if (mixes_.scaleY != 0.0f)
      m = withYScaled(m, scaled(lengthY(m), lengthY(target), data.offsetScaleY, mixes_.scaleY));
    if (mixes_.shearY != 0.0f) {
      // Own shear is the angle between the bone's axes; when relative it is left out, so the
      // target's shear is added whatever the bone has.
      float shear = relative ? 0.0f : angleY(m) - angleX(m);
      m = withYTurned(m, wrapDegrees(targetShear - shear + offsetShear) * mixes_.shearY);
    }
    // Bones below this one are not touched here; the update order poses them again after the
    // constraint.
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
      // Scale is multiplied rather than added: a target scale of 2 at mix 0.5 gives a factor of
      // 1.5, and a target scale of 1 without offset changes nothing.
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
    // The pose edited above is a copy, so the changes reach the bone only through this call.
    bone->updateWorldTransform(pose);
  }
}

}  // namespace engine::skeleton
