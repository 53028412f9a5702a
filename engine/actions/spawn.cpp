// Spawn: children side by side, driven by the spawn's progress.
#include "engine/actions/spawn.h"

#include <algorithm>

#include "engine/actions/delay_time.h"
#include "engine/actions/sequence.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"

namespace engine {

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
  auto* spawn = new Spawn();
  return autoreleaseIfInitialised(spawn, spawn->initWithActions(actions));
}

bool Spawn::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
  children_.reserve(actions.size());
  double longest = 0.0;
  for (size_t i = 0; i < actions.size(); ++i) {
    FiniteTimeAction* action = actions[i];
    if (action == nullptr) {
      logWarning("Spawn: action %zu of %zu is null, skipped", i + 1, actions.size());
      continue;
    }
    // One object cannot run twice at the same time.
    bool isDuplicate = std::any_of(children_.begin(), children_.end(),
                                   [action](const ChildAction& c) { return c.action == action; });
    if (isDuplicate) {
      logWarning("Spawn: action %zu is given twice, running a copy", i + 1);
      action = action->clone();
    }
    ChildAction& child = children_.emplace_back(action);
    child.end = static_cast<double>(action->getDuration());
    longest = std::max(longest, child.end);
  }
  totalDuration_ = longest;
  return initWithDuration(static_cast<float>(longest));
}

Spawn* Spawn::clone() const {
  std::vector<FiniteTimeAction*> copies;
  copies.reserve(children_.size());
  for (const auto& child : children_)
    copies.push_back(child.action->clone());
  return create(copies);
}

Spawn* Spawn::reverse() const {
  std::vector<FiniteTimeAction*> reversed;
  reversed.reserve(children_.size());
  for (size_t i = 0; i < children_.size(); ++i) {
    FiniteTimeAction* r = children_[i].action->reverse();
    if (r == nullptr) {
      logWarning("Spawn: reverse: action %zu has no reverse", i + 1);
      return nullptr;
    }
    double wait = totalDuration_ - children_[i].end;
    if (wait > timeEpsilon(totalDuration_)) {
      r = Sequence::create(DelayTime::create(static_cast<float>(wait)), r);
    }
    reversed.push_back(r);
  }
  return create(reversed);
}

FiniteTimeAction* Spawn::getActionAt(size_t index) const {
  return index < children_.size() ? children_[index].action.get() : nullptr;
}

void Spawn::startWithTarget(Node* target) {
  ++runId_;
  for (auto& child : children_) {
    child.stop();
    child.reset();
  }
  ActionInterval::startWithTarget(target);
  for (auto& child : children_)
    child.enter(target);
}

void Spawn::stop() {
  ++runId_;
  for (auto& child : children_)
    child.stop();
  ActionInterval::stop();
}

void Spawn::resumeWithTarget(Node* target) {
  // Stopped children are re-entered by the next update, as the progress needs them.
  ActionInterval::resumeWithTarget(target);
}

void Spawn::prefetchStep(int depth) const {
  // The child list is one block and the children more, one level further down.
  if (depth == 0) {
    __builtin_prefetch(children_.data());
    return;
  }
  for (const auto& child : children_) {
    if (child.state == ChildAction::State::Running)
      prefetchChildStep(child.action.get(), depth - 1);
  }
}

void Spawn::update(float t) {
  if (target_ == nullptr) return;
  // A child may remove the node or stop (and release) this spawn.
  RefPtr<Spawn> self(this);
  RefPtr<Node> node(target_);
  const uint32_t run = runId_;
  auto isAborted = [this, run] { return runId_ != run; };

  // Only progress 1 itself completes the composite: eased progress above 1 is an
  // overshoot on the way (it extrapolates the children that are still running).
  const bool isFinishing = t == 1.0f;
  const double time = static_cast<double>(t) * totalDuration_;
  const double epsilon = timeEpsilon(totalDuration_);

  for (auto& child : children_) {
    bool reachesEnd;
    if (child.isInstant()) {
      reachesEnd = true;
    } else {
      bool isLongest = child.end + epsilon >= totalDuration_;
      reachesEnd = isFinishing || (!isLongest && time + epsilon >= child.end);
    }
    if (child.state == ChildAction::State::Stopped && (reachesEnd || child.isInstant())) continue;

    child.enter(target_);  // resumes a finished child when eased progress came back
    if (isAborted()) return;
    if (reachesEnd) {
      child.action->update(1.0f);
      if (isAborted()) return;
      child.stop();
      if (isAborted()) return;
    } else {
      child.action->update(static_cast<float>(time / child.end));
      if (isAborted()) return;
    }
  }
}

}  // namespace engine
