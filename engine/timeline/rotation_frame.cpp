// RotationFrame.
#include "engine/timeline/rotation_frame.h"

#include "engine/scene/node.h"

namespace engine::timeline {

// Turns a node to the key's angle, or to one part of the way to the next key's.
RotationFrame* RotationFrame::create() {
  auto* frame = new RotationFrame();
  frame->autorelease();
  return frame;
}

RotationFrame* RotationFrame::clone() const {
  RotationFrame* copy = create();
  copyFrameProperties(copy);
  copy->rotation_ = rotation_;
  return copy;
}

void RotationFrame::applyValue(Node* node) {
  node->setRotation(rotation_);
}

void RotationFrame::tweenValue(Node* node, const Frame& next, float percent) {
  const auto& to = static_cast<const RotationFrame&>(next);
  // The angles are blended as plain numbers, not by the shorter way round: 350 to 10 at percent
  // 0.5 gives 180.
  node->setRotation(rotation_ + (to.rotation_ - rotation_) * percent);
}

}  // namespace engine::timeline
