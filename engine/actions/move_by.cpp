// MoveBy.
#include "engine/actions/move_by.h"

#include "engine/scene/node.h"

namespace engine {

// Shifts a node by an offset while keeping moves made by others, by comparing the node's position
// with the one written last.
MoveBy* MoveBy::create(float duration, const Vec2& delta) {
  auto* move = new MoveBy();
  return autoreleaseIfInitialised(move, move->initWithDelta(duration, delta));
}

bool MoveBy::initWithDelta(float duration, const Vec2& delta) {
  delta_ = delta;
  return initWithDuration(duration);
}

MoveBy* MoveBy::clone() const {
  return create(duration_, delta_);
}

MoveBy* MoveBy::reverse() const {
  return create(duration_, -delta_);
}

void MoveBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // Equal values make the first update see no outside move.
  startPosition_ = previousPosition_ = target->getPosition();
}

void MoveBy::update(float t) {
  if (target_ == nullptr) return;
  // Carry over whatever moved the node since this action's last update.
  startPosition_ += target_->getPosition() - previousPosition_;
  // With delta 100 from 0, t 0.5 gives 50; if others then push to 60, the start becomes 10 and t
  // 0.6 gives 70.
  Vec2 position = startPosition_ + delta_ * t;
  target_->setPosition(position);
  previousPosition_ = position;
}

}  // namespace engine
