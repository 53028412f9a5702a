// Touch claim, swallow and priority order with overlapping nodes; listeners
// changed during dispatch; keys topmost first; custom events.
#include "engine/events/event_dispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/autorelease_pool.h"
#include "engine/base/weak_ref.h"
#include "engine/events/touch.h"
#include "engine/scene/layer.h"
#include "tests/harness/headless_test.h"

namespace engine {
namespace {

using testing::HeadlessTest;

// Drives the shared dispatcher with simulated fingers, keys and custom events, and checks who was
// called and in which order. Each test builds nodes in a running scene, mostly with addBox, whose
// listener writes a line such as "began:front" to log_ at every callback; the test then compares
// log_ with the expected sequence. Box positions are lower-left corners, so boxes at (100, 100)
// and (150, 150) overlap from 150 to 300 on both axes. Some tests replace a callback through
// listeners_ to change nodes or listeners while a touch is being delivered.
class EventDispatcherTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    scene_ = Scene::create();
    runScene(scene_);
  }

  // A 200 x 200 node at `position` whose listener claims touches inside it.
  Node* addBox(const std::string& name, Vec2 position, int z = 0, bool swallow = true,
               Node* parent = nullptr) {
    Node* node = Node::create();
    node->setName(name);
    node->setContentSize({200, 200});
    node->setPosition(position);
    (parent != nullptr ? parent : scene_.get())->addChild(node, z);
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(swallow);
    // The line is logged before the bounds check, so "began:" means the listener was asked, not
    // that it claimed the touch. Only a return of true brings it the later moves and the end.
    listener->onTouchBegan = [this, node](Touch* t, Event*) {
      log_.push_back("began:" + node->getName());
      // The point is converted to the box's own space, so the same 0 to 200 check works for a box
      // nested in another one.
      Vec2 p = node->convertToNodeSpace(t->getLocation());
      return Rect(0, 0, 200, 200).containsPoint(p);
    };
    listener->onTouchMoved = [this, node](Touch*, Event*) {
      log_.push_back("moved:" + node->getName());
    };
    listener->onTouchEnded = [this, node](Touch*, Event*) {
      log_.push_back("ended:" + node->getName());
    };
    listener->onTouchCancelled = [this, node](Touch*, Event*) {
      log_.push_back("cancelled:" + node->getName());
    };
    EventDispatcher::shared().addEventListenerWithSceneGraphPriority(listener, node);
    listeners_[name] = listener;
    return node;
  }

  RefPtr<Scene> scene_;
  std::vector<std::string> log_;
  // Plain pointers that own nothing: an entry may be used only while the dispatcher still holds
  // that listener, so not after its removal or its node's cleanup.
  std::map<std::string, EventListenerTouchOneByOne*> listeners_;
};

TEST_F(EventDispatcherTest, TopmostNodeClaimsAndSwallowsOverlappingTouch) {
  addBox("back", {100, 100});
  addBox("front", {150, 150});  // added later: drawn later, so on top
  // In the boxes' own spaces this is (100, 100) for "back" and (50, 50) for "front". Both would
  // claim it, so the missing "began:back" proves the swallow.
  tap({200, 200});
  EXPECT_EQ(log_, (std::vector<std::string>{"began:front", "ended:front"}));
}

TEST_F(EventDispatcherTest, LocalZOrderBeatsAddingOrderAndGlobalZBeatsBoth) {
  // The box with the higher z is added first, so adding order alone would give the opposite
  // answer.
  addBox("high-z", {100, 100}, 5);
  addBox("low-z", {150, 150}, 1);
  tap({200, 200});
  EXPECT_EQ(log_.front(), "began:high-z");
  log_.clear();
  // Its local z stays 1 against 5; only the global z can move it to the front. The change must
  // also reach an order the first tap has already used.
  scene_->getChildByName("low-z")->setGlobalZOrder(10);
  tap({200, 200});
  EXPECT_EQ(log_.front(), "began:low-z");
}

TEST_F(EventDispatcherTest, ChildOfLaterParentIsAboveEarlierSiblingSubtree) {
  Node* a = addBox("a", {0, 0});
  addBox("a-child", {100, 100}, 0, true, a);
  // Same z as "a" but added later, so it lies above the whole subtree of "a", including "a-child",
  // which is one level deeper.
  addBox("b", {150, 150}, 0);
  tap({210, 210});  // inside all three boxes
  EXPECT_EQ(log_.front(), "began:b");
}

TEST_F(EventDispatcherTest, NotSwallowingLetsTheTouchGoOnAndRefusedTouchesPass) {
  addBox("back", {100, 100});
  addBox("front", {150, 150}, 0, /*swallow=*/false);
  tap({200, 200});
  EXPECT_EQ(log_,
            (std::vector<std::string>{"began:front", "began:back", "ended:front", "ended:back"}));
  log_.clear();
  // For "front" this is (-30, -30), for "back" (20, 20). The refusal still leaves "began:front" in
  // the log, but no "ended:front" follows.
  tap({120, 120});  // only inside "back": "front" refuses and the touch passes on
  EXPECT_EQ(log_, (std::vector<std::string>{"began:front", "began:back", "ended:back"}));
}

TEST_F(EventDispatcherTest, MovesAndEndGoOnlyToTheClaimingListener) {
  addBox("back", {100, 100});
  addBox("front", {150, 150});
  touchBegan(0, {200, 200});
  // The point is (10, 10) inside "back", yet "back" gets no move, because claims are settled when
  // the touch begins and are not looked up again.
  touchMoved(0, {110, 110});  // now outside "front", but it claimed the touch
  touchEnded(0, {110, 110});
  EXPECT_EQ(log_, (std::vector<std::string>{"began:front", "moved:front", "ended:front"}));
}

TEST_F(EventDispatcherTest, FixedPrioritiesGoAroundSceneGraphListeners) {
  // Not swallowing matters here: the box claims the touch, and "fixed5" behind it could not be
  // reached otherwise.
  addBox("node", {0, 0}, 0, false);
  auto fixed = [this](int priority) {
    auto* l = EventListenerTouchOneByOne::create();
    // The label is captured by value when the listener is made, so it keeps the first priority
    // even after setPriority. Returning false lets the touch go on to the next listener.
    l->onTouchBegan = [this, priority](Touch*, Event*) {
      log_.push_back("fixed" + std::to_string(priority));
      return false;
    };
    EventDispatcher::shared().addEventListenerWithFixedPriority(l, priority);
    return l;
  };
  fixed(5);
  fixed(-3);
  fixed(-7);
  auto* changed = fixed(9);
  // Moves the listener from last to first: the order becomes -10, -7, -3, then the scene graph,
  // then 5. It still logs "fixed9".
  EventDispatcher::shared().setPriority(changed, -10);
  touchBegan(0, {50, 50});
  EXPECT_EQ(log_,
            (std::vector<std::string>{"fixed9", "fixed-7", "fixed-3", "began:node", "fixed5"}));
}

TEST_F(EventDispatcherTest, ListenersChangedDuringDispatch) {
  // The z values 3, 2, 1 fix the order a, b, c, so "a" runs before the listeners it is about to
  // change.
  addBox("a", {0, 0}, 3, false);
  addBox("b", {0, 0}, 2, false);
  addBox("c", {0, 0}, 1, false);
  // "a" removes "b", disables "c" and adds a new listener while the touch is delivered.
  auto* added = EventListenerTouchOneByOne::create();
  added->onTouchBegan = [this](Touch*, Event*) {
    log_.push_back("began:added");
    return false;
  };
  // Limits the changes to the first touch; on the second, "a" only logs. It is captured by
  // reference, so no touch may reach "a" after this test body ends.
  bool first = true;
  listeners_["a"]->onTouchBegan = [this, added, &first](Touch*, Event*) {
    log_.push_back("began:a");
    if (!first) return false;
    first = false;
    EventDispatcher::shared().removeEventListener(listeners_["b"]);
    listeners_["c"]->setEnabled(false);
    EventDispatcher::shared().addEventListenerWithFixedPriority(added, 1);
    return false;
  };
  touchBegan(0, {50, 50});
  EXPECT_EQ(log_, (std::vector<std::string>{"began:a"}));
  touchEnded(0, {50, 50});
  log_.clear();
  listeners_["c"]->setEnabled(true);
  touchBegan(1, {50, 50});
  // "b" stays gone, "c" is back after being enabled, and "added" comes last because its fixed
  // priority 1 is positive.
  EXPECT_EQ(log_, (std::vector<std::string>{"began:a", "began:c", "began:added"}));
}

TEST_F(EventDispatcherTest, AListenerOfANodeThatDiedOutsideEveryTreeIsDroppedInTime) {
  addBox("kept", {0, 0});
  // A weak reference does not keep the listener alive, so it turning null shows that the
  // dispatcher has let go as well.
  WeakRef<EventListener> orphan;
  {
    // The node dies when this pool closes, before the first tap, and the dispatcher is left with a
    // listener whose node is gone.
    AutoreleasePool pool;
    Node* loose = Node::create();  // never added to a tree, so never cleaned up
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    EventDispatcher::shared().addEventListenerWithSceneGraphPriority(listener, loose);
    orphan = listener;
  }
  // Only the listener of "kept" counts: one whose node has died is left out even before it is
  // released.
  EXPECT_EQ(EventDispatcher::shared().countListeners(EventListener::Type::TouchOneByOne), 1u);
  // Touches go on reaching the others; the orphan is let go within a bounded number of them.
  for (int i = 0; i < 70 && orphan.get() != nullptr; ++i)
    tap({50, 50});
  EXPECT_EQ(orphan.get(), nullptr);
  EXPECT_EQ(log_.front(), "began:kept");
}

TEST_F(EventDispatcherTest, ListenerOfNodeRemovedDuringItsOwnCallbackIsSafe) {
  Node* box = addBox("box", {0, 0});
  listeners_["box"]->onTouchBegan = [this, box](Touch*, Event*) {
    log_.push_back("began:box");
    box->removeFromParent();  // cleanup drops the listener while it runs
    // The touch is claimed, but the node is gone by the time the finger lifts, so no "ended:box"
    // is expected.
    return true;
  };
  tap({50, 50});
  step();
  tap({50, 50});
  EXPECT_EQ(log_, (std::vector<std::string>{"began:box"}));
  EXPECT_EQ(EventDispatcher::shared().countListeners(EventListener::Type::TouchOneByOne), 0u);
}

TEST_F(EventDispatcherTest, PausedOrDetachedNodesGetNothing) {
  Node* box = addBox("box", {0, 0});
  box->pause();
  tap({50, 50});
  EXPECT_TRUE(log_.empty());
  box->resume();
  tap({50, 50});
  EXPECT_EQ(log_.size(), 2u);
  log_.clear();
  // The parent's reference goes with the removal; this one keeps the node alive for the last tap.
  RefPtr<Node> keep = box;
  box->removeFromParentAndCleanup(false);  // no cleanup: listener kept but node not running
  tap({50, 50});
  EXPECT_TRUE(log_.empty());
}

TEST_F(EventDispatcherTest, AllAtOnceListenersGetTheTouchesNobodySwallowed) {
  addBox("box", {0, 0});
  std::vector<int> seen;
  auto* all = EventListenerTouchAllAtOnce::create();
  all->onTouchesBegan = [&](const std::vector<Touch*>& touches, Event*) {
    for (Touch* t : touches)
      seen.push_back(t->getId());
  };
  EventDispatcher::shared().addEventListenerWithSceneGraphPriority(all, scene_);
  // Finger 1 is outside the 200 x 200 box, so nobody claims it and it alone is passed on in the
  // list.
  touchesBegan({{0, {50, 50}}, {1, {900, 500}}});
  EXPECT_EQ(seen, (std::vector<int>{1})) << "finger 0 was swallowed by the box";
}

TEST_F(EventDispatcherTest, KeysReachTopmostFirstAndStopPropagationEndsDelivery) {
  std::vector<std::string> order;
  auto keyNode = [&](const std::string& name, int z, bool stop) {
    Node* n = Node::create();
    scene_->addChild(n, z);
    auto* l = EventListenerKeyboard::create();
    // `name` and `stop` are copied because the callback outlives this call of keyNode; `order`
    // belongs to the test and is shared by all three listeners.
    l->onKeyReleased = [&order, name, stop](KeyCode key, Event* e) {
      if (key != KeyCode::Back) return;
      order.push_back(name);
      if (stop) e->stopPropagation();
    };
    EventDispatcher::shared().addEventListenerWithSceneGraphPriority(l, n);
  };
  keyNode("scene", 0, false);
  keyNode("dialog", 10, false);
  keyNode("toast", 20, true);
  keyPress(KeyCode::Back);
  EXPECT_EQ(order, (std::vector<std::string>{"toast"}));
}

TEST_F(EventDispatcherTest, DisabledDispatcherDropsTouchesButNotCustomEvents) {
  addBox("box", {0, 0});
  int custom = 0;
  EventDispatcher::shared().addCustomEventListener("Ping", [&](EventCustom*) { ++custom; });
  EventDispatcher::shared().setEnabled(false);
  tap({50, 50});
  postCustomEvent("Ping");
  // The dispatcher is shared, so it is switched on again before the checks.
  EventDispatcher::shared().setEnabled(true);
  EXPECT_TRUE(log_.empty());
  EXPECT_EQ(custom, 1);
}

TEST_F(EventDispatcherTest, CustomEventsCarryUserDataAndListenersCanRemoveThemselves) {
  int received = 0;
  // Declared before the call because the callback needs the pointer that the call returns;
  // capturing by reference lets it see the value assigned afterwards.
  EventListenerCustom* once = nullptr;
  once = EventDispatcher::shared().addCustomEventListener("Loaded", [&](EventCustom* e) {
    received += *static_cast<int*>(e->getUserData());
    EventDispatcher::shared().removeEventListener(once);
  });
  int value = 7;
  postCustomEvent("Loaded", &value);
  postCustomEvent("Loaded", &value);
  postCustomEvent("Other", &value);
  // 7 and not 14 or 21: the second "Loaded" finds no listener, and "Other" never had one.
  EXPECT_EQ(received, 7);
}

TEST_F(EventDispatcherTest, CustomListenersAreCountedByNameAlsoWhenAddedDuringADispatch) {
  EventDispatcher& dispatcher = EventDispatcher::shared();
  size_t loadedDuring = 0;
  size_t otherDuring = 0;
  dispatcher.addCustomEventListener("Loaded", [&](EventCustom*) {
    dispatcher.addCustomEventListener("Other", [](EventCustom*) {});
    // Counted inside the callback, while "Loaded" is still being delivered: the listener just
    // added must already count, and under its own name only.
    loadedDuring = dispatcher.countListeners(EventListener::Type::Custom, "Loaded");
    otherDuring = dispatcher.countListeners(EventListener::Type::Custom, "Other");
  });
  postCustomEvent("Loaded");
  EXPECT_EQ(loadedDuring, 1u);
  EXPECT_EQ(otherDuring, 1u);
  EXPECT_EQ(dispatcher.countListeners(EventListener::Type::Custom, "Loaded"), 1u);
  EXPECT_EQ(dispatcher.countListeners(EventListener::Type::Custom, "Other"), 1u);
}

}  // namespace
}  // namespace engine
