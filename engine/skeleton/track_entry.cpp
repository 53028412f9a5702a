// Times of a track entry.
#include "engine/skeleton/track_entry.h"

#include <algorithm>
#include <cmath>

#include "engine/skeleton/animation.h"

namespace engine::skeleton {

// Derives the animation time and completion from the raw track time; a missing animation counts as
// having no length.
float TrackEntry::getAnimationTime() const {
  float duration = animation_ != nullptr ? animation_->getDuration() : 0.0f;
  if (duration <= 0.0f) return 0.0f;
  if (loop_) {
    // With duration 2, track time 5 gives 1. fmod keeps the sign, so -0.5 is lifted to 1.5.
    float t = std::fmod(trackTime_, duration);
    return t < 0.0f ? t + duration : t;
  }
  return std::clamp(trackTime_, 0.0f, duration);
}

bool TrackEntry::isComplete() const {
  float duration = animation_ != nullptr ? animation_->getDuration() : 0.0f;
  return trackTime_ >= duration;
}

}  // namespace engine::skeleton
