// ActionInstant: the base of actions that take no time. The first step applies
// update(1); the action is done afterwards.
#pragma once

#include "engine/scene/action.h"

namespace engine {

class ActionInstant : public FiniteTimeAction {
 public:
  ActionInstant* clone() const override = 0;
  ActionInstant* reverse() const override;

  bool isDone() const override { return hasFired_; }
  void startWithTarget(Node* target) override;
  void step(float dt) override;

 protected:
  ActionInstant() = default;

  bool hasFired_ = false;
};

}  // namespace engine
