// Animation: a named set of timelines with a duration; posing a skeleton at a time.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/skeleton/timeline.h"

namespace engine::skeleton {

class EventTimeline;
class Skeleton;

class Animation {
 public:
  /// `duration` in seconds (at least the last key of any timeline).
  Animation(std::string name, std::vector<std::unique_ptr<Timeline>> timelines, float duration);
  Animation(const Animation&) = delete;
  Animation& operator=(const Animation&) = delete;
  ~Animation();

  const std::string& getName() const { return name_; }
  /// Seconds.
  float getDuration() const { return duration_; }
  const std::vector<std::unique_ptr<Timeline>>& getTimelines() const { return timelines_; }
  /// The timeline of the animation's events, or null when it has none.
  const EventTimeline* getEventTimeline() const { return eventTimeline_; }
  /// Whether a timeline of this animation keys the property (see Timeline::getPropertyId).
  bool hasProperty(int propertyId) const;

  /// Poses the skeleton `time` seconds in (wrapped into the duration when `loop`) with
  /// weight `alpha`, from the setup pose when `fromSetup`. Fires no events.
  void apply(Skeleton& skeleton, float time, bool loop, float alpha = 1.0f,
             bool fromSetup = true) const;

 private:
  std::string name_;
  std::vector<std::unique_ptr<Timeline>> timelines_;
  float duration_;
  const EventTimeline* eventTimeline_ = nullptr;
  std::vector<int> propertyIds_;  // sorted
};

}  // namespace engine::skeleton
