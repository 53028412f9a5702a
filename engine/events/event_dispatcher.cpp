// Listener bookkeeping and delivery order.
#include "engine/events/event_dispatcher.h"

#include <algorithm>
#include <map>

#include "engine/base/log.h"
#include "engine/events/touch.h"
#include "engine/scene/node.h"

namespace engine {

namespace {
// Keeps event listeners in one list per kind of event, or per name for custom events, and delivers
// each event to them in priority order. An add puts the listener into its list; a dispatch sorts
// that list if it is stale, walks a snapshot of it and skips listeners that may not hear the event
// now. While any dispatch runs, nested ones included, the lists keep their members: adds wait in
// pendingAdds_, removals just clear registered_, and finishDispatch applies both once the
// outermost dispatch ends. Touches handled one by one also leave claims, which route later moves
// and ends straight to the listeners that accepted the touch.
constexpr const char* kOneByOneKey = "__touch_one_by_one";
constexpr const char* kAllAtOnceKey = "__touch_all_at_once";
constexpr const char* kKeyboardKey = "__keyboard";
constexpr const char* kCustomPrefix = "custom:";
}  // namespace

// Two views of the same listeners: `listeners` owns them, `sorted` holds raw pointers into it.
// Whoever erases from `listeners` must set isDirty, so that sortList rebuilds `sorted` before its
// stale pointers are read.
struct EventDispatcher::ListenerList {
  std::vector<RefPtr<EventListener>> listeners;  // in adding order
  std::vector<EventListener*> sorted;            // delivery order
  bool isDirty = true;
  // Tells sortList whether changes in the scene graph can alter this order; lists with only fixed
  // priorities ignore them.
  bool hasSceneGraph = false;
  // The node order revision for which `sorted` was built.
  uint64_t sortedRevision = 0;
};

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() {
  for (auto& [key, list] : lists_) {
    for (auto& l : list->listeners)
      l->registered_ = false;
    delete list;
  }
}

EventDispatcher& EventDispatcher::shared() {
  // Lives for the process, like the scheduler: nodes clean up into it at exit.
  static EventDispatcher* dispatcher = [] {
    auto* d = new EventDispatcher;
    // A node that is cleaned up takes its listeners with it.
    Node::setCleanupObserver([d](Node* node) { d->removeEventListenersForTarget(node); });
    return d;
  }();
  return *dispatcher;
}

// The prefix keeps custom names apart from the built-in keys: a custom event called "__keyboard"
// is filed under "custom:__keyboard".
std::string EventDispatcher::listKey(const EventListener* listener) {
  switch (listener->getType()) {
    case EventListener::Type::TouchOneByOne:
      return kOneByOneKey;
    case EventListener::Type::TouchAllAtOnce:
      return kAllAtOnceKey;
    case EventListener::Type::Keyboard:
      return kKeyboardKey;
    case EventListener::Type::Custom:
      return kCustomPrefix + static_cast<const EventListenerCustom*>(listener)->getEventName();
  }
  return {};
}

// Creates the list on first use. lists_ owns it through a raw pointer that the destructor deletes,
// and a list stays in place even when it becomes empty, so the returned reference remains valid.
EventDispatcher::ListenerList& EventDispatcher::listFor(const std::string& key) {
  auto it = lists_.find(key);
  if (it != lists_.end()) return *it->second;
  auto* list = new ListenerList;
  lists_.emplace(key, list);
  return *list;
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
  if (listener == nullptr || node == nullptr) {
    logWarning("EventDispatcher: addEventListenerWithSceneGraphPriority: %s is null",
               listener == nullptr ? "listener" : "node");
    return;
  }
  if (listener->registered_) {
    logWarning("EventDispatcher: the listener is already registered");
    return;
  }
  listener->fixedPriority_ = 0;
  // Remembered apart from node_, because node_ reads null both for a listener that never had a
  // node and for one whose node has been deleted.
  listener->hasNode_ = true;
  listener->node_ = node;
  addListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener,
                                                        int fixedPriority) {
  if (listener == nullptr) {
    logWarning("EventDispatcher: addEventListenerWithFixedPriority: listener is null");
    return;
  }
  // Sorting treats every fixed priority that is not negative as positive, so a 0 would be
  // delivered after the scene-graph listeners rather than among them.
  if (fixedPriority == 0) {
    logWarning("EventDispatcher: fixed priority 0 is reserved for scene-graph listeners");
    return;
  }
  if (listener->registered_) {
    logWarning("EventDispatcher: the listener is already registered");
    return;
  }
  listener->fixedPriority_ = fixedPriority;
  listener->hasNode_ = false;
  listener->node_ = nullptr;
  addListener(listener);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(
    const std::string& eventName, std::function<void(EventCustom*)> callback) {
  EventListenerCustom* listener = EventListenerCustom::create(eventName, std::move(callback));
  // Priority 1 places these after negative and scene-graph listeners of the same event; among
  // themselves they run in adding order.
  addEventListenerWithFixedPriority(listener, 1);
  return listener;
}

void EventDispatcher::addListener(EventListener* listener) {
  // Set even if the listener has to wait below, so that a second add is refused and a removal can
  // find it.
  listener->registered_ = true;
  // Grows with each add and breaks ties in sortList: at equal priority the earlier listener is
  // called first.
  listener->addOrder_ = ++addCounter_;
  // Inserting now could change lists_ and the lists while callers up the stack hold iterators into
  // them. The new listener therefore does not hear the event being dispatched.
  if (dispatchDepth_ > 0) {
    pendingAdds_.emplace_back(listener);
    return;
  }
  ListenerList& list = listFor(listKey(listener));
  list.listeners.emplace_back(listener);
  list.isDirty = true;
}

void EventDispatcher::removeEventListener(EventListener* listener) {
  if (listener == nullptr || !listener->registered_) return;
  // Cleared before anything else, because isDeliverable checks it: a listener removed by an
  // earlier callback is skipped by the dispatch already under way.
  listener->registered_ = false;
  // Erasing below may drop the last reference. The hold delays the deletion until the list is
  // consistent again and marked dirty.
  RefPtr<EventListener> hold(listener);
  auto pending = std::find_if(pendingAdds_.begin(), pendingAdds_.end(),
                              [listener](const auto& l) { return l.get() == listener; });
  if (pending != pendingAdds_.end()) {
    pendingAdds_.erase(pending);
    return;
  }
  if (dispatchDepth_ > 0) {
    hasRemovedListeners_ = true;  // dropped from its list when the dispatch ends
    return;
  }
  auto it = lists_.find(listKey(listener));
  if (it == lists_.end()) return;
  auto& v = it->second->listeners;
  v.erase(std::remove_if(v.begin(), v.end(), [listener](const auto& l) { return l == listener; }),
          v.end());
  it->second->isDirty = true;
}

// Works in and out of a dispatch, since removeEventListener decides whether to erase or to defer.
// A listener collected twice is harmless: the second removal sees it unregistered and returns.
template <class Matches>
void EventDispatcher::removeListenersWhere(Matches&& matches) {
  // Collected first: removing outside a dispatch changes the lists being walked.
  std::vector<EventListener*> doomed;
  for (auto& [key, list] : lists_)
    for (auto& l : list->listeners)
      if (matches(l.get())) doomed.push_back(l.get());
  for (auto& l : pendingAdds_)
    if (matches(l.get())) doomed.push_back(l.get());
  for (EventListener* l : doomed)
    removeEventListener(l);
}

// A listener whose node is already deleted matches no target here; it is left for the sweep in
// finishDispatch.
void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
  if (node == nullptr) return;
  removeListenersWhere(
      [node](const EventListener* l) { return l->hasNode_ && l->node_.get() == node; });
  if (recursive) {
    for (const auto& child : node->getChildren())
      removeEventListenersForTarget(child, true);
  }
}

void EventDispatcher::removeCustomEventListeners(const std::string& eventName) {
  removeListenersWhere([&eventName](const EventListener* l) {
    return l->getType() == EventListener::Type::Custom &&
           static_cast<const EventListenerCustom*>(l)->getEventName() == eventName;
  });
}

void EventDispatcher::removeEventListenersForType(EventListener::Type type) {
  removeListenersWhere([type](const EventListener* l) { return l->getType() == type; });
}

void EventDispatcher::removeAllEventListeners() {
  // Claims left standing during a dispatch deliver nothing while their listeners stay
  // unregistered, as isDeliverable turns those away.
  if (dispatchDepth_ == 0) claims_.clear();
  removeListenersWhere([](const EventListener*) { return true; });
}

// During a dispatch the new priority counts from the next sort; a snapshot already being walked
// keeps its order.
void EventDispatcher::setPriority(EventListener* listener, int fixedPriority) {
  if (listener == nullptr || !listener->registered_) return;
  if (listener->hasNode_) {
    logWarning("EventDispatcher: setPriority: a scene-graph listener keeps its order");
    return;
  }
  if (fixedPriority == 0) {
    logWarning("EventDispatcher: setPriority: fixed priority 0 is reserved");
    return;
  }
  if (listener->fixedPriority_ == fixedPriority) return;
  listener->fixedPriority_ = fixedPriority;
  auto it = lists_.find(listKey(listener));
  // A listener still waiting in pendingAdds_ needs no mark of its own, since joining its list
  // makes that dirty.
  if (it != lists_.end()) it->second->isDirty = true;
}

size_t EventDispatcher::countListeners(EventListener::Type type,
                                       const std::string& eventName) const {
  // Listeners added during a dispatch wait in their own list and are counted the same way.
  // A listener whose node has gone counts no more, whether or not it has been swept yet.
  auto counts = [&](const EventListener* l) {
    if (!l->registered_ || l->getType() != type || hasLostItsNode(l)) return false;
    return type != EventListener::Type::Custom ||
           static_cast<const EventListenerCustom*>(l)->getEventName() == eventName;
  };
  size_t n = 0;
  for (const auto& [key, list] : lists_) {
    for (const auto& l : list->listeners)
      n += counts(l.get()) ? 1 : 0;
  }
  for (const auto& l : pendingAdds_)
    n += counts(l.get()) ? 1 : 0;
  return n;
}

// ---------------------------------------------------------------- order

void EventDispatcher::updateNodeOrder() {
  const Node* root = rootProvider_ ? rootProvider_() : nullptr;
  // The walk covers the whole tree, so it is repeated only when the root or the scene graph
  // revision has changed.
  if (root == nodeOrderRoot_ && nodeOrderRevision_ == Node::sceneGraphRevision()) return;
  nodeOrderRoot_ = root;
  nodeOrderRevision_ = Node::sceneGraphRevision();
  nodeOrder_.clear();
  if (root == nullptr) return;
  // Walk in draw order; nodes with a larger global z-order draw after all others.
  std::map<float, std::vector<const Node*>> byGlobalZ;
  std::function<void(Node*)> walk = [&](Node* node) {
    // The split below stops at the first child whose local z is not negative, which works only on
    // sorted children.
    node->sortAllChildren();
    const auto& children = node->getChildren();
    size_t i = 0;
    // Children with negative local z draw before their parent, the others after it. A root with
    // children a (z -1) and b (z 1), all at global z 0, is numbered a = 1, root = 2, b = 3;
    // raising a to global z 5 makes it root = 1, b = 2, a = 3.
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
      walk(children[i]);
    byGlobalZ[node->getGlobalZOrder()].push_back(node);
    if (node->hasProtectedNode()) walk(node->getProtectedNode());  // drawn right after it
    for (; i < children.size(); ++i)
      walk(children[i]);
  };
  // The walk needs a mutable node because it sorts the children as it goes.
  walk(const_cast<Node*>(root));
  // Starts at 1, because sortList uses 0 for a node that is not in the tree.
  uint32_t order = 1;
  for (const auto& [z, nodes] : byGlobalZ)
    for (const Node* n : nodes)
      nodeOrder_[n] = order++;
}

// Rebuilds the delivery order: negative fixed priorities, then scene-graph listeners from the
// topmost node down, then positive priorities. Listeners with -1, a node and 1 are called in just
// that order, whatever the order of adding.
void EventDispatcher::sortList(ListenerList& list) {
  // A dirty list counts as well, since it may have just received its first scene-graph listener
  // while hasSceneGraph still describes the previous sort.
  bool needsNodeOrder = list.hasSceneGraph || list.isDirty;
  if (needsNodeOrder) updateNodeOrder();
  if (!list.isDirty && (!list.hasSceneGraph || list.sortedRevision == nodeOrderRevision_)) return;
  std::vector<EventListener*> negative, graph, positive;
  for (auto& l : list.listeners) {
    if (l->hasNode_) {
      graph.push_back(l.get());
    } else if (l->fixedPriority_ < 0) {
      negative.push_back(l.get());
    } else {
      positive.push_back(l.get());
    }
  }
  auto byPriority = [](const EventListener* a, const EventListener* b) {
    if (a->fixedPriority_ != b->fixedPriority_) return a->fixedPriority_ < b->fixedPriority_;
    return a->addOrder_ < b->addOrder_;
  };
  std::sort(negative.begin(), negative.end(), byPriority);
  std::sort(positive.begin(), positive.end(), byPriority);
  auto orderOf = [this](const EventListener* l) -> uint32_t {
    auto it = nodeOrder_.find(l->node_.get());
    // With 0, listeners of nodes outside the tree, or of deleted nodes, sort behind those of drawn
    // nodes.
    return it == nodeOrder_.end() ? 0 : it->second;
  };
  std::sort(graph.begin(), graph.end(), [&](const EventListener* a, const EventListener* b) {
    uint32_t oa = orderOf(a), ob = orderOf(b);
    if (oa != ob) return oa > ob;  // topmost first
    return a->addOrder_ < b->addOrder_;
  });
  list.sorted.clear();
  list.sorted.insert(list.sorted.end(), negative.begin(), negative.end());
  list.sorted.insert(list.sorted.end(), graph.begin(), graph.end());
  list.sorted.insert(list.sorted.end(), positive.begin(), positive.end());
  list.hasSceneGraph = !graph.empty();
  list.isDirty = false;
  list.sortedRevision = nodeOrderRevision_;
}

bool EventDispatcher::hasLostItsNode(const EventListener* listener) {
  return listener->hasNode_ && listener->node_.get() == nullptr;
}

// Checked right before each call, not once per dispatch, because an earlier callback can remove,
// disable or pause what comes later. A scene-graph listener also needs a living node that is
// running and not paused; a fixed-priority one needs only its own flags.
bool EventDispatcher::isDeliverable(const EventListener* listener) const {
  if (!listener->registered_ || !listener->enabled_) return false;
  if (!listener->hasNode_) return true;
  const Node* node = listener->node_.get();
  return node != nullptr && node->isRunning() && !node->isPaused();
}

// ---------------------------------------------------------------- delivery

template <class Deliver>
void EventDispatcher::dispatchToList(ListenerList& list, Event* event, Deliver&& deliver) {
  sortList(list);
  // A snapshot of raw pointers is safe: during a dispatch the lists only grow
  // through pendingAdds_ and shrink in finishDispatch, so every listener of
  // the snapshot stays alive; removed ones are skipped, added ones wait.
  std::vector<EventListener*> order(list.sorted);
  for (EventListener* listener : order) {
    if (!isDeliverable(listener)) continue;
    event->setCurrentTarget(listener->node_.get());
    // A `deliver` that returns true ends the walk; only a swallowed touch does so here. A listener
    // can also end it through stopPropagation.
    if (deliver(listener)) break;
    if (event->isStopped()) break;
  }
}

void EventDispatcher::dispatchEvent(Event* event) {
  if (event == nullptr) return;
  // Disabling the dispatcher silences touches and keys, while custom events still go through.
  if (event->getType() != Event::Type::Custom && !enabled_) return;
  // Callbacks may dispatch further events, so this is a depth and not a flag: only the return to 0
  // may change the lists.
  ++dispatchDepth_;
  switch (event->getType()) {
    case Event::Type::Touch:
      dispatchTouchEvent(static_cast<EventTouch*>(event));
      break;
    case Event::Type::Keyboard: {
      auto it = lists_.find(kKeyboardKey);
      if (it == lists_.end()) break;
      auto* key = static_cast<EventKeyboard*>(event);
      dispatchToList(*it->second, event, [key](EventListener* l) {
        auto* k = static_cast<EventListenerKeyboard*>(l);
        if (key->isPressed()) {
          if (k->onKeyPressed) k->onKeyPressed(key->getKeyCode(), key);
        } else if (k->onKeyReleased) {
          k->onKeyReleased(key->getKeyCode(), key);
        }
        // A key is not consumed by its first listener; it goes on to the next unless the event is
        // stopped.
        return false;
      });
      break;
    }
    case Event::Type::Custom: {
      auto* custom = static_cast<EventCustom*>(event);
      auto it = lists_.find(kCustomPrefix + custom->getEventName());
      if (it == lists_.end()) break;
      dispatchToList(*it->second, event, [custom](EventListener* l) {
        auto* c = static_cast<EventListenerCustom*>(l);
        if (c->callback_) c->callback_(custom);
        return false;
      });
      break;
    }
  }
  --dispatchDepth_;
  if (dispatchDepth_ == 0) finishDispatch();
}

// The event lives on the stack, so listeners must not keep the pointer to it after the callback.
void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* userData) {
  EventCustom event(eventName);
  event.setUserData(userData);
  dispatchEvent(&event);
}

// Offers each touch to the one-by-one listeners first, then passes those nobody swallowed to the
// all-at-once listeners as one group. If touches A and B begin and a listener swallows A, the
// second group receives only B, though event->getTouches() still lists both.
void EventDispatcher::dispatchTouchEvent(EventTouch* event) {
  auto oneByOne = lists_.find(kOneByOneKey);
  // Both iterators are used after callbacks have run. That holds because lists_ gains no entry
  // during a dispatch: adds wait in pendingAdds_.
  auto allAtOnce = lists_.find(kAllAtOnceKey);
  std::vector<Touch*> remaining = event->getTouches();
  const EventTouch::EventCode code = event->getEventCode();

  if (oneByOne != lists_.end()) {
    for (Touch* touch : event->getTouches()) {
      bool swallowed = false;
      if (code == EventTouch::EventCode::Began) {
        dispatchToList(*oneByOne->second, event, [&](EventListener* l) {
          auto* listener = static_cast<EventListenerTouchOneByOne*>(l);
          // Returning false from onTouchBegan, or having no such callback, means no claim: that
          // listener will not hear of this touch's moves or end.
          if (!listener->onTouchBegan || !listener->onTouchBegan(touch, event)) return false;
          if (!listener->registered_) return false;  // removed itself while claiming
          listener->claimedTouches_.push_back(touch);
          // A listener that claims without swallowing lets the walk go on, so one touch can have
          // several claimants; a swallowing one is the last.
          claims_[touch].emplace_back(listener);
          swallowed = listener->swallowTouches_;
          return swallowed;
        });
      } else {
        // Only the claimants hear of the move or the end, in the order they claimed.
        auto found = claims_.find(touch);
        if (found != claims_.end()) {
          // A copy of strong references, since a callback may change claims_ or release a listener
          // while this loop runs.
          std::vector<RefPtr<EventListenerTouchOneByOne>> claimants = found->second;
          // The end or cancellation closes the claim before any callback runs, so the entry goes
          // even if no claimant can be called.
          if (code != EventTouch::EventCode::Moved) claims_.erase(found);
          for (auto& listener : claimants) {
            auto& own = listener->claimedTouches_;
            if (code != EventTouch::EventCode::Moved)
              own.erase(std::remove(own.begin(), own.end(), touch), own.end());
            // A claimant whose node is paused misses the event, and since it is skipped before the
            // swallow test, it does not hold the touch back from the others.
            if (!isDeliverable(listener.get())) continue;
            event->setCurrentTarget(listener->node_.get());
            switch (code) {
              case EventTouch::EventCode::Moved:
                if (listener->onTouchMoved) listener->onTouchMoved(touch, event);
                break;
              case EventTouch::EventCode::Ended:
                if (listener->onTouchEnded) listener->onTouchEnded(touch, event);
                break;
              case EventTouch::EventCode::Cancelled:
                if (listener->onTouchCancelled) listener->onTouchCancelled(touch, event);
                break;
              default:
                break;
            }
            if (listener->swallowTouches_) {
              swallowed = true;
              break;
            }
            if (event->isStopped()) break;
          }
        }
      }
      if (swallowed)
        remaining.erase(std::remove(remaining.begin(), remaining.end(), touch), remaining.end());
      // Stopping the event ends everything: the remaining touches are not offered, and the
      // all-at-once listeners are not called.
      if (event->isStopped()) return;
    }
  }

  // When every touch was swallowed, these listeners are not called at all, so they never see an
  // empty group.
  if (allAtOnce != lists_.end() && !remaining.empty()) {
    dispatchToList(*allAtOnce->second, event, [&](EventListener* l) {
      auto* listener = static_cast<EventListenerTouchAllAtOnce*>(l);
      const std::function<void(const std::vector<Touch*>&, Event*)>* fn = nullptr;
      switch (code) {
        case EventTouch::EventCode::Began:
          fn = &listener->onTouchesBegan;
          break;
        case EventTouch::EventCode::Moved:
          fn = &listener->onTouchesMoved;
          break;
        case EventTouch::EventCode::Ended:
          fn = &listener->onTouchesEnded;
          break;
        case EventTouch::EventCode::Cancelled:
          fn = &listener->onTouchesCancelled;
          break;
      }
      if (fn != nullptr && *fn) (*fn)(remaining, event);
      return false;
    });
  }
}

void EventDispatcher::finishDispatch() {
  // Drop removed listeners and those whose node is gone, then add the pending ones. The
  // lists are swept only when something may have left them: a listener removed during the
  // dispatch, a change of any tree (a node that goes had to leave it first), or, for nodes
  // that die outside every tree, once in a while. A listener waiting for its sweep is never
  // delivered to.
  ++dispatchesSinceSweep_;
  if (hasRemovedListeners_ || sweptSceneGraphRevision_ != Node::sceneGraphRevision() ||
      dispatchesSinceSweep_ >= kDispatchesBetweenSweeps) {
    hasRemovedListeners_ = false;
    sweptSceneGraphRevision_ = Node::sceneGraphRevision();
    dispatchesSinceSweep_ = 0;
    for (auto& [key, list] : lists_) {
      auto& v = list->listeners;
      size_t before = v.size();
      v.erase(
          std::remove_if(v.begin(), v.end(),
                         [](const auto& l) { return !l->registered_ || hasLostItsNode(l.get()); }),
          v.end());
      // The erased listeners may be deleted by now while `sorted` still points at them, so it has
      // to be rebuilt before the next delivery.
      if (v.size() != before) list->isDirty = true;
    }
  }
  std::vector<RefPtr<EventListener>> adds;
  // Empties the member before the loop, so each waiting listener is handled once.
  adds.swap(pendingAdds_);
  for (auto& l : adds) {
    if (!l->registered_) continue;
    ListenerList& list = listFor(listKey(l.get()));
    // Removed and re-added within one dispatch: it never left the list.
    if (std::find(list.listeners.begin(), list.listeners.end(), l) != list.listeners.end())
      continue;
    list.listeners.push_back(l);
    list.isDirty = true;
  }
}

}  // namespace engine
