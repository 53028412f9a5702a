// ColorTimeline: keys of a slot's colour (red, green, blue, alpha; 0-1 each).
#pragma once

#include "engine/skeleton/curve_timeline.h"

namespace engine::skeleton {

class ColorTimeline : public CurveTimeline {
 public:
  ColorTimeline(int frameCount, int boneCount, int slotIndex);

  int getSlotIndex() const { return slotIndex_; }
  void apply(Skeleton& skeleton, float time, float alpha, bool fromSetup) const override;
  void setToSetupPose(Skeleton& skeleton) const override;

 private:
  int slotIndex_;
};

}  // namespace engine::skeleton
