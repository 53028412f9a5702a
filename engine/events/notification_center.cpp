// Observers are flagged during a post and dropped after it.
#include "engine/events/notification_center.h"

#include <algorithm>

namespace engine {

// Delivers named notifications synchronously to observers kept in one vector. While a post is
// running, removal only flags entries, and the outermost post erases them at its end, so the
// indices used by nested posts stay valid. Targets and senders are held weakly, and observers
// whose target has died are dropped along the way.
NotificationCenter& NotificationCenter::shared() {
  static NotificationCenter* center = new NotificationCenter;
  return *center;
}

void NotificationCenter::addObserver(Ref* target, Callback callback, const std::string& name,
                                     Ref* sender) {
  for (const Observer& o : observers_) {
    // hasSender tells an observer of any sender from one whose sender has died, since both read a
    // null sender.
    if (!o.isRemoved && o.targetKey == target && o.name == name && o.sender.get() == sender &&
        o.hasSender == (sender != nullptr))
      return;
  }
  Observer o;
  o.target = target;
  // The address outlives the weak reference, so a dead target can be told from an observer added
  // without one.
  o.targetKey = target;
  o.callback = std::move(callback);
  o.name = name;
  o.sender = sender;
  o.hasSender = sender != nullptr;
  observers_.push_back(std::move(o));
}

void NotificationCenter::removeObserver(Ref* target, const std::string& name) {
  for (Observer& o : observers_)
    if (o.targetKey == target && o.name == name) o.isRemoved = true;
  if (postDepth_ == 0) compact();
}

int NotificationCenter::removeAllObservers(Ref* target) {
  int n = 0;
  for (Observer& o : observers_) {
    // Entries flagged earlier in a running post are still in the vector and must not be counted
    // again.
    if (o.targetKey == target && !o.isRemoved) {
      o.isRemoved = true;
      ++n;
    }
  }
  if (postDepth_ == 0) compact();
  return n;
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
  // A callback that posts again raises the depth to 2; when that inner post returns to 1, nothing
  // is erased yet.
  ++postDepth_;
  // Observers added by a callback are not called for this post.
  size_t count = observers_.size();
  for (size_t i = 0; i < count; ++i) {
    Observer& o = observers_[i];
    if (o.isRemoved || o.name != name) continue;
    if (o.targetKey != nullptr && o.target.get() == nullptr) {
      o.isRemoved = true;
      continue;
    }
    if (o.hasSender && o.sender.get() != object) continue;
    Callback callback = o.callback;  // the vector may grow during the call
    callback(object);
  }
  if (--postDepth_ == 0) compact();
}

size_t NotificationCenter::observerCount(const std::string& name) const {
  // During a post the vector can still hold flagged or dead entries, so its size would count too
  // many.
  return static_cast<size_t>(std::count_if(observers_.begin(), observers_.end(), [&](const auto& o) {
    return !o.isRemoved && o.name == name && (o.targetKey == nullptr || o.target.get() != nullptr);
  }));
}

void NotificationCenter::compact() {
  observers_.erase(std::remove_if(observers_.begin(), observers_.end(),
                                  [](const Observer& o) {
                                    return o.isRemoved ||
                                           (o.targetKey != nullptr && o.target.get() == nullptr);
                                  }),
                   observers_.end());
}

}  // namespace engine
