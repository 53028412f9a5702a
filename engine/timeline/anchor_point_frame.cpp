// AnchorPointFrame.
#include "engine/timeline/anchor_point_frame.h"

#include "engine/scene/node.h"

namespace engine::timeline {

// Sets a node's anchor point when a key is entered; tweenValue is not overridden, so the base's
// empty one changes nothing on the way to the next key.
AnchorPointFrame* AnchorPointFrame::create() {
  auto* frame = new AnchorPointFrame();
  frame->autorelease();
  return frame;
}

AnchorPointFrame* AnchorPointFrame::clone() const {
  AnchorPointFrame* copy = create();
  copyFrameProperties(copy);
  copy->anchorPoint_ = anchorPoint_;
  return copy;
}

void AnchorPointFrame::applyValue(Node* node) {
  node->setAnchorPoint(anchorPoint_);
}

}  // namespace engine::timeline
