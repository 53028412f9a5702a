// The instant actions: visibility, placing, removing the node and calling back.
// Each fires once when a sequence (or the action manager) reaches it.
#pragma once

#include <functional>

#include "engine/actions/action_instant.h"
#include "engine/base/vec2.h"

namespace engine {

/// Makes the node visible.
class Show : public ActionInstant {
 public:
  static Show* create();
  Show* clone() const override;
  /// A Hide.
  ActionInstant* reverse() const override;
  void update(float t) override;

 protected:
  Show() = default;
};

/// Makes the node invisible.
class Hide : public ActionInstant {
 public:
  static Hide* create();
  Hide* clone() const override;
  /// A Show.
  ActionInstant* reverse() const override;
  void update(float t) override;

 protected:
  Hide() = default;
};

/// Flips the node's visibility.
class ToggleVisibility : public ActionInstant {
 public:
  static ToggleVisibility* create();
  ToggleVisibility* clone() const override;
  /// Another toggle.
  ToggleVisibility* reverse() const override;
  void update(float t) override;

 protected:
  ToggleVisibility() = default;
};

/// Removes the node from its parent; with `cleanup` its actions and timers stop too.
class RemoveSelf : public ActionInstant {
 public:
  static RemoveSelf* create(bool cleanup = true);
  RemoveSelf* clone() const override;
  void update(float t) override;

 protected:
  RemoveSelf() = default;

  bool isCleanup_ = true;
};

/// Moves the node to a position at once (parent space, design points).
class Place : public ActionInstant {
 public:
  static Place* create(const Vec2& position);
  Place* clone() const override;
  void update(float t) override;

 protected:
  Place() = default;

  Vec2 position_;
};

/// Calls a function. The node and the action stay alive across the call, so the
/// function may remove the node or stop the action.
class CallFunc : public ActionInstant {
 public:
  /// An empty function is allowed (the action then does nothing).
  static CallFunc* create(std::function<void()> function);
  CallFunc* clone() const override;
  /// The same call.
  CallFunc* reverse() const override;
  void update(float t) override;

 protected:
  CallFunc() = default;

  std::function<void()> function_;
};

/// Calls a function with the node; same guarantees as CallFunc.
class CallFuncN : public ActionInstant {
 public:
  static CallFuncN* create(std::function<void(Node*)> function);
  CallFuncN* clone() const override;
  /// The same call.
  CallFuncN* reverse() const override;
  void update(float t) override;

 protected:
  CallFuncN() = default;

  std::function<void(Node*)> function_;
};

}  // namespace engine
