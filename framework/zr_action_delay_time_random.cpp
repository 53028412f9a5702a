// ZRActionDelayTimeRandom.
#include "framework/zr_action_delay_time_random.h"

#include <cmath>

#include "framework/utils/zr_utils.h"

ZRActionDelayTimeRandom* ZRActionDelayTimeRandom::create(float minimum, float maximum) {
  auto* action = new ZRActionDelayTimeRandom();
  // Lengths that are not times wait nothing rather than forever.
  action->minimum_ = std::isfinite(minimum) && minimum > 0.0f ? minimum : 0.0f;
  action->maximum_ = std::isfinite(maximum) ? maximum : action->minimum_;
  return engine::autoreleaseIfInitialised(action,
                                          action->initWithDuration(action->getNewDuration()));
}

float ZRActionDelayTimeRandom::getNewDuration() const {
  double span = (static_cast<double>(maximum_) - static_cast<double>(minimum_)) * 10000.0;
  // Spans beyond an int (over 59 hours) are cut to what randomInt can draw from.
  int n = span >= 1.0 ? static_cast<int>(std::fmin(span, 2147483647.0)) : 0;
  if (n <= 0) return minimum_;
  return minimum_ + static_cast<float>(ZRUtils::randomInt(n)) / 10000.0f;
}

ZRActionDelayTimeRandom* ZRActionDelayTimeRandom::clone() const {
  return create(minimum_, maximum_);
}

void ZRActionDelayTimeRandom::refreshDuration() {
  setDuration(getNewDuration());
  isDrawnForNextStart_ = true;
}

void ZRActionDelayTimeRandom::startWithTarget(engine::Node* target) {
  // Inside a sequence the length was drawn when the sequence started, so that
  // the sequence's timing follows it; on its own it draws now.
  if (!isDrawnForNextStart_) setDuration(getNewDuration());
  isDrawnForNextStart_ = false;
  engine::DelayTime::startWithTarget(target);
}
