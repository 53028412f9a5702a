// TranslateTimeline: keys of a bone's position, skeleton units added to its setup position.
#pragma once

#include "engine/skeleton/curve_timeline.h"

namespace engine::skeleton {

class TranslateTimeline : public CurveTimeline {
 public:
  TranslateTimeline(int frameCount, int boneIndex);

  int getBoneIndex() const { return boneIndex_; }
  void apply(Skeleton& skeleton, float time, float alpha, bool fromSetup) const override;
  void setToSetupPose(Skeleton& skeleton) const override;

 private:
  int boneIndex_;
};

}  // namespace engine::skeleton
