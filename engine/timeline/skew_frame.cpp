// SkewFrame.
#include "engine/timeline/skew_frame.h"

#include "engine/scene/node.h"

namespace engine::timeline {

// Slants a node by the key's two angles, or by a blend of them with the next key's.
SkewFrame* SkewFrame::create() {
  auto* frame = new SkewFrame();
  frame->autorelease();
  return frame;
}

SkewFrame* SkewFrame::clone() const {
  SkewFrame* copy = create();
  copyFrameProperties(copy);
  copy->skewX_ = skewX_;
  copy->skewY_ = skewY_;
  return copy;
}

void SkewFrame::applyValue(Node* node) {
  node->setSkewX(skewX_);
  node->setSkewY(skewY_);
}

void SkewFrame::tweenValue(Node* node, const Frame& next, float percent) {
  const auto& to = static_cast<const SkewFrame&>(next);
  // Each axis moves from its own start: x from 10 to 30 at percent 0.5 gives 20, whatever y does.
  node->setSkewX(skewX_ + (to.skewX_ - skewX_) * percent);
  node->setSkewY(skewY_ + (to.skewY_ - skewY_) * percent);
}

}  // namespace engine::timeline
