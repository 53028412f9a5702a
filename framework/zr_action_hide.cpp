// ZRActionHide.
#include "framework/zr_action_hide.h"

// Hides the stored node in update through a weak reference; a clone made after the node is gone
// holds null.
ZRActionHide* ZRActionHide::create(engine::Node* node) {
  auto* action = new ZRActionHide();
  action->node_ = node;
  return engine::autoreleaseIfInitialised(action, true);
}

ZRActionHide* ZRActionHide::clone() const {
  return create(node_.get());
}

void ZRActionHide::update(float) {
  if (engine::Node* node = node_.get()) node->setVisible(false);
}
