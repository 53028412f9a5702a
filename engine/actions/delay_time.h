// DelayTime: an action that only takes time (a pause inside a sequence).
#pragma once

#include "engine/actions/action_interval.h"

namespace engine {

class DelayTime : public ActionInterval {
 public:
  /// Waits `duration` seconds; null (with a log line) for a negative duration.
  static DelayTime* create(float duration);

  DelayTime* clone() const override;
  /// Another delay of the same length.
  DelayTime* reverse() const override;
  void update(float t) override {}

 protected:
  DelayTime() = default;
};

}  // namespace engine
