// RotateTimeline: keys of a bone's rotation, degrees relative to its setup rotation.
#pragma once

#include "engine/skeleton/curve_timeline.h"

namespace engine::skeleton {

class RotateTimeline : public CurveTimeline {
 public:
  RotateTimeline(int frameCount, int boneIndex);

  int getBoneIndex() const { return boneIndex_; }
  /// Between two keys the rotation takes the shorter way round.
  void apply(Skeleton& skeleton, float time, float alpha, bool fromSetup) const override;
  void setToSetupPose(Skeleton& skeleton) const override;

 private:
  int boneIndex_;
};

}  // namespace engine::skeleton
