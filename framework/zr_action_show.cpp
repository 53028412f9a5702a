// ZRActionShow.
#include "framework/zr_action_show.h"

// Shows the stored node in update through a weak reference; a clone made after the node is gone
// holds null.
ZRActionShow* ZRActionShow::create(engine::Node* node) {
  auto* action = new ZRActionShow();
  action->node_ = node;
  return engine::autoreleaseIfInitialised(action, true);
}

ZRActionShow* ZRActionShow::clone() const {
  return create(node_.get());
}

void ZRActionShow::update(float) {
  if (engine::Node* node = node_.get()) node->setVisible(true);
}
