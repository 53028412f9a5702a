// Event listeners: what a node (or the game) registers with the dispatcher to
// receive touches one by one, all at once, key presses or custom events.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/base/weak_ref.h"
#include "engine/events/event.h"

namespace engine {

class Node;
class Touch;

class EventListener : public Ref {
 public:
  enum class Type { TouchOneByOne, TouchAllAtOnce, Keyboard, Custom };

  Type getType() const { return type_; }
  /// A disabled listener stays registered but receives nothing.
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }
  /// Registered with the dispatcher and not removed since.
  bool isRegistered() const { return registered_; }
  /// 0 for scene-graph listeners; otherwise the fixed priority (lower first).
  int getFixedPriority() const { return fixedPriority_; }
  /// The node of a scene-graph listener (null once the node is gone).
  Node* getSceneGraphNode() const;
  bool hasSceneGraphNode() const { return hasNode_; }

 protected:
  explicit EventListener(Type type) : type_(type) {}

 private:
  friend class EventDispatcher;
  Type type_;
  bool enabled_ = true;
  bool registered_ = false;
  int fixedPriority_ = 0;
  bool hasNode_ = false;
  WeakRef<Node> node_;
  uint64_t addOrder_ = 0;  // ties between equal fixed priorities keep the order of adding
};

class EventListenerTouchOneByOne : public EventListener {
 public:
  static EventListenerTouchOneByOne* create();

  /// Return true to claim the touch: its moves and end then come to this listener.
  std::function<bool(Touch*, Event*)> onTouchBegan;
  std::function<void(Touch*, Event*)> onTouchMoved;
  std::function<void(Touch*, Event*)> onTouchEnded;
  std::function<void(Touch*, Event*)> onTouchCancelled;

  /// A claimed touch is not offered to the listeners after this one.
  void setSwallowTouches(bool swallow) { swallowTouches_ = swallow; }
  bool isSwallowTouches() const { return swallowTouches_; }
  bool hasClaimed(const Touch* touch) const;

 private:
  friend class EventDispatcher;
  EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne) {}
  bool swallowTouches_ = false;
  std::vector<Touch*> claimedTouches_;
};

class EventListenerTouchAllAtOnce : public EventListener {
 public:
  static EventListenerTouchAllAtOnce* create();

  std::function<void(const std::vector<Touch*>&, Event*)> onTouchesBegan;
  std::function<void(const std::vector<Touch*>&, Event*)> onTouchesMoved;
  std::function<void(const std::vector<Touch*>&, Event*)> onTouchesEnded;
  std::function<void(const std::vector<Touch*>&, Event*)> onTouchesCancelled;

 private:
  EventListenerTouchAllAtOnce() : EventListener(Type::TouchAllAtOnce) {}
};

class EventListenerKeyboard : public EventListener {
 public:
  static EventListenerKeyboard* create();

  std::function<void(KeyCode, Event*)> onKeyPressed;
  std::function<void(KeyCode, Event*)> onKeyReleased;

 private:
  EventListenerKeyboard() : EventListener(Type::Keyboard) {}
};

class EventListenerCustom : public EventListener {
 public:
  static EventListenerCustom* create(const std::string& eventName,
                                     std::function<void(EventCustom*)> callback);
  const std::string& getEventName() const { return eventName_; }

 private:
  friend class EventDispatcher;
  EventListenerCustom(std::string name, std::function<void(EventCustom*)> callback)
      : EventListener(Type::Custom), eventName_(std::move(name)), callback_(std::move(callback)) {}
  std::string eventName_;
  std::function<void(EventCustom*)> callback_;
};

}  // namespace engine
