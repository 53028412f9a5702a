// ZRActionStopEffect: an instant action that stops a playing sound effect.
#pragma once

#include "engine/actions/action_instant.h"

class ZRActionStopEffect : public engine::ActionInstant {
 public:
  /// `soundId`: the audio id playEffect returned.
  static ZRActionStopEffect* create(unsigned soundId);

  ZRActionStopEffect* clone() const override;
  void update(float t) override;

 protected:
  ZRActionStopEffect() = default;

  unsigned soundId_ = 0;
};
