// ZRActionDelayTimeRandom: a delay of random length in [minimum, maximum) seconds, drawn anew
// every time the action starts.
#pragma once

#include "engine/actions/delay_time.h"

class ZRActionDelayTimeRandom : public engine::DelayTime {
 public:
  /// Seconds; a maximum not above the minimum always waits the minimum.
  static ZRActionDelayTimeRandom* create(float minimum, float maximum);

  /// A fresh random length, seconds: minimum + randomInt(n) / 10000 with
  /// n = (maximum - minimum) * 10000.
  float getNewDuration() const;

  ZRActionDelayTimeRandom* clone() const override;
  /// Draws the next length (a sequence calls this when it starts).
  void refreshDuration() override;
  void startWithTarget(engine::Node* target) override;

 protected:
  ZRActionDelayTimeRandom() = default;

  float minimum_ = 0.0f;
  float maximum_ = 0.0f;
  bool isDrawnForNextStart_ = false;
};
