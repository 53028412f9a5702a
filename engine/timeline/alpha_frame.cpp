// AlphaFrame.
#include "engine/timeline/alpha_frame.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/node.h"

namespace engine::timeline {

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
  const auto& to = static_cast<const AlphaFrame&>(next);
  float value = static_cast<float>(alpha_) + (static_cast<float>(to.alpha_) - alpha_) * percent;
  node->setOpacity(static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L)));
}

}  // namespace engine::timeline
