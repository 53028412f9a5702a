// ZRActionStopEffect.
#include "framework/zr_action_stop_effect.h"

#include "framework/utils/zr_utils.h"

// Keeps an audio id as unsigned and casts it back in update, so a -1 from a failed play reaches
// stopEffect as -1.
ZRActionStopEffect* ZRActionStopEffect::create(unsigned soundId) {
  auto* action = new ZRActionStopEffect();
  action->soundId_ = soundId;
  return engine::autoreleaseIfInitialised(action, true);
}

ZRActionStopEffect* ZRActionStopEffect::clone() const {
  return create(soundId_);
}

void ZRActionStopEffect::update(float) {
  ZRUtils::stopEffect(static_cast<int>(soundId_));
}
