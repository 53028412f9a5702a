// Sequence: children one after the other, driven by the sequence's progress.
#include "engine/actions/sequence.h"

#include "engine/base/log.h"
#include "engine/scene/node.h"

namespace engine {

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
  auto* sequence = new Sequence();
  return autoreleaseIfInitialised(sequence, sequence->initWithActions(actions));
}

bool Sequence::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
  children_.reserve(actions.size());
  for (size_t i = 0; i < actions.size(); ++i) {
    FiniteTimeAction* action = actions[i];
    if (action == nullptr) {
      logWarning("Sequence: action %zu of %zu is null, skipped", i + 1, actions.size());
      continue;
    }
    children_.emplace_back(action);
  }
  layOutChildren();
  return initWithDuration(static_cast<float>(totalDuration_));
}

void Sequence::layOutChildren() {
  double time = 0.0;
  for (ChildAction& child : children_) {
    child.begin = time;
    time += static_cast<double>(child.action->getDuration());
    child.end = time;
    child.instant = child.action->getDuration() <= 0.0f;
  }
  totalDuration_ = time;
  epsilon_ = timeEpsilon(time);
}

void Sequence::refreshDuration() {
  for (ChildAction& child : children_)
    child.action->refreshDuration();
  layOutChildren();
  setDuration(static_cast<float>(totalDuration_));
  isRefreshedByParent_ = true;
}

Sequence* Sequence::clone() const {
  std::vector<FiniteTimeAction*> copies;
  copies.reserve(children_.size());
  for (const auto& child : children_)
    copies.push_back(child.action->clone());
  return create(copies);
}

Sequence* Sequence::reverse() const {
  std::vector<FiniteTimeAction*> reversed;
  reversed.reserve(children_.size());
  for (size_t i = children_.size(); i-- > 0;) {
    FiniteTimeAction* r = children_[i].action->reverse();
    if (r == nullptr) {
      logWarning("Sequence: reverse: action %zu has no reverse", i + 1);
      return nullptr;
    }
    reversed.push_back(r);
  }
  return create(reversed);
}

FiniteTimeAction* Sequence::getActionAt(size_t index) const {
  return index < children_.size() ? children_[index].action.get() : nullptr;
}

void Sequence::startWithTarget(Node* target) {
  // Started on its own (or again by a repeat): children with drawn lengths draw anew.
  if (!isRefreshedByParent_) refreshDuration();
  isRefreshedByParent_ = false;
  ++runId_;
  running_ = nullptr;
  if (!children_.empty()) children_[current_].stop();
  ActionInterval::startWithTarget(target);
  for (auto& child : children_)
    child.reset();
  current_ = 0;
  isFinished_ = false;
}

void Sequence::stop() {
  ++runId_;
  running_ = nullptr;
  // Only the current child can be attached.
  if (!children_.empty()) children_[current_].stop();
  ActionInterval::stop();
}

void Sequence::resumeWithTarget(Node* target) {
  // The children are re-entered by the next update, as the progress needs them.
  ActionInterval::resumeWithTarget(target);
}

void Sequence::prefetchStep(int depth) const {
  if (running_ == nullptr) return;  // the next step is not a plain one anyway
  prefetchChildStep(running_, depth);
}

size_t Sequence::resumableBefore(size_t index) const {
  for (size_t i = index; i-- > 0;)
    if (children_[i].canResume()) return i;
  return kNone;
}

void Sequence::update(float t) {
  if (target_ == nullptr || children_.empty()) return;
  const double time = static_cast<double>(t) * totalDuration_;
  const double epsilon = epsilon_;
  if (running_ != nullptr && t != 1.0f && time >= runningBegin_ - epsilon &&
      (isRunningLast_ || time + epsilon < runningEnd_)) {
    // Nothing happens after this call, so nothing needs holding across it.
    running_->update(static_cast<float>((time - runningBegin_) / (runningEnd_ - runningBegin_)));
    return;
  }
  running_ = nullptr;

  // A child may remove the node or stop (and release) this sequence.
  RefPtr<Sequence> self(this);
  RefPtr<Node> node(target_);
  const uint32_t run = runId_;
  auto isAborted = [this, run] { return runId_ != run; };

  // Only progress 1 itself completes the composite: eased progress above 1 is an
  // overshoot on the way (it extrapolates the children that are still running).
  const bool isFinishing = t == 1.0f;
  if (isFinished_) {
    if (isFinishing) return;
    isFinished_ = false;  // eased progress came back from the end
  }

  for (;;) {
    ChildAction& child = children_[current_];
    const bool isLast = current_ + 1 == children_.size();

    // Progress before the current child: leave it for the timed child before it.
    if (!isFinishing && time < child.begin - epsilon) {
      size_t back = resumableBefore(current_);
      if (back != kNone) {
        if (child.isRunning() && !child.isInstant()) {
          child.action->update(0.0f);
          if (isAborted()) return;
        }
        child.stop();
        if (isAborted()) return;
        current_ = back;
        continue;
      }
    }

    // The last child completes only with the sequence, so that easing may overshoot.
    const bool reachesEnd = isLast ? isFinishing : time + epsilon >= child.end;
    if (child.isInstant() && !reachesEnd) return;  // instants fire when progress passes them

    child.enter(target_);
    if (isAborted()) return;
    if (!reachesEnd) {
      running_ = child.action.get();
      runningBegin_ = child.begin;
      runningEnd_ = child.end;
      isRunningLast_ = isLast;
      child.action->update(static_cast<float>((time - child.begin) / (child.end - child.begin)));
      return;
    }
    child.action->update(1.0f);
    if (isAborted()) return;
    child.stop();
    if (isAborted()) return;
    if (isLast) {
      isFinished_ = true;
      return;
    }
    ++current_;
  }
}

}  // namespace engine
