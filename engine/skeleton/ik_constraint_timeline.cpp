// Posing an IK constraint's values.
#include "engine/skeleton/ik_constraint_timeline.h"

#include "engine/skeleton/ik_constraint.h"
#include "engine/skeleton/skeleton.h"

namespace engine::skeleton {

// Mix and softness travel as two curve channels read through sample(), while bend direction,
// compress and stretch sit in arrays indexed by key. apply() asks locate() for the key in force,
// blends the channels by alpha and switches the held values whole. Keys start with bend 1 and both
// flags off until setHeld() fills them.
IkConstraintTimeline::IkConstraintTimeline(int frameCount, const PropertyIds& ids,
                                           int constraintIndex)
    : CurveTimeline(TimelineKind::IkConstraint, ids.ikConstraint(constraintIndex), frameCount, 2),
      constraintIndex_(constraintIndex),
      bends_(times_.size(), 1),
      compress_(times_.size(), 0),
      stretch_(times_.size(), 0) {}

// `frame` must index an existing key. A direction of 0 is stored as 1, so later readers see just 1
// or -1.
void IkConstraintTimeline::setHeld(int frame, int bendDirection, bool compress, bool stretch) {
  size_t i = static_cast<size_t>(frame);
  bends_[i] = bendDirection < 0 ? -1 : 1;
  compress_[i] = compress ? 1 : 0;
  stretch_[i] = stretch ? 1 : 0;
}

void IkConstraintTimeline::apply(Skeleton& skeleton, float time, float alpha,
                                 bool fromSetup) const {
  IkConstraint* constraint = skeleton.getIkConstraint(constraintIndex_);
  if (constraint == nullptr) return;
  int frame = 0;
  float percent = 0.0f;
  if (!locate(time, &frame, &percent)) {
    if (fromSetup) constraint->setToSetupPose();
    return;
  }
  float v[2];
  sample(time, v);
  const IkConstraintData& setup = constraint->getData();
  float mix = fromSetup ? setup.mix : constraint->getMix();
  float softness = fromSetup ? setup.softness : constraint->getSoftness();
  // With a setup mix of 1, a key of 0.5 and alpha 0.5, fromSetup gives 0.75.
  constraint->setMix(mix + (v[0] - mix) * alpha);
  constraint->setSoftness(softness + (v[1] - softness) * alpha);
  size_t i = static_cast<size_t>(frame);
  // Below half weight without fromSetup, the held values stay as they stand.
  if (alpha >= 0.5f) {
    constraint->setBendDirection(bends_[i]);
    constraint->setCompress(compress_[i] != 0);
    constraint->setStretch(stretch_[i] != 0);
  } else if (fromSetup) {
    constraint->setBendDirection(setup.bendDirection);
    constraint->setCompress(setup.compress);
    constraint->setStretch(setup.stretch);
  }
}

void IkConstraintTimeline::setToSetupPose(Skeleton& skeleton) const {
  if (IkConstraint* constraint = skeleton.getIkConstraint(constraintIndex_))
    constraint->setToSetupPose();
}

}  // namespace engine::skeleton
