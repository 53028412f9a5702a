// ColorFrame.
#include "engine/timeline/color_frame.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/node.h"

namespace engine::timeline {

ColorFrame* ColorFrame::create() {
  auto* frame = new ColorFrame();
  frame->autorelease();
  return frame;
}

ColorFrame* ColorFrame::clone() const {
  ColorFrame* copy = create();
  copyFrameProperties(copy);
  copy->color_ = color_;
  return copy;
}

void ColorFrame::applyValue(Node* node) {
  node->setColor(color_);
}

void ColorFrame::tweenValue(Node* node, const Frame& next, float percent) {
  const auto& to = static_cast<const ColorFrame&>(next);
  auto channel = [percent](uint8_t from, uint8_t target) {
    float value = static_cast<float>(from) + (static_cast<float>(target) - from) * percent;
    return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
  };
  node->setColor(Color3B{channel(color_.r, to.color_.r), channel(color_.g, to.color_.g),
                         channel(color_.b, to.color_.b)});
}

}  // namespace engine::timeline
