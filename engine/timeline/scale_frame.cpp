// ScaleFrame.
#include "engine/timeline/scale_frame.h"

#include "engine/scene/node.h"

namespace engine::timeline {

// Scales a node to the key's two factors, or to a blend of them with the next key's.
ScaleFrame* ScaleFrame::create() {
  auto* frame = new ScaleFrame();
  frame->autorelease();
  return frame;
}

ScaleFrame* ScaleFrame::clone() const {
  ScaleFrame* copy = create();
  copyFrameProperties(copy);
  copy->scaleX_ = scaleX_;
  copy->scaleY_ = scaleY_;
  return copy;
}

void ScaleFrame::applyValue(Node* node) {
  node->setScale(scaleX_, scaleY_);
}

void ScaleFrame::tweenValue(Node* node, const Frame& next, float percent) {
  const auto& to = static_cast<const ScaleFrame&>(next);
  // A change of sign passes through zero: 1 to -1 at percent 0.5 gives 0, a node with no extent on
  // that axis.
  node->setScale(scaleX_ + (to.scaleX_ - scaleX_) * percent,
                 scaleY_ + (to.scaleY_ - scaleY_) * percent);
}

}  // namespace engine::timeline
