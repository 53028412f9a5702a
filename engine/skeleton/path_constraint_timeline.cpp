// Posing a path constraint's position, spacing or mixes.
#include "engine/skeleton/path_constraint_timeline.h"

#include "engine/skeleton/path_constraint.h"
#include "engine/skeleton/skeleton.h"

namespace engine::skeleton {

// One class serves three kinds of key, and the kind given here fixes both the channel count (three
// for mixes, otherwise one) and which constraint values apply() and setToSetupPose() write.
// Timelines of different kinds can therefore pose the same constraint without overwriting each
// other's values.
PathConstraintTimeline::PathConstraintTimeline(TimelineKind kind, int frameCount,
                                               const PropertyIds& ids, int constraintIndex)
    : CurveTimeline(kind, ids.pathConstraint(constraintIndex, kind), frameCount,
                    kind == TimelineKind::PathMix ? 3 : 1),
      constraintIndex_(constraintIndex) {}

void PathConstraintTimeline::apply(Skeleton& skeleton, float time, float alpha,
                                   bool fromSetup) const {
  PathConstraint* constraint = skeleton.getPathConstraint(constraintIndex_);
  if (constraint == nullptr) return;
  const PathConstraintData& setup = constraint->getData();
  // Sized for the mixes; position and spacing use only the first entry.
  float v[3];
  bool keyed = sample(time, v);
  // Without a sampled value, the constraint is left alone unless the caller wants the setup
  // restored.
  if (!keyed && !fromSetup) return;
  // With setup 10, current 30, key 50 and alpha 0.5, the result is 30 from the setup and 40 from
  // the current value.
  auto blend = [&](float setupValue, float current, float key) {
    if (!keyed) return setupValue;
    float from = fromSetup ? setupValue : current;
    return from + (key - from) * alpha;
  };
  switch (getKind()) {
    case TimelineKind::PathPosition:
      constraint->setPosition(blend(setup.position, constraint->getPosition(), v[0]));
      break;
    case TimelineKind::PathSpacing:
      constraint->setSpacing(blend(setup.spacing, constraint->getSpacing(), v[0]));
      break;
    default:
      // setMixes() replaces all three at once, so each is blended from its own channel.
      constraint->setMixes(blend(setup.mixRotate, constraint->getMixRotate(), v[0]),
                           blend(setup.mixX, constraint->getMixX(), v[1]),
                           blend(setup.mixY, constraint->getMixY(), v[2]));
      break;
  }
}

void PathConstraintTimeline::setToSetupPose(Skeleton& skeleton) const {
  PathConstraint* constraint = skeleton.getPathConstraint(constraintIndex_);
  if (constraint == nullptr) return;
  const PathConstraintData& setup = constraint->getData();
  switch (getKind()) {
    case TimelineKind::PathPosition:
      constraint->setPosition(setup.position);
      break;
    case TimelineKind::PathSpacing:
      constraint->setSpacing(setup.spacing);
      break;
    default:
      constraint->setMixes(setup.mixRotate, setup.mixX, setup.mixY);
      break;
  }
}

}  // namespace engine::skeleton
