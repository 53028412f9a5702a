// PathConstraintTimeline: keys of one of a path constraint's animated values: its position,
// its spacing (one value each) or its mixes (rotate, x, y; 0-1 each).
#pragma once

#include "engine/skeleton/curve_timeline.h"

namespace engine::skeleton {

class PathConstraintTimeline : public CurveTimeline {
 public:
  /// `kind` is PathPosition, PathSpacing or PathMix.
  PathConstraintTimeline(TimelineKind kind, int frameCount, const PropertyIds& ids,
                         int constraintIndex);

  int getConstraintIndex() const { return constraintIndex_; }
  void apply(Skeleton& skeleton, float time, float alpha, bool fromSetup) const override;
  void setToSetupPose(Skeleton& skeleton) const override;

 private:
  int constraintIndex_;
};

}  // namespace engine::skeleton
