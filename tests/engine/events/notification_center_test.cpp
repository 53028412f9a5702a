// Observers by name and sender, removal during a post, dead targets.
#include "engine/events/notification_center.h"

#include <gtest/gtest.h>

#include "engine/base/ref_ptr.h"

namespace engine {
namespace {

struct Target : Ref {};

// The name must match for a post to count, and a sender given at registration narrows it further;
// an observer added without one hears posts with or without a sender.
TEST(NotificationCenter, PostsReachObserversOfTheNameAndSender) {
  NotificationCenter center;
  RefPtr<Target> a = makeRef<Target>(), b = makeRef<Target>(), sender = makeRef<Target>();
  int aHits = 0, bHits = 0;
  center.addObserver(a, [&](Ref*) { ++aHits; }, "sound");
  center.addObserver(a, [&](Ref*) { ++aHits; }, "sound");  // duplicate ignored
  center.addObserver(b, [&](Ref*) { ++bHits; }, "sound", sender);
  center.postNotification("sound");
  center.postNotification("sound", sender);
  center.postNotification("other");
  // One registration times two "sound" posts gives 2; a kept duplicate would make it 4.
  EXPECT_EQ(aHits, 2);
  EXPECT_EQ(bHits, 1);
}

TEST(NotificationCenter, ObserverRemovedDuringPostIsNotCalledAndDeadTargetsAreDropped) {
  NotificationCenter center;
  RefPtr<Target> a = makeRef<Target>();
  RefPtr<Target> b = makeRef<Target>();
  int bHits = 0;
  // This callback runs before b's turn in the same post, so the removal has to take effect while
  // the observers are still being called.
  center.addObserver(a, [&](Ref*) { center.removeAllObservers(b); }, "n");
  center.addObserver(b, [&](Ref*) { ++bHits; }, "n");
  center.postNotification("n");
  EXPECT_EQ(bHits, 0);
  a = nullptr;  // the target dies without removing itself
  EXPECT_EQ(center.observerCount("n"), 0u);
  center.postNotification("n");
}

}  // namespace
}  // namespace engine
