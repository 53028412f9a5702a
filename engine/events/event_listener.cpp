// Listener creation.
#include "engine/events/event_listener.h"

#include <algorithm>

#include "engine/scene/node.h"

namespace engine {

// Builds listeners that already sit in the autorelease pool, so whoever keeps one beyond the next
// drain has to retain it. Only the custom kind takes its callback at creation; the others get
// theirs through public members.
Node* EventListener::getSceneGraphNode() const { return node_.get(); }

// Compares addresses, not touch ids, so another Touch object with the same id does not count as
// claimed.
bool EventListenerTouchOneByOne::hasClaimed(const Touch* touch) const {
  return std::find(claimedTouches_.begin(), claimedTouches_.end(), touch) != claimedTouches_.end();
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
  auto* l = new EventListenerTouchOneByOne();
  l->autorelease();
  return l;
}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::create() {
  auto* l = new EventListenerTouchAllAtOnce();
  l->autorelease();
  return l;
}

EventListenerKeyboard* EventListenerKeyboard::create() {
  auto* l = new EventListenerKeyboard();
  l->autorelease();
  return l;
}

EventListenerCustom* EventListenerCustom::create(const std::string& eventName,
                                                 std::function<void(EventCustom*)> callback) {
  auto* l = new EventListenerCustom(eventName, std::move(callback));
  l->autorelease();
  return l;
}

}  // namespace engine
