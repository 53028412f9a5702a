// Repeat: runs an action a given number of times; its duration is the inner
// action's duration times the count.
#pragma once

#include <cstdint>

#include "engine/actions/action_interval.h"
#include "engine/actions/child_action.h"

namespace engine {

class Repeat : public ActionInterval {
 public:
  /// Null (with a log line) when the action is null or `times` is 0.
  static Repeat* create(FiniteTimeAction* action, unsigned times);

  Repeat* clone() const override;
  Repeat* reverse() const override;

  void startWithTarget(Node* target) override;
  void stop() override;
  void resumeWithTarget(Node* target) override;
  /// Each loop runs the inner action start, updates, update(1), stop, also when one
  /// step covers several loops. Progress that steps back does not re-enter a finished loop.
  void update(float t) override;
  void prefetchStep(int depth) const override;

  FiniteTimeAction* getInnerAction() const { return inner_.action.get(); }
  unsigned getTimes() const { return times_; }

 protected:
  Repeat() = default;
  bool initWithAction(FiniteTimeAction* action, unsigned times);

  ChildAction inner_;
  unsigned times_ = 1;
  unsigned loopsDone_ = 0;  // loops completed in this run
  uint32_t runId_ = 0;      // changes on every start and stop
};

}  // namespace engine
