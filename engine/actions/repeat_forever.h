// RepeatForever: restarts an action each time it ends, until stopped.
#pragma once

#include <cstdint>

#include "engine/actions/action_interval.h"
#include "engine/base/ref_ptr.h"

namespace engine {

class RepeatForever : public Action {
 public:
  /// Null (with a log line) when the action is null.
  static RepeatForever* create(FiniteTimeAction* action);

  RepeatForever* clone() const override;
  RepeatForever* reverse() const override;

  /// Never done; stopped only from outside.
  bool isDone() const override { return false; }
  bool endsByItself() const override { return false; }
  void startWithTarget(Node* target) override;
  void stop() override;
  /// Time left over when a loop ends starts the next loop in the same step, so one
  /// long step may run several loops; an inner action without duration runs once per step.
  void step(float dt) override;
  void prefetchStep(int depth) const override;

  FiniteTimeAction* getInnerAction() const { return inner_.get(); }

 protected:
  RepeatForever() = default;

  RefPtr<FiniteTimeAction> inner_;
  ActionInterval* innerInterval_ = nullptr;  // the same object when it is timed
  uint32_t runId_ = 0;                       // changes on every start and stop
};

}  // namespace engine
