// ShearTimeline: keys of a bone's shear, degrees added to its setup shear.
#pragma once

#include "engine/skeleton/curve_timeline.h"

namespace engine::skeleton {

class ShearTimeline : public CurveTimeline {
 public:
  ShearTimeline(int frameCount, int boneIndex);

  int getBoneIndex() const { return boneIndex_; }
  void apply(Skeleton& skeleton, float time, float alpha, bool fromSetup) const override;
  void setToSetupPose(Skeleton& skeleton) const override;

 private:
  int boneIndex_;
};

}  // namespace engine::skeleton
