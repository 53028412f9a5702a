// Action base behaviour.
#include "engine/scene/action.h"

#include <typeinfo>

#include "engine/base/log.h"

namespace engine {

Action* Action::reverse() const {
  logWarning("Action: %s has no reverse", typeid(*this).name());
  return nullptr;
}

FiniteTimeAction* FiniteTimeAction::reverse() const {
  logWarning("Action: %s has no reverse", typeid(*this).name());
  return nullptr;
}

// Both pointers start equal; ActionManager::removeAction later finds the entry through
// originalTarget_.
void Action::startWithTarget(Node* target) {
  originalTarget_ = target;
  target_ = target;
}

// originalTarget_ is kept, so only getTarget() turns null after a stop.
void Action::stop() { target_ = nullptr; }

}  // namespace engine
