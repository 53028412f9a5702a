// ScaleTimeline: keys of a bone's scale, factors of its setup scale.
#pragma once

#include "engine/skeleton/curve_timeline.h"

namespace engine::skeleton {

class ScaleTimeline : public CurveTimeline {
 public:
  ScaleTimeline(int frameCount, int boneIndex);

  int getBoneIndex() const { return boneIndex_; }
  void apply(Skeleton& skeleton, float time, float alpha, bool fromSetup) const override;
  void setToSetupPose(Skeleton& skeleton) const override;

 private:
  int boneIndex_;
};

}  // namespace engine::skeleton
