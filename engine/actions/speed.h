// Speed: runs an action faster or slower by scaling the time it is given.
#pragma once

#include "engine/base/ref_ptr.h"
#include "engine/scene/action.h"

namespace engine {

class Speed : public Action {
 public:
  /// `speed` multiplies every step (2 runs twice as fast). Null (with a log line) when
  /// the action is null.
  static Speed* create(Action* action, float speed);

  Speed* clone() const override;
  Speed* reverse() const override;

  bool isDone() const override { return inner_->isDone(); }
  /// Held still at speed 0, it ends only once its speed changes.
  bool endsByItself() const override { return speed_ > 0.0f && inner_->endsByItself(); }
  void startWithTarget(Node* target) override;
  void stop() override;
  void step(float dt) override;
  void prefetchStep(int depth) const override;

  float getSpeed() const { return speed_; }
  /// Negative or non-finite speeds are logged and taken as 0 (paused).
  void setSpeed(float speed);
  Action* getInnerAction() const { return inner_.get(); }

 protected:
  Speed() = default;

  RefPtr<Action> inner_;
  float speed_ = 1.0f;
};

}  // namespace engine
