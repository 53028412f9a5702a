// ZRActionSetZOrder.
#include "framework/zr_action_set_z_order.h"

#include "engine/scene/node.h"

// Keeps a z-order until update, which applies it to the current target and does nothing when there
// is none.
ZRActionSetZOrder* ZRActionSetZOrder::create(int zOrder) {
  auto* action = new ZRActionSetZOrder();
  action->zOrder_ = zOrder;
  return engine::autoreleaseIfInitialised(action, true);
}

ZRActionSetZOrder* ZRActionSetZOrder::clone() const {
  return create(zOrder_);
}

void ZRActionSetZOrder::update(float) {
  if (target_ != nullptr) target_->setLocalZOrder(zOrder_);
}
