// Key look-up shared by every timeline.
#include "engine/skeleton/timeline.h"

#include <algorithm>

namespace engine::skeleton {

// Holds the key times, zeroed until they are filled in, and finds the key in force by binary
// search, which needs them in ascending order.
Timeline::Timeline(TimelineKind kind, int propertyId, int frameCount)
    : times_(static_cast<size_t>(std::max(frameCount, 0)), 0.0f),
      kind_(kind),
      propertyId_(propertyId) {}

Timeline::~Timeline() = default;

int Timeline::findFrame(float time) const {
  if (times_.empty() || time < times_.front()) return -1;
  // For keys at 0, 0.5 and 1, time 0.5 gives position 2, hence frame 1; of equal times the last
  // wins.
  auto it = std::upper_bound(times_.begin(), times_.end(), time);
  return static_cast<int>(it - times_.begin()) - 1;
}

}  // namespace engine::skeleton
