// DelayTime.
#include "engine/actions/delay_time.h"

namespace engine {

// Fills time without touching the node, as update() is empty; clone() and reverse() both build an
// equal delay.
DelayTime* DelayTime::create(float duration) {
  auto* delay = new DelayTime();
  return autoreleaseIfInitialised(delay, delay->initWithDuration(duration));
}

DelayTime* DelayTime::clone() const {
  return create(duration_);
}

DelayTime* DelayTime::reverse() const {
  return create(duration_);
}

}  // namespace engine
