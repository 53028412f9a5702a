// ReverseTime: plays an action backwards in time (its progress runs from 1 to 0).
#pragma once

#include "engine/actions/action_interval.h"
#include "engine/actions/child_action.h"

namespace engine {

class ReverseTime : public ActionInterval {
 public:
  /// Null (with a log line) when the action is null.
  static ReverseTime* create(FiniteTimeAction* action);

  ReverseTime* clone() const override;
  /// A copy of the inner action, played forwards (an instant one inside a sequence).
  ActionInterval* reverse() const override;

  void startWithTarget(Node* target) override;
  void stop() override;
  void resumeWithTarget(Node* target) override;
  void update(float t) override;
  void prefetchStep(int depth) const override;

  FiniteTimeAction* getInnerAction() const { return inner_.action.get(); }

 protected:
  ReverseTime() = default;

  ChildAction inner_;
};

}  // namespace engine
