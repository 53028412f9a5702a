// EventFrame: a key that reports a named event to the playing action's frame-event callback
// when the play head reaches it while playing (not when the head is put on it by a seek).
#pragma once

#include <string>

#include "engine/timeline/frame.h"

namespace engine::timeline {

class EventFrame : public Frame {
 public:
  /// Autoreleased.
  static EventFrame* create();
  EventFrame* clone() const override;

  /// The event's name.
  const std::string& getEvent() const { return event_; }
  void setEvent(const std::string& event) { event_ = event; }

  /// Reports the event when played, the track is bound and the key lies in the range playing.
  void onEnter(Frame* next, int currentFrameIndex, FrameEntry entry) override;

 protected:
  EventFrame() = default;
  bool isSameKind(const Frame& next) const override {
    return dynamic_cast<const EventFrame*>(&next) != nullptr;
  }

 private:
  std::string event_;
};

}  // namespace engine::timeline
