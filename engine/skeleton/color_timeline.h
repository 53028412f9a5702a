// ColorTimeline: keys of a slot's colour (red, green, blue, alpha; 0-1 each) and, for
// two-colour tint, of its dark colour too (red, green, blue).
#pragma once

#include "engine/skeleton/curve_timeline.h"

namespace engine::skeleton {

class ColorTimeline : public CurveTimeline {
 public:
  /// Keys hold 4 values, or 7 `withDarkColor` (the dark colour's after the colour's).
  ColorTimeline(int frameCount, const PropertyIds& ids, int slotIndex, bool withDarkColor = false);

  int getSlotIndex() const { return slotIndex_; }
  bool hasDarkColor() const { return getValueCount() == 7; }
  void apply(Skeleton& skeleton, float time, float alpha, bool fromSetup) const override;
  void setToSetupPose(Skeleton& skeleton) const override;

 private:
  int slotIndex_;
};

}  // namespace engine::skeleton
