// JumpBy.
#include "engine/actions/jump_by.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/scene/node.h"

namespace engine {

// Moves a node by delta_ while lifting it along a row of parabolas. offsetAt() computes the offset
// from the start, and update() adds it to a start position that it first shifts by any movement
// others made.
JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
  auto* jump = new JumpBy();
  return autoreleaseIfInitialised(jump, jump->initWithJump(duration, delta, height, jumps));
}

bool JumpBy::initWithJump(float duration, const Vec2& delta, float height, int jumps) {
  if (jumps < 0) {
    logWarning("JumpBy: bad number of jumps %d", jumps);
    return false;
  }
  delta_ = delta;
  height_ = height;
  jumps_ = jumps;
  return initWithDuration(duration);
}

JumpBy* JumpBy::clone() const {
  return create(duration_, delta_, height_, jumps_);
}

JumpBy* JumpBy::reverse() const {
  // Only the offset is negated; the height keeps its sign, so the way back hops upwards too.
  return create(duration_, -delta_, height_, jumps_);
}

void JumpBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  startPosition_ = previousPosition_ = target->getPosition();
}

Vec2 JumpBy::offsetAt(float t) const {
  // Progress within the current hop, 0..1; each hop is the parabola 4 h f (1 - f).
  float hop = std::fmod(t * static_cast<float>(jumps_), 1.0f);
  // With height 40 and 2 jumps, t = 0.25 gives hop 0.5 and the full lift of 40; at t = 1 hop wraps
  // to 0, so the node lands without lift.
  float lift = height_ * 4.0f * hop * (1.0f - hop);
  return {delta_.x * t, delta_.y * t + lift};
}

void JumpBy::update(float t) {
  if (target_ == nullptr) return;
  // Carry over whatever moved the node since this action's last update.
  startPosition_ += target_->getPosition() - previousPosition_;
  Vec2 position = startPosition_ + offsetAt(t);
  target_->setPosition(position);
  // If another action adds 5 to x after this, the next update finds that difference and shifts the
  // start by 5.
  previousPosition_ = position;
}

}  // namespace engine
