// Posing a transform constraint's mixes.
#include "engine/skeleton/transform_constraint_timeline.h"

#include "engine/skeleton/skeleton.h"
#include "engine/skeleton/transform_constraint.h"

namespace engine::skeleton {

// Blends sampled keys into the six mixes of one transform constraint, which the constraint uses
// the next time it is applied. Each frame holds six values, and their order must match the list of
// pointers in apply: rotate, x, y, scale x, scale y, shear y. The constraint is looked up by index
// on each call, so one timeline can pose different skeletons.
TransformConstraintTimeline::TransformConstraintTimeline(int frameCount, const PropertyIds& ids,
                                                         int constraintIndex)
    : CurveTimeline(TimelineKind::TransformConstraint, ids.transformConstraint(constraintIndex),
                    frameCount, 6),
      constraintIndex_(constraintIndex) {}

void TransformConstraintTimeline::apply(Skeleton& skeleton, float time, float alpha,
                                        bool fromSetup) const {
  TransformConstraint* constraint = skeleton.getTransformConstraint(constraintIndex_);
  if (constraint == nullptr) return;
  float v[6];
  // Without sampled values, the mixes either return to the setup or, when layered over an earlier
  // pose, stay as they are.
  if (!sample(time, v)) {
    if (fromSetup) constraint->setToSetupPose();
    return;
  }
  const TransformConstraintData& setup = constraint->getData();
  TransformConstraint::Mixes from = constraint->getMixes();
  // The blend starts from the setup here, so whatever mixes were left from before have no
  // influence on the result.
  if (fromSetup) {
    from = {setup.mixRotate, setup.mixX,      setup.mixY,
            setup.mixScaleX, setup.mixScaleY, setup.mixShearY};
  }
  float* parts[6] = {&from.rotate, &from.x, &from.y, &from.scaleX, &from.scaleY, &from.shearY};
  // Alpha 0 keeps the starting mix and alpha 1 lands on the key: from 1 towards 0.2 at alpha 0.5
  // gives 0.6.
  for (int k = 0; k < 6; ++k)
    *parts[k] += (v[k] - *parts[k]) * alpha;
  constraint->setMixes(from);
}

void TransformConstraintTimeline::setToSetupPose(Skeleton& skeleton) const {
  if (TransformConstraint* constraint = skeleton.getTransformConstraint(constraintIndex_))
    constraint->setToSetupPose();
}

}  // namespace engine::skeleton
