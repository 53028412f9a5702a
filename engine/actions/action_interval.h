// ActionInterval: the base of every timed action. It turns the time elapsed
// since the start into progress t in [0, 1] and applies it through update(t).
#pragma once

#include <cstdint>

#include "engine/scene/action.h"

namespace engine {

/// Prefetches the first lines of an action object (where the fields a step reads
/// are): the body of the composites' prefetchStep.
inline void prefetchActionObject(const void* action) {
  const char* p = static_cast<const char*>(action);
  __builtin_prefetch(p);
  __builtin_prefetch(p + 64);
  __builtin_prefetch(p + 128);
}

/// The prefetch hint of a composite for its child `child`, `depth` levels below the
/// composite: the child object itself at depth 0, the child's own hint below that.
inline void prefetchChildStep(const Action* child, int depth) {
  if (depth == 0) {
    prefetchActionObject(child);
  } else {
    child->prefetchStep(depth - 1);
  }
}

class ActionInterval : public FiniteTimeAction {
 public:
  /// Seconds stepped since the start (may exceed the duration by the last step's overshoot).
  float getElapsed() const { return static_cast<float>(elapsed_); }
  /// The same in double precision, as accumulated.
  double getElapsedExact() const { return elapsed_; }

  ActionInterval* clone() const override = 0;
  ActionInterval* reverse() const override;

  /// Done once the elapsed time reaches the duration (within float rounding of
  /// the frame steps); a zero duration is done after the first step.
  bool isDone() const override;
  void startWithTarget(Node* target) override;
  /// Advances by `dt` seconds (negative or non-finite steps count as 0). The first
  /// step after the start advances by the full `dt`.
  void step(float dt) override;

  /// Re-attaches a stopped action to `target` without starting it again, keeping
  /// what it recorded at its start. Composite actions use it when eased progress
  /// steps back into a child that has already finished.
  virtual void resumeWithTarget(Node* target) { target_ = target; }

  /// The slack used when comparing accumulated frame times with a duration, seconds.
  /// Frame steps are floats summed in double: 60 x (1/60.f) must count as one second.
  static double timeEpsilon(double duration) { return 1e-6 * (duration > 1.0 ? duration : 1.0); }

 protected:
  ActionInterval() = default;
  /// Sets the duration in seconds; negative or non-finite durations are refused with a log line.
  bool initWithDuration(float seconds);
  /// The elapsed time has reached the duration.
  bool isTimeUp() const {
    double duration = static_cast<double>(duration_);
    return elapsed_ + timeEpsilon(duration) >= duration;
  }

  double elapsed_ = 0.0;
  bool hasStepped_ = false;
};

}  // namespace engine
