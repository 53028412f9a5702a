// Events delivered by the dispatcher: touches, keys and named custom events.
#pragma once

#include <string>
#include <vector>

#include "engine/base/value.h"

namespace engine {

class Node;
class Touch;

class Event {
 public:
  enum class Type { Touch, Keyboard, Custom };

  virtual ~Event() = default;
  Type getType() const { return type_; }
  /// Stops delivery to the listeners after the current one.
  void stopPropagation() { isStopped_ = true; }
  bool isStopped() const { return isStopped_; }
  /// The node of the listener being called (null for fixed-priority listeners).
  Node* getCurrentTarget() const { return currentTarget_; }
  void setCurrentTarget(Node* node) { currentTarget_ = node; }

 protected:
  explicit Event(Type type) : type_(type) {}

 private:
  Type type_;
  bool isStopped_ = false;
  Node* currentTarget_ = nullptr;
};

class EventTouch : public Event {
 public:
  enum class EventCode { Began, Moved, Ended, Cancelled };

  EventTouch(EventCode code, std::vector<Touch*> touches)
      : Event(Type::Touch), code_(code), touches_(std::move(touches)) {}
  EventCode getEventCode() const { return code_; }
  const std::vector<Touch*>& getTouches() const { return touches_; }

 private:
  EventCode code_;
  std::vector<Touch*> touches_;
};

/// Keys the game reacts to; the desktop player maps Escape to Back.
enum class KeyCode {
  Unknown,
  Back,
  Menu,
  Enter,
  Space,
  Tab,
  Left,
  Right,
  Up,
  Down,
  F1,
  F2,
  F12,
};

class EventKeyboard : public Event {
 public:
  EventKeyboard(KeyCode key, bool isPressed)
      : Event(Type::Keyboard), key_(key), isPressed_(isPressed) {}
  KeyCode getKeyCode() const { return key_; }
  bool isPressed() const { return isPressed_; }

 private:
  KeyCode key_;
  bool isPressed_;
};

class EventCustom : public Event {
 public:
  explicit EventCustom(std::string name) : Event(Type::Custom), name_(std::move(name)) {}
  const std::string& getEventName() const { return name_; }
  /// Borrowed pointer for the listeners; valid during the dispatch only.
  void* getUserData() const { return userData_; }
  void setUserData(void* data) { userData_ = data; }
  /// Loosely typed payload, for events that carry plain values.
  const Value& getPayload() const { return payload_; }
  void setPayload(Value payload) { payload_ = std::move(payload); }

 private:
  std::string name_;
  void* userData_ = nullptr;
  Value payload_;
};

}  // namespace engine
