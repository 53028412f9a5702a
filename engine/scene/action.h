// The base of every action: something that changes a node over time (or at
// once). The action types live in engine/actions; the scene module only needs
// this base to let a node run them through the action manager.
#pragma once

#include "engine/base/ref.h"

namespace engine {

class Node;

class Action : public Ref {
 public:
  static constexpr int kInvalidTag = -1;

  /// A fresh, autoreleased copy that has not been started.
  virtual Action* clone() const = 0;
  /// The reverse action, autoreleased; null (with a log line) where an action has none.
  virtual Action* reverse() const;

  /// Whether the action has finished; the manager then stops and removes it.
  virtual bool isDone() const { return true; }
  /// Whether the action will finish on its own as time passes: false for one that repeats
  /// for ever, or that stays on its node waiting to be played again. Lets a caller tell a
  /// scene still moving towards rest from one whose only motion is endless.
  virtual bool endsByItself() const { return !isDone(); }
  /// Called by the manager before the first step.
  virtual void startWithTarget(Node* target);
  /// Called when the action finishes or is removed. Clears the target.
  virtual void stop();
  /// Advances by `dt` seconds.
  virtual void step(float dt) = 0;
  /// Applies progress `t` (0 at start, 1 at the end; easing may overshoot).
  virtual void update(float t) {}
  /// A hint only, without effect on behaviour: asks the memory system for the
  /// objects the next step will read, `depth` levels below this action (0: its own
  /// children). The manager calls it for targets a few entries ahead, since a frame
  /// over many nodes is bound by memory latency; composite actions override it.
  virtual void prefetchStep(int depth) const {}

  /// The node the action currently changes (null when stopped).
  Node* getTarget() const { return target_; }
  void setTarget(Node* target) { target_ = target; }
  /// The node the action was started on (unchanged by composition).
  Node* getOriginalTarget() const { return originalTarget_; }
  void setOriginalTarget(Node* target) { originalTarget_ = target; }

  int getTag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }
  /// Free bits for game code (stop-by-flags).
  unsigned getFlags() const { return flags_; }
  void setFlags(unsigned flags) { flags_ = flags; }

 protected:
  Action() = default;

  Node* originalTarget_ = nullptr;
  Node* target_ = nullptr;
  int tag_ = kInvalidTag;
  unsigned flags_ = 0;
};

/// An action with a duration, seconds (0 for instant actions).
class FiniteTimeAction : public Action {
 public:
  float getDuration() const { return duration_; }
  void setDuration(float seconds) { duration_ = seconds; }

  FiniteTimeAction* clone() const override = 0;
  FiniteTimeAction* reverse() const override;

  /// Called before the action starts inside a composite (and by composites on
  /// themselves when they start on their own), so that an action whose length
  /// is drawn anew each time (a random delay) can draw it early enough for the
  /// composite's timing to follow. Most actions keep their duration.
  virtual void refreshDuration() {}

 protected:
  float duration_ = 0.0f;
};

}  // namespace engine
