// IkConstraintTimeline: keys of an IK constraint's mix and softness (eased between keys) and
// of its bend direction, compress and stretch (held from key to key).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/skeleton/curve_timeline.h"

namespace engine::skeleton {

class IkConstraintTimeline : public CurveTimeline {
 public:
  /// Keys hold mix (0-1) and softness (skeleton units).
  IkConstraintTimeline(int frameCount, const PropertyIds& ids, int constraintIndex);

  int getConstraintIndex() const { return constraintIndex_; }
  /// The held values of key `frame` (bend direction 1 or -1).
  void setHeld(int frame, int bendDirection, bool compress, bool stretch);
  int getBendDirection(int frame) const { return bends_[static_cast<size_t>(frame)]; }

  /// The held values follow the keys once the timeline's weight reaches one half.
  void apply(Skeleton& skeleton, float time, float alpha, bool fromSetup) const override;
  void setToSetupPose(Skeleton& skeleton) const override;

 private:
  int constraintIndex_;
  std::vector<int8_t> bends_;
  std::vector<uint8_t> compress_;
  std::vector<uint8_t> stretch_;
};

}  // namespace engine::skeleton
