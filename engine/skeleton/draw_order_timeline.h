// DrawOrderTimeline: keys that reorder the slots; each key lists slot indices in draw order
// (an empty list is the setup order).
#pragma once

#include <cstddef>
#include <vector>

#include "engine/skeleton/timeline.h"

namespace engine::skeleton {

class DrawOrderTimeline : public Timeline {
 public:
  DrawOrderTimeline(int frameCount, const PropertyIds& ids);

  /// Sets key `frame`: its time in seconds and the slot indices in draw order, a permutation
  /// of all slots (empty for the setup order).
  void setFrame(int frame, float time, std::vector<int> drawOrder);
  const std::vector<int>& getDrawOrder(int frame) const {
    return orders_[static_cast<size_t>(frame)];
  }

  void apply(Skeleton& skeleton, float time, float alpha, bool fromSetup) const override;
  void setToSetupPose(Skeleton& skeleton) const override;

 private:
  std::vector<std::vector<int>> orders_;
};

}  // namespace engine::skeleton
