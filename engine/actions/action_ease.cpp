// ActionEase.
#include "engine/actions/action_ease.h"

#include "engine/base/log.h"

namespace engine {

bool ActionEase::initWithAction(ActionInterval* action) {
  if (action == nullptr) {
    logWarning("ActionEase: the inner action is null");
    return false;
  }
  inner_ = action;
  // Wrapper and inner action share one duration, so the wrapper's own clock can drive the inner
  // action through update without stepping it.
  return initWithDuration(action->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  inner_->startWithTarget(target);
}

void ActionEase::stop() {
  if (inner_->getTarget() != nullptr) inner_->stop();
  ActionInterval::stop();
}

void ActionEase::resumeWithTarget(Node* target) {
  ActionInterval::resumeWithTarget(target);
  inner_->resumeWithTarget(target);
}

void ActionEase::prefetchStep(int depth) const {
  prefetchChildStep(inner_.get(), depth);
}

void ActionEase::update(float t) {
  if (target_ == nullptr) return;
  // The end points skip the curve because its rounding could leave the inner action slightly short
  // of its final state.
  inner_->update(t == 0.0f || t == 1.0f ? t : ease(t));
}

}  // namespace engine
