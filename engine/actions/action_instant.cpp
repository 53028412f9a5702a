// Instant actions fire once, on their first step.
#include "engine/actions/action_instant.h"

#include <typeinfo>

#include "engine/base/log.h"

namespace engine {

ActionInstant* ActionInstant::reverse() const {
  logWarning("Action: %s has no reverse", typeid(*this).name());
  return nullptr;
}

void ActionInstant::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  hasFired_ = false;
}

void ActionInstant::step(float dt) {
  // Marked first: the update may remove the node and stop this action.
  hasFired_ = true;
  update(1.0f);
}

}  // namespace engine
