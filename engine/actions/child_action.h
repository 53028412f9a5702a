// ChildAction: one child of a composite action (sequence, spawn, repeat) and
// where it stands in the composite's current run. Internal to engine/actions.
#pragma once

#include <cstdint>

#include "engine/actions/action_interval.h"
#include "engine/base/ref_ptr.h"

namespace engine {

struct ChildAction {
  enum class State : uint8_t {
    Idle,     // not started in this run
    Running,  // started (or resumed) and attached to the node
    Stopped,  // finished, or left when progress stepped back before it
  };

  explicit ChildAction(FiniteTimeAction* a = nullptr)
      : action(a),
        interval(dynamic_cast<ActionInterval*>(a)),
        instant(a == nullptr || a->getDuration() <= 0.0f) {}

  /// Whether the child takes no time (instant actions and zero durations).
  bool isInstant() const { return instant; }
  bool isRunning() const { return state == State::Running; }
  /// Whether the composite can step back into the child after it stopped.
  bool canResume() const { return interval != nullptr && !isInstant(); }

  /// Attaches the child to `target`: starts it when idle, resumes it when stopped and
  /// resumable (an instant child is started again).
  void enter(Node* target) {
    if (state == State::Running) return;
    bool resume = state == State::Stopped && canResume();
    state = State::Running;
    if (resume) {
      interval->resumeWithTarget(target);
    } else {
      action->startWithTarget(target);
    }
  }
  /// Stops the child when it is attached.
  void stop() {
    if (state != State::Running) return;
    state = State::Stopped;
    action->stop();
  }
  /// Forgets the run: the next enter starts the child afresh.
  void reset() { state = State::Idle; }

  RefPtr<FiniteTimeAction> action;
  ActionInterval* interval;  // the same object when it is timed, else null
  bool instant;              // the duration was 0 when the composite was made
  double begin = 0.0;        // seconds from the composite's start
  double end = 0.0;
  State state = State::Idle;
};

}  // namespace engine
