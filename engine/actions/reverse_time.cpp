// ReverseTime.
#include "engine/actions/reverse_time.h"

#include "engine/actions/sequence.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"

namespace engine {

// Plays an inner action backwards by feeding it mirrored progress; the wrapper keeps the time and
// takes its duration from the inner action at creation.
ReverseTime* ReverseTime::create(FiniteTimeAction* action) {
  if (action == nullptr) {
    logWarning("ReverseTime: the action is null");
    return nullptr;
  }
  auto* reversed = new ReverseTime();
  reversed->inner_ = ChildAction(action);
  return autoreleaseIfInitialised(reversed, reversed->initWithDuration(action->getDuration()));
}

ReverseTime* ReverseTime::clone() const {
  return create(inner_.action->clone());
}

ActionInterval* ReverseTime::reverse() const {
  FiniteTimeAction* copy = inner_.action->clone();
  if (auto* interval = dynamic_cast<ActionInterval*>(copy)) return interval;
  // An instant action is not an ActionInterval, so a sequence wraps it to fit the return type.
  return Sequence::create(copy);
}

void ReverseTime::startWithTarget(Node* target) {
  // Ends any earlier run before the new target is attached.
  inner_.stop();
  inner_.reset();
  ActionInterval::startWithTarget(target);
  inner_.enter(target);
}

void ReverseTime::stop() {
  inner_.stop();
  ActionInterval::stop();
}

void ReverseTime::resumeWithTarget(Node* target) {
  ActionInterval::resumeWithTarget(target);
  // Entered here because update does not enter the inner action itself.
  inner_.enter(target);
}

void ReverseTime::prefetchStep(int depth) const {
  prefetchChildStep(inner_.action.get(), depth);
}

void ReverseTime::update(float t) {
  if (target_ == nullptr) return;
  // Progress 0.25 becomes 0.75, and the final 1 becomes 0, the inner action's beginning.
  inner_.action->update(1.0f - t);
}

}  // namespace engine
