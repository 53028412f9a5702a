// AlphaFrame.
#include "engine/timeline/alpha_frame.h"

#include "engine/base/color.h"
#include "engine/scene/node.h"

namespace engine::timeline {

// Sets a node's opacity: entering a key applies its own value, and between keys that value is
// mixed with the next key's by the eased percent.
AlphaFrame* AlphaFrame::create() {
  auto* frame = new AlphaFrame();
  frame->autorelease();
  return frame;
}

AlphaFrame* AlphaFrame::clone() const {
  AlphaFrame* copy = create();
  copyFrameProperties(copy);
  copy->alpha_ = alpha_;
  return copy;
}

void AlphaFrame::applyValue(Node* node) {
  node->setOpacity(alpha_);
}

void AlphaFrame::tweenValue(Node* node, const Frame& next, float percent) {
  // Frame::apply has already checked isSameKind, which makes this cast valid.
  const auto& to = static_cast<const AlphaFrame&>(next);
  node->setOpacity(mixChannel(alpha_, to.alpha_, percent));
}

}  // namespace engine::timeline
