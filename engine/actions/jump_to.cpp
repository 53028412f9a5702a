// JumpTo.
#include "engine/actions/jump_to.h"

#include "engine/base/log.h"
#include "engine/scene/node.h"

namespace engine {

// Hops a node to a fixed point: creation passes a zero offset, and each start replaces it with the
// distance from where the node then stands.
JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
  auto* jump = new JumpTo();
  jump->destination_ = position;
  return autoreleaseIfInitialised(jump, jump->initWithJump(duration, Vec2{}, height, jumps));
}

JumpTo* JumpTo::clone() const {
  return create(duration_, destination_, height_, jumps_);
}

JumpBy* JumpTo::reverse() const {
  logWarning("Action: JumpTo has no reverse");
  return nullptr;
}

void JumpTo::startWithTarget(Node* target) {
  JumpBy::startWithTarget(target);
  delta_ = destination_ - startPosition_;
}

void JumpTo::update(float t) {
  if (target_ == nullptr) return;
  // Progress of exactly 1 bypasses offsetAt, so rounding cannot leave the node beside its
  // destination.
  target_->setPosition(t == 1.0f ? destination_ : startPosition_ + offsetAt(t));
}

}  // namespace engine
