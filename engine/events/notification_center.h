// NotificationCenter: named notifications posted with an object to observers.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/base/weak_ref.h"

namespace engine {

class NotificationCenter {
 public:
  /// The observer's callback; `object` is what the poster passed (may be null).
  using Callback = std::function<void(Ref* object)>;

  static NotificationCenter& shared();

  /// Adds an observer of `name`; with a `sender`, only posts with that object reach it.
  /// The same target, name and sender are registered only once. An observer
  /// whose target is deleted is dropped.
  void addObserver(Ref* target, Callback callback, const std::string& name,
                   Ref* sender = nullptr);
  void removeObserver(Ref* target, const std::string& name);
  /// Removes every observer of the target; returns how many there were.
  int removeAllObservers(Ref* target);
  /// Calls the observers of `name` in the order they were added.
  void postNotification(const std::string& name, Ref* object = nullptr);
  size_t observerCount(const std::string& name) const;

 private:
  struct Observer {
    WeakRef<Ref> target;
    const Ref* targetKey = nullptr;
    Callback callback;
    std::string name;
    WeakRef<Ref> sender;
    bool hasSender = false;
    bool isRemoved = false;
  };
  void compact();

  std::vector<Observer> observers_;
  int postDepth_ = 0;
};

}  // namespace engine
