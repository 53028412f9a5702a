// Speed: scaled steps for the inner action.
#include "engine/actions/speed.h"

#include <cmath>

#include "engine/actions/action_interval.h"
#include "engine/base/log.h"

namespace engine {

Speed* Speed::create(Action* action, float speed) {
  if (action == nullptr) {
    logWarning("Speed: the action is null");
    return nullptr;
  }
  auto* s = new Speed();
  s->inner_ = action;
  s->setSpeed(speed);
  // Nothing after the null check can fail, so success is passed directly.
  return autoreleaseIfInitialised(s, true);
}

Speed* Speed::clone() const {
  return create(inner_->clone(), speed_);
}

Speed* Speed::reverse() const {
  Action* r = inner_->reverse();
  if (r == nullptr) {
    logWarning("Speed: reverse: the inner action has no reverse");
    return nullptr;
  }
  return create(r, speed_);
}

void Speed::setSpeed(float speed) {
  // NaN compares false with 0, so the sign test alone would let it through; isfinite catches it.
  if (!std::isfinite(speed) || speed < 0.0f) {
    logWarning("Speed: bad speed %g, using 0", static_cast<double>(speed));
    speed = 0.0f;
  }
  speed_ = speed;
}

void Speed::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  inner_->startWithTarget(target);
}

void Speed::stop() {
  // An inner action without a target is not running, for instance when this action is stopped
  // before it was started, so its stop is skipped.
  if (inner_->getTarget() != nullptr) inner_->stop();
  Action::stop();
}

void Speed::prefetchStep(int depth) const {
  prefetchChildStep(inner_.get(), depth);
}

void Speed::step(float dt) {
  if (target_ == nullptr) return;
  // With speed 2 a step of 0.1 s reaches the inner action as 0.2 s; with speed 0 it is still
  // stepped, by zero time.
  inner_->step(dt * speed_);
}

}  // namespace engine
