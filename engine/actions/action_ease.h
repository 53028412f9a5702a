// ActionEase: the base of the easing actions. It runs a timed action with its
// progress remapped by an easing curve.
#pragma once

#include "engine/actions/action_interval.h"
#include "engine/base/ref_ptr.h"

namespace engine {

class ActionEase : public ActionInterval {
 public:
  ActionEase* clone() const override = 0;
  /// The reversed inner action under the mirrored curve (In and Out swap); null
  /// when the inner action has no reverse.
  ActionEase* reverse() const override = 0;

  void startWithTarget(Node* target) override;
  void stop() override;
  void resumeWithTarget(Node* target) override;
  /// Passes the eased progress on; progress 0 and 1 pass unchanged, so an eased
  /// action starts and ends exactly where its inner action does.
  void update(float t) final;
  void prefetchStep(int depth) const override;

  /// The curve: t in [0, 1] to eased progress (may leave [0, 1] on the way).
  virtual float ease(float t) const = 0;

  ActionInterval* getInnerAction() const { return inner_.get(); }

 protected:
  ActionEase() = default;
  /// Null inner actions are refused with a log line.
  bool initWithAction(ActionInterval* action);

  RefPtr<ActionInterval> inner_;
};

}  // namespace engine
