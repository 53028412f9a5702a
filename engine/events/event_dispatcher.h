// EventDispatcher: delivers touches, keys and custom events to listeners.
// Order: fixed priorities below 0 (lowest first), then scene-graph listeners
// topmost first (the node drawn last gets it first), then fixed priorities
// above 0. A one-by-one touch listener that claims a touch gets its moves and
// end; when it swallows, the touch goes no further. Listeners may be added,
// removed, enabled or re-prioritised during a dispatch: additions wait for
// the next event, removals take effect at once.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/ref_ptr.h"
#include "engine/events/event.h"
#include "engine/events/event_listener.h"

namespace engine {

class Node;
class Touch;

class EventDispatcher {
 public:
  EventDispatcher();
  ~EventDispatcher();
  EventDispatcher(const EventDispatcher&) = delete;
  EventDispatcher& operator=(const EventDispatcher&) = delete;

  /// The dispatcher of the game thread.
  static EventDispatcher& shared();

  /// Registers a listener ordered by its node's place in the running scene;
  /// it only receives events while the node is running and not paused.
  void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
  /// Registers a listener with a fixed priority (not 0).
  void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
  /// Registers a custom-event callback with fixed priority 1; returns the listener.
  EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                              std::function<void(EventCustom*)> callback);

  void removeEventListener(EventListener* listener);
  /// Removes the listeners of a node (and of its descendants when recursive).
  void removeEventListenersForTarget(Node* node, bool recursive = false);
  void removeCustomEventListeners(const std::string& eventName);
  void removeEventListenersForType(EventListener::Type type);
  void removeAllEventListeners();
  /// Changes the priority of a fixed-priority listener.
  void setPriority(EventListener* listener, int fixedPriority);

  /// Delivers an event. Touch and key events are dropped while disabled.
  void dispatchEvent(Event* event);
  void dispatchCustomEvent(const std::string& eventName, void* userData = nullptr);

  /// Transitions disable touch and key delivery while scenes are swapped.
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }

  /// Where scene-graph order is computed from (the director's running scene).
  void setSceneRootProvider(std::function<Node*()> provider) {
    rootProvider_ = std::move(provider);
  }
  /// Number of registered listeners of a kind (custom: by event name).
  size_t countListeners(EventListener::Type type, const std::string& eventName = {}) const;

 private:
  struct ListenerList;

  static std::string listKey(const EventListener* listener);
  ListenerList& listFor(const std::string& key);
  void addListener(EventListener* listener);
  /// Removes every listener, registered or waiting to be added, for which `matches` is true.
  template <class Matches>
  void removeListenersWhere(Matches&& matches);
  void sortList(ListenerList& list);
  void updateNodeOrder();
  bool isDeliverable(const EventListener* listener) const;
  /// A scene-graph listener whose node has been destroyed.
  static bool hasLostItsNode(const EventListener* listener);
  /// Calls `deliver` for each deliverable listener in order until it returns true.
  template <class Deliver>
  void dispatchToList(ListenerList& list, Event* event, Deliver&& deliver);
  void dispatchTouchEvent(EventTouch* event);
  void finishDispatch();

  /// Dispatches after which the lists are swept for listeners of nodes that died outside
  /// every tree.
  static constexpr unsigned kDispatchesBetweenSweeps = 64;

  std::unordered_map<std::string, ListenerList*> lists_;
  std::vector<RefPtr<EventListener>> pendingAdds_;
  int dispatchDepth_ = 0;
  // when the lists were last swept (see finishDispatch)
  bool hasRemovedListeners_ = false;
  uint64_t sweptSceneGraphRevision_ = 0;
  unsigned dispatchesSinceSweep_ = 0;
  bool enabled_ = true;
  uint64_t addCounter_ = 0;
  std::function<Node*()> rootProvider_;
  // The one-by-one listeners that claimed each touch, in delivery order: moves
  // and ends go only to them.
  std::unordered_map<const Touch*, std::vector<RefPtr<EventListenerTouchOneByOne>>> claims_;
  std::unordered_map<const Node*, uint32_t> nodeOrder_;  // larger = drawn later
  uint64_t nodeOrderRevision_ = 0;
  const Node* nodeOrderRoot_ = nullptr;
};

}  // namespace engine
