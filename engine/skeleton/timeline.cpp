// Key look-up shared by every timeline.
#include "engine/skeleton/timeline.h"

#include <algorithm>

#include "engine/skeleton/skeleton_data.h"

namespace engine::skeleton {

// Counts a skeleton's animatable parts for property numbering, and gives timelines their key times
// and the search for the key in force.
PropertyIds PropertyIds::of(const SkeletonData& data) {
  return {static_cast<int>(data.getBones().size()), static_cast<int>(data.getSlots().size()),
          static_cast<int>(data.getIkConstraints().size()),
          static_cast<int>(data.getTransformConstraints().size()),
          static_cast<int>(data.getPathConstraints().size())};
}

Timeline::Timeline(TimelineKind kind, int propertyId, int frameCount)
    : times_(static_cast<size_t>(std::max(frameCount, 0)), 0.0f),
      kind_(kind),
      propertyId_(propertyId) {}

Timeline::~Timeline() = default;

int Timeline::findFrame(float time) const {
  // The empty test comes first because front() needs an element.
  if (times_.empty() || time < times_.front()) return -1;
  // Finds the first key later than `time`, so the one before it is in force. With keys 0, 0.5 and
  // 1, time 0.5 stops at index 2 and returns 1; times past the end return the last key.
  auto it = std::upper_bound(times_.begin(), times_.end(), time);
  return static_cast<int>(it - times_.begin()) - 1;
}

}  // namespace engine::skeleton
