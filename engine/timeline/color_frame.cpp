// ColorFrame.
#include "engine/timeline/color_frame.h"

#include "engine/scene/node.h"

namespace engine::timeline {

// Sets a node's colour: entering a key applies it whole, and between keys red, green and blue are
// mixed by the same eased percent, so the channels move in step.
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
  // Valid because Frame::apply calls this only after isSameKind.
  const auto& to = static_cast<const ColorFrame&>(next);
  node->setColor(Color3B{mixChannel(color_.r, to.color_.r, percent),
                         mixChannel(color_.g, to.color_.g, percent),
                         mixChannel(color_.b, to.color_.b, percent)});
}

}  // namespace engine::timeline
