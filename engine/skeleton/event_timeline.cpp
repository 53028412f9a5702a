// Picking the events between two times.
#include "engine/skeleton/event_timeline.h"

#include <utility>

namespace engine::skeleton {

// Keeps each event and its key time at the same index of two arrays, so collect can scan the times
// alone.
EventTimeline::EventTimeline(int frameCount)
    : Timeline(TimelineKind::Event, -1, frameCount), events_(times_.size()) {}

void EventTimeline::setFrame(int frame, Event event) {
  times_[static_cast<size_t>(frame)] = event.time;
  events_[static_cast<size_t>(frame)] = std::move(event);
}

void EventTimeline::collect(float from, float to, bool includeFrom, std::vector<Event>* out) const {
  for (size_t i = 0; i < times_.size(); ++i) {
    float t = times_[i];
    // Ascending times allow the early stop. A window from 1 to 2 takes 2 but not 1.
    if (t > to) break;
    if (t > from || (includeFrom && t == from)) out->push_back(events_[i]);
  }
}

}  // namespace engine::skeleton
