// RepeatForever: the inner action restarted at its end, leftover time carried over.
#include "engine/actions/repeat_forever.h"

#include "engine/base/log.h"
#include "engine/scene/node.h"

namespace engine {

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
  if (action == nullptr) {
    logWarning("RepeatForever: the action is null");
    return nullptr;
  }
  auto* repeat = new RepeatForever();
  repeat->inner_ = action;
  repeat->innerInterval_ = dynamic_cast<ActionInterval*>(action);
  return autoreleaseIfInitialised(repeat, true);
}

RepeatForever* RepeatForever::clone() const {
  return create(inner_->clone());
}

RepeatForever* RepeatForever::reverse() const {
  FiniteTimeAction* r = inner_->reverse();
  if (r == nullptr) {
    logWarning("RepeatForever: reverse: the inner action has no reverse");
    return nullptr;
  }
  return create(r);
}

void RepeatForever::startWithTarget(Node* target) {
  ++runId_;
  Action::startWithTarget(target);
  inner_->startWithTarget(target);
}

void RepeatForever::stop() {
  ++runId_;
  if (inner_->getTarget() != nullptr) inner_->stop();
  Action::stop();
}

void RepeatForever::prefetchStep(int depth) const {
  prefetchChildStep(inner_.get(), depth);
}

void RepeatForever::step(float dt) {
  if (target_ == nullptr) return;
  // The inner action may remove the node or stop (and release) this action.
  RefPtr<RepeatForever> self(this);
  RefPtr<Node> node(target_);
  const uint32_t run = runId_;
  auto isAborted = [this, run] { return runId_ != run; };

  inner_->step(dt);
  if (isAborted()) return;
  while (inner_->isDone()) {
    const double duration = static_cast<double>(inner_->getDuration());
    double leftover = 0.0;
    if (innerInterval_ != nullptr) leftover = innerInterval_->getElapsedExact() - duration;
    inner_->stop();
    if (isAborted()) return;
    inner_->startWithTarget(target_);
    if (isAborted()) return;
    // A loop too short to measure runs once per step, never in an endless loop.
    if (duration <= ActionInterval::timeEpsilon(duration) || leftover <= 0.0) break;
    inner_->step(static_cast<float>(leftover));
    if (isAborted()) return;
  }
}

}  // namespace engine
