// EventFrame: reporting a key's event to the action's callback.
#include "engine/timeline/event_frame.h"

#include "engine/timeline/action_timeline.h"

namespace engine::timeline {

EventFrame* EventFrame::create() {
  auto* frame = new EventFrame();
  frame->autorelease();
  return frame;
}

EventFrame* EventFrame::clone() const {
  EventFrame* copy = create();
  copyFrameProperties(copy);
  copy->event_ = event_;
  return copy;
}

void EventFrame::onEnter(Frame* next, int currentFrameIndex, FrameEntry entry) {
  Frame::onEnter(next, currentFrameIndex, entry);
  if (entry != FrameEntry::Played || getNode() == nullptr) return;
  ActionTimeline* action = getActionTimeline();
  if (action == nullptr) return;
  // A key before the range that plays is behind the head when the range starts.
  int index = getFrameIndex();
  if (index < action->getStartFrame() || index > action->getEndFrame()) return;
  action->emitFrameEvent(this);
}

}  // namespace engine::timeline
