// ZOrderFrame.
#include "engine/timeline/z_order_frame.h"

#include "engine/scene/node.h"

namespace engine::timeline {

// Gives a node the key's local z-order as a whole number, with no blending towards the next key.
ZOrderFrame* ZOrderFrame::create() {
  auto* frame = new ZOrderFrame();
  frame->autorelease();
  return frame;
}

ZOrderFrame* ZOrderFrame::clone() const {
  ZOrderFrame* copy = create();
  copyFrameProperties(copy);
  copy->zOrder_ = zOrder_;
  return copy;
}

void ZOrderFrame::applyValue(Node* node) {
  node->setLocalZOrder(zOrder_);
}

}  // namespace engine::timeline
