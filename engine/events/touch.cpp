// Touch location bookkeeping.
#include "engine/events/touch.h"

namespace engine {

// Tracks a finger's positions; begin sets all three equal, so the delta starts at zero.
void Touch::begin(int id, Vec2 location) {
  id_ = id;
  location_ = previousLocation_ = startLocation_ = location;
}

void Touch::moveTo(Vec2 location) {
  previousLocation_ = location_;
  location_ = location;
}

}  // namespace engine
