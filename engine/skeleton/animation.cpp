// Animations: timelines applied together.
#include "engine/skeleton/animation.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/skeleton/event_timeline.h"

namespace engine::skeleton {

// Poses a skeleton by applying its timelines at one common time. The constructor sorts the
// property ids of all but event timelines, which the binary search in hasProperty() relies on.
Animation::Animation(std::string name, std::vector<std::unique_ptr<Timeline>> timelines,
                     float duration)
    : name_(std::move(name)), timelines_(std::move(timelines)), duration_(duration) {
  for (const auto& timeline : timelines_) {
    if (timeline->getKind() == TimelineKind::Event) {
      eventTimeline_ = static_cast<const EventTimeline*>(timeline.get());
    } else {
      propertyIds_.push_back(timeline->getPropertyId());
    }
  }
  std::sort(propertyIds_.begin(), propertyIds_.end());
}

Animation::~Animation() = default;

bool Animation::hasProperty(int propertyId) const {
  return std::binary_search(propertyIds_.begin(), propertyIds_.end(), propertyId);
}

void Animation::apply(Skeleton& skeleton, float time, bool loop, float alpha,
                      bool fromSetup) const {
  // A zero duration skips the wrap, since fmod by zero gives NaN.
  if (loop && duration_ > 0.0f) {
    time = std::fmod(time, duration_);
    // fmod keeps the sign: in a 2 second loop, -0.5 stays -0.5 and becomes 1.5 here.
    if (time < 0.0f) time += duration_;
  }
  for (const auto& timeline : timelines_)
    timeline->apply(skeleton, time, alpha, fromSetup);
}

}  // namespace engine::skeleton
