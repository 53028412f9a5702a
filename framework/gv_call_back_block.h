// GVCallBackBlock: an instant action that calls a function once and then lets it go, so the
// objects it captured are released as soon as it has run.
#pragma once

#include <functional>

#include "engine/actions/action_instant.h"

class GVCallBackBlock : public engine::ActionInstant {
 public:
  /// An empty function is allowed (the action then does nothing).
  static GVCallBackBlock* create(std::function<void()> callable);

  /// Calls the function when it is still held, then releases it.
  void execute();
  /// Whether the function has not run (and been released) yet.
  bool hasCallable() const { return static_cast<bool>(callable_); }

  /// A copy holding the same function, when this one still holds it.
  GVCallBackBlock* clone() const override;
  void update(float t) override;

 protected:
  GVCallBackBlock() = default;

  std::function<void()> callable_;
};
