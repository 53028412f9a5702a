// RotationSkewFrame.
#include "engine/timeline/rotation_skew_frame.h"

#include "engine/scene/node.h"

namespace engine::timeline {

// Sets both rotation skews of a node, at the key or blended towards the next one, and each axis is
// handled on its own.
RotationSkewFrame* RotationSkewFrame::create() {
  auto* frame = new RotationSkewFrame();
  frame->autorelease();
  return frame;
}

RotationSkewFrame* RotationSkewFrame::clone() const {
  RotationSkewFrame* copy = create();
  copyFrameProperties(copy);
  copy->rotationSkewX_ = rotationSkewX_;
  copy->rotationSkewY_ = rotationSkewY_;
  return copy;
}

void RotationSkewFrame::applyValue(Node* node) {
  node->setRotationSkewX(rotationSkewX_);
  node->setRotationSkewY(rotationSkewY_);
}

void RotationSkewFrame::tweenValue(Node* node, const Frame& next, float percent) {
  const auto& to = static_cast<const RotationSkewFrame&>(next);
  // Both axes use the same percent, so two keys that each hold equal values stay a plain rotation
  // in between: 0/0 to 90/90 at 0.5 gives 45/45.
  node->setRotationSkewX(rotationSkewX_ + (to.rotationSkewX_ - rotationSkewX_) * percent);
  node->setRotationSkewY(rotationSkewY_ + (to.rotationSkewY_ - rotationSkewY_) * percent);
}

}  // namespace engine::timeline
