// Spawn: runs actions at the same time; its duration is the longest of theirs.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/actions/action_interval.h"
#include "engine/actions/child_action.h"

namespace engine {

class Spawn : public ActionInterval {
 public:
  /// A spawn of any number of actions; a null entry is skipped with a log line, and
  /// an action given twice runs as a copy the second time.
  template <class... Actions>
  requires(std::convertible_to<Actions, FiniteTimeAction*>&&...) static Spawn* create(
      Actions... actions) {
    return create(std::vector<FiniteTimeAction*>{static_cast<FiniteTimeAction*>(actions)...});
  }
  static Spawn* create(const std::vector<FiniteTimeAction*>& actions);

  Spawn* clone() const override;
  /// Every child reversed; shorter children wait so that all of them end together.
  Spawn* reverse() const override;

  void startWithTarget(Node* target) override;
  void stop() override;
  void resumeWithTarget(Node* target) override;
  /// Each child runs start, updates, update(1), stop; a child shorter than the spawn
  /// completes at its own end, the longest with the spawn.
  void update(float t) override;
  void prefetchStep(int depth) const override;

  size_t getActionCount() const { return children_.size(); }
  FiniteTimeAction* getActionAt(size_t index) const;

 protected:
  Spawn() = default;
  bool initWithActions(const std::vector<FiniteTimeAction*>& actions);

  std::vector<ChildAction> children_;
  double totalDuration_ = 0.0;  // seconds, the longest child
  uint32_t runId_ = 0;          // changes on every start and stop
};

}  // namespace engine
