// Repeat: the inner action restarted once per loop.
#include "engine/actions/repeat.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/scene/node.h"

namespace engine {

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
  if (action == nullptr || times == 0) {
    logWarning("Repeat: %s", action == nullptr ? "the action is null" : "the count is 0");
    return nullptr;
  }
  auto* repeat = new Repeat();
  return autoreleaseIfInitialised(repeat, repeat->initWithAction(action, times));
}

bool Repeat::initWithAction(FiniteTimeAction* action, unsigned times) {
  inner_ = ChildAction(action);
  times_ = times;
  return initWithDuration(
      static_cast<float>(static_cast<double>(action->getDuration()) * static_cast<double>(times)));
}

Repeat* Repeat::clone() const {
  return create(inner_.action->clone(), times_);
}

Repeat* Repeat::reverse() const {
  FiniteTimeAction* r = inner_.action->reverse();
  if (r == nullptr) {
    logWarning("Repeat: reverse: the inner action has no reverse");
    return nullptr;
  }
  return create(r, times_);
}

void Repeat::startWithTarget(Node* target) {
  ++runId_;
  inner_.stop();
  inner_.reset();
  ActionInterval::startWithTarget(target);
  loopsDone_ = 0;
  inner_.enter(target);
}

void Repeat::stop() {
  ++runId_;
  inner_.stop();
  ActionInterval::stop();
}

void Repeat::resumeWithTarget(Node* target) {
  // The inner action is re-entered by the next update.
  ActionInterval::resumeWithTarget(target);
}

void Repeat::prefetchStep(int depth) const {
  prefetchChildStep(inner_.action.get(), depth);
}

void Repeat::update(float t) {
  if (target_ == nullptr) return;
  // The inner action may remove the node or stop (and release) this repeat.
  RefPtr<Repeat> self(this);
  RefPtr<Node> node(target_);
  const uint32_t run = runId_;
  auto isAborted = [this, run] { return runId_ != run; };

  const double loops = static_cast<double>(t) * static_cast<double>(times_);
  // Loops completed by now. Only progress 1 itself completes the last loop: eased
  // progress above 1 extrapolates it. t is a float: allow for its rounding.
  unsigned reached = times_;
  if (t != 1.0f) {
    double slack = 1e-6 * std::max(1.0, static_cast<double>(times_));
    double whole = std::floor(loops + slack);
    double last = static_cast<double>(times_ - 1);
    reached = whole <= 0.0 ? 0u : static_cast<unsigned>(std::min(whole, last));
  }

  while (loopsDone_ < reached) {
    inner_.enter(target_);
    if (isAborted()) return;
    inner_.action->update(1.0f);
    if (isAborted()) return;
    inner_.stop();
    if (isAborted()) return;
    inner_.reset();  // the next loop starts afresh
    ++loopsDone_;
  }
  if (loopsDone_ >= times_) return;

  inner_.enter(target_);
  if (isAborted()) return;
  if (inner_.isInstant()) return;
  // A finished loop is not re-entered when progress steps back.
  double fraction = std::max(loops - static_cast<double>(loopsDone_), 0.0);
  inner_.action->update(static_cast<float>(fraction));
}

}  // namespace engine
