// EventTimeline: the events an animation fires, each at its key time.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/skeleton/event.h"
#include "engine/skeleton/timeline.h"

namespace engine::skeleton {

class EventTimeline : public Timeline {
 public:
  explicit EventTimeline(int frameCount);

  /// Sets key `frame`; keys must be set in time order.
  void setFrame(int frame, Event event);
  const Event& getEvent(int frame) const { return events_[static_cast<size_t>(frame)]; }

  /// Appends the events whose time t has `from` < t <= `to` (`from` <= t when
  /// `includeFrom`), in time order. Times are seconds within the animation.
  void collect(float from, float to, bool includeFrom, std::vector<Event>* out) const;

  /// Events change no pose.
  void apply(Skeleton&, float, float, bool) const override {}
  void setToSetupPose(Skeleton&) const override {}

 private:
  std::vector<Event> events_;
};

}  // namespace engine::skeleton
