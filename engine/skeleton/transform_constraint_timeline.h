// TransformConstraintTimeline: keys of a transform constraint's six mixes (rotate, x, y,
// scale x, scale y, shear y; 0-1 each).
#pragma once

#include "engine/skeleton/curve_timeline.h"

namespace engine::skeleton {

class TransformConstraintTimeline : public CurveTimeline {
 public:
  TransformConstraintTimeline(int frameCount, const PropertyIds& ids, int constraintIndex);

  int getConstraintIndex() const { return constraintIndex_; }
  void apply(Skeleton& skeleton, float time, float alpha, bool fromSetup) const override;
  void setToSetupPose(Skeleton& skeleton) const override;

 private:
  int constraintIndex_;
};

}  // namespace engine::skeleton
