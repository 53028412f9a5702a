// Time keeping of timed actions.
#include "engine/actions/action_interval.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "engine/base/log.h"

namespace engine {

bool ActionInterval::initWithDuration(float seconds) {
  if (!std::isfinite(seconds) || seconds < 0.0f) {
    logWarning("ActionInterval: %s: bad duration %g", typeid(*this).name(),
               static_cast<double>(seconds));
    return false;
  }
  duration_ = seconds;
  return true;
}

ActionInterval* ActionInterval::reverse() const {
  logWarning("Action: %s has no reverse", typeid(*this).name());
  return nullptr;
}

bool ActionInterval::isDone() const {
  // The time test alone would report a zero-length action as done before it had applied anything,
  // as 0 + 0.000001 >= 0 holds at once.
  return hasStepped_ && isTimeUp();
}

void ActionInterval::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  elapsed_ = 0.0;
  hasStepped_ = false;
}

void ActionInterval::step(float dt) {
  if (std::isfinite(dt) && dt > 0.0f) elapsed_ += static_cast<double>(dt);
  hasStepped_ = true;
  // Stays 1 once the time is up, so the last update is exact despite overshoot, and a zero
  // duration does not reach the division. Half a second into 2 s gives 0.25.
  float t = 1.0f;
  if (!isTimeUp()) {
    t = static_cast<float>(elapsed_ / static_cast<double>(duration_));
    t = std::clamp(t, 0.0f, 1.0f);
  }
  update(t);
}

}  // namespace engine
