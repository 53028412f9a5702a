// Instant actions.
#include "engine/actions/instant_actions.h"

#include "engine/base/ref_ptr.h"
#include "engine/scene/node.h"

namespace engine {

namespace {
// Builds actions that do their whole work in a single update() call and ignore its progress value.
// Each create() stores its settings and passes the new object through this helper, and each
// clone() calls create() again with the same settings. Actions with a natural opposite or repeat
// also define reverse(); RemoveSelf and Place do not.
template <class T>
T* createAutoreleased(T* action) {
  // These actions have no initialisation step that could fail, hence the constant true.
  return autoreleaseIfInitialised(action, true);
}
}  // namespace

// ---------------------------------------------------------------- Show / Hide

Show* Show::create() {
  return createAutoreleased(new Show());
}
Show* Show::clone() const {
  return create();
}
ActionInstant* Show::reverse() const {
  return Hide::create();
}
void Show::update(float) {
  if (target_ != nullptr) target_->setVisible(true);
}

Hide* Hide::create() {
  return createAutoreleased(new Hide());
}
Hide* Hide::clone() const {
  return create();
}
ActionInstant* Hide::reverse() const {
  return Show::create();
}
void Hide::update(float) {
  if (target_ != nullptr) target_->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create() {
  return createAutoreleased(new ToggleVisibility());
}
ToggleVisibility* ToggleVisibility::clone() const {
  return create();
}
ToggleVisibility* ToggleVisibility::reverse() const {
  return create();
}
void ToggleVisibility::update(float) {
  // The new state depends on the current one, so a second run undoes the first; that makes a
  // toggle its own reverse.
  if (target_ != nullptr) target_->setVisible(!target_->isVisible());
}

// ---------------------------------------------------------------- RemoveSelf / Place

RemoveSelf* RemoveSelf::create(bool cleanup) {
  auto* action = new RemoveSelf();
  action->isCleanup_ = cleanup;
  return createAutoreleased(action);
}

RemoveSelf* RemoveSelf::clone() const {
  return create(isCleanup_);
}

void RemoveSelf::update(float) {
  if (target_ == nullptr) return;
  // Removing with cleanup stops this action and may drop the last references
  // to the node and to this action.
  RefPtr<RemoveSelf> self(this);
  // The removal goes through this local reference, so it does not rely on target_ while the action
  // is being stopped.
  RefPtr<Node> node(target_);
  node->removeFromParentAndCleanup(isCleanup_);
}

Place* Place::create(const Vec2& position) {
  auto* action = new Place();
  action->position_ = position;
  return createAutoreleased(action);
}

Place* Place::clone() const {
  return create(position_);
}

void Place::update(float) {
  if (target_ != nullptr) target_->setPosition(position_);
}

// ---------------------------------------------------------------- CallFunc / CallFuncN

CallFunc* CallFunc::create(std::function<void()> function) {
  auto* action = new CallFunc();
  // Moving spares a copy of whatever the function captured; clone() does copy it, so captured
  // values are separate in each clone but captured pointers still lead to the same objects.
  action->function_ = std::move(function);
  return createAutoreleased(action);
}

CallFunc* CallFunc::clone() const {
  return create(function_);
}
CallFunc* CallFunc::reverse() const {
  return clone();
}

void CallFunc::update(float) {
  // Calling an empty std::function would throw std::bad_function_call.
  if (!function_) return;
  // function_ is a member of this action, so the action must outlive the call; otherwise the
  // function could destroy itself while running.
  RefPtr<CallFunc> self(this);
  RefPtr<Node> node(target_);
  function_();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
  auto* action = new CallFuncN();
  action->function_ = std::move(function);
  return createAutoreleased(action);
}

CallFuncN* CallFuncN::clone() const {
  return create(function_);
}
CallFuncN* CallFuncN::reverse() const {
  return clone();
}

void CallFuncN::update(float) {
  if (!function_) return;
  RefPtr<CallFuncN> self(this);
  RefPtr<Node> node(target_);
  // The callee gets a plain pointer, which the local reference covers only until this call
  // returns; a function that stores it needs its own reference.
  function_(node.get());
}

}  // namespace engine
