// PositionFrame.
#include "engine/timeline/position_frame.h"

#include "engine/scene/node.h"

namespace engine::timeline {

// Gives a node the key's position, either as it stands or part of the way to the next key's.
PositionFrame* PositionFrame::create() {
  auto* frame = new PositionFrame();
  frame->autorelease();
  return frame;
}

PositionFrame* PositionFrame::clone() const {
  PositionFrame* copy = create();
  copyFrameProperties(copy);
  copy->position_ = position_;
  return copy;
}

void PositionFrame::applyValue(Node* node) {
  node->setPosition(position_);
}

void PositionFrame::tweenValue(Node* node, const Frame& next, float percent) {
  // This cast is unchecked, so `next` must already be known as a PositionFrame.
  const auto& to = static_cast<const PositionFrame&>(next);
  // From x 100 to x 300, percent 0.25 gives 150.
  node->setPosition(position_ + (to.position_ - position_) * percent);
}

}  // namespace engine::timeline
