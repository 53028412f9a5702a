// VisibleFrame.
#include "engine/timeline/visible_frame.h"

#include "engine/scene/node.h"

namespace engine::timeline {

// Shows or hides a node when the key is applied. A field added to the class must be copied in
// clone as well.
VisibleFrame* VisibleFrame::create() {
  auto* frame = new VisibleFrame();
  frame->autorelease();
  return frame;
}

VisibleFrame* VisibleFrame::clone() const {
  VisibleFrame* copy = create();
  copyFrameProperties(copy);
  copy->visible_ = visible_;
  return copy;
}

void VisibleFrame::applyValue(Node* node) {
  node->setVisible(visible_);
}

}  // namespace engine::timeline
