// Blink: switches the node's visibility on and off a number of times, then
// restores the visibility it had when the action started.
#pragma once

#include "engine/actions/action_interval.h"

namespace engine {

class Blink : public ActionInterval {
 public:
  /// `times` blinks (each one hidden then shown) over `duration` seconds; null (with
  /// a log line) for 0.
  static Blink* create(float duration, unsigned times);

  Blink* clone() const override;
  /// Another blink of the same kind.
  Blink* reverse() const override;

  void startWithTarget(Node* target) override;
  /// Restores the visibility the node had at the start.
  void stop() override;
  void update(float t) override;

 protected:
  Blink() = default;

  unsigned times_ = 1;
  bool wasVisible_ = true;
};

}  // namespace engine
