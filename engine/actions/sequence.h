// Sequence: runs actions one after the other; its duration is the sum of theirs.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/actions/action_interval.h"
#include "engine/actions/child_action.h"

namespace engine {

class Sequence : public ActionInterval {
 public:
  /// A sequence of any number of actions; a null entry is skipped with a log line.
  template <class... Actions>
  requires(std::convertible_to<Actions, FiniteTimeAction*>&&...) static Sequence* create(
      Actions... actions) {
    return create(std::vector<FiniteTimeAction*>{static_cast<FiniteTimeAction*>(actions)...});
  }
  /// The same from a list (an empty list gives a sequence that ends at its first step).
  static Sequence* create(const std::vector<FiniteTimeAction*>& actions);

  Sequence* clone() const override;
  /// The reversed children in reverse order; null when one of them has no reverse.
  Sequence* reverse() const override;

  void startWithTarget(Node* target) override;
  void stop() override;
  void resumeWithTarget(Node* target) override;
  /// Lets every child draw its length anew and times the children from them.
  void refreshDuration() override;
  /// Every child runs start, updates, update(1), stop, in order, even when one step
  /// passes several children; progress that steps back (easing) re-enters earlier
  /// timed children. Stops at once when a child stops this sequence or removes the node.
  void update(float t) override;
  /// Passes the hint to the running child.
  void prefetchStep(int depth) const override;

  size_t getActionCount() const { return children_.size(); }
  FiniteTimeAction* getActionAt(size_t index) const;

 protected:
  Sequence() = default;
  bool initWithActions(const std::vector<FiniteTimeAction*>& actions);
  /// The last child before `index` that can be re-entered, or kNone.
  size_t resumableBefore(size_t index) const;
  /// Places the children one after the other from their current durations.
  void layOutChildren();

  static constexpr size_t kNone = static_cast<size_t>(-1);

  // The common frame stays inside the running current child: a copy of what it
  // needs, so that it touches neither the child list nor any other child (kept
  // first, near the fields of ActionInterval that a step reads).
  FiniteTimeAction* running_ = nullptr;  // the current child while it runs, else null
  double runningBegin_ = 0.0;
  double runningEnd_ = 0.0;
  double totalDuration_ = 0.0;  // seconds, exact sum of the children
  double epsilon_ = 0.0;        // timeEpsilon(totalDuration_)
  bool isRunningLast_ = false;

  std::vector<ChildAction> children_;
  size_t current_ = 0;       // the child the progress is in
  bool isFinished_ = false;  // the last child has completed
  uint32_t runId_ = 0;       // changes on every start and stop
  bool isRefreshedByParent_ = false;  // a parent composite already refreshed the timing
};

}  // namespace engine
