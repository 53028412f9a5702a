// MoveTo.
#include "engine/actions/move_to.h"

#include "engine/base/log.h"
#include "engine/scene/node.h"

namespace engine {

// Moves a node in a straight line to a fixed point, reusing the relative move's start but
// overriding its update, so outside moves are overwritten.
MoveTo* MoveTo::create(float duration, const Vec2& position) {
  auto* move = new MoveTo();
  move->destination_ = position;
  return autoreleaseIfInitialised(move, move->initWithDelta(duration, Vec2{}));
}

MoveTo* MoveTo::clone() const {
  return create(duration_, destination_);
}

MoveBy* MoveTo::reverse() const {
  logWarning("Action: MoveTo has no reverse");
  return nullptr;
}

void MoveTo::startWithTarget(Node* target) {
  MoveBy::startWithTarget(target);
  // Recomputed on each start, replacing the zero offset given at creation; it must follow the base
  // call, which records startPosition_.
  delta_ = destination_ - startPosition_;
}

void MoveTo::update(float t) {
  if (target_ == nullptr) return;
  // The end is set exactly: start + (destination - start) may round.
  target_->setPosition(t == 1.0f ? destination_ : startPosition_ + delta_ * t);
}

}  // namespace engine
