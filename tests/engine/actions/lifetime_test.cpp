// Actions that remove their own node or stop their own composite, stopping by
// tag, and what is left running afterwards (run under AddressSanitizer too).
#include <gtest/gtest.h>

#include <functional>

#include "engine/actions/actions.h"
#include "engine/base/weak_ref.h"
#include "tests/engine/actions/action_test_support.h"

namespace engine {
namespace {

using testing::ActionTest;
using testing::countOf;
using testing::kFrame;
using testing::Probe;
using Log = std::vector<std::string>;

TEST_F(ActionTest, CallFuncRemovingItsNodeStopsTheQueuedActionsAndFreesTheNode) {
  Log log;
  int later = 0;
  Node* node = addNode();
  // Watches the node without owning it, so it turns null as soon as the last real owner lets go.
  WeakRef<Node> weak(node);
  node->runAction(Sequence::create(DelayTime::create(0.1f),
                                   CallFunc::create([node] { node->removeFromParent(); }),
                                   CallFunc::create([&] { ++later; })));
  // The order matters: this action steps after the sequence within a frame, so in the sixth frame
  // it would be next in line just after the node has been removed.
  node->runAction(Probe::create(1.0f, "move", &log));  // queued behind the sequence
  // The first callback is due at 0.05 s, in frame 3, and gives the one count expected before the
  // removal. The second would come about a second later and must not run.
  node->runAction(Sequence::create(DelayTime::create(0.05f), CallFunc::create([&] { ++later; }),
                                   DelayTime::create(1.0f), CallFunc::create([&] { ++later; })));
  pool_.drain();  // now the scene and the action manager are the node's only owners
  stepFrames(5);
  EXPECT_EQ(later, 1);
  EXPECT_EQ(countOf(log, "move:update"), 5u);
  stepFrames(1);  // the removal
  EXPECT_EQ(weak.get(), nullptr) << "freed once the manager let go of it";
  EXPECT_EQ(later, 1) << "nothing after the removal ran";
  EXPECT_EQ(countOf(log, "move:update"), 5u) << "the queued action did not step after it";
  EXPECT_EQ(log.back(), "move:stop");
  EXPECT_EQ(countOf(log, "move:stop"), 1u);
  EXPECT_EQ(ActionManager::shared().getNumberOfRunningActions(), 0u);
  // Two more seconds pass the time at which the last callback would have been due.
  stepFrames(120);
  EXPECT_EQ(later, 1);
}

TEST_F(ActionTest, RemoveSelfWithAndWithoutCleanup) {
  for (bool cleanup : {true, false}) {
    SCOPED_TRACE(cleanup);
    int later = 0;
    Node* node = addNode();
    WeakRef<Node> weak(node);
    size_t children = scene_->getChildrenCount();
    node->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(cleanup),
                                     CallFunc::create([&] { ++later; })));
    // Runs beside the sequence so that an unfinished action is left when the node is taken out, to
    // be stopped in one case and paused in the other.
    node->runAction(MoveBy::create(1.0f, {60, 0}));
    pool_.drain();
    stepFrames(6);
    EXPECT_EQ(scene_->getChildrenCount(), children - 1);
    if (cleanup) {
      EXPECT_EQ(later, 0) << "cleanup stops the rest of the sequence";
      EXPECT_EQ(weak.get(), nullptr);
    } else {
      EXPECT_EQ(later, 1) << "without cleanup the sequence goes on";
      ASSERT_NE(weak.get(), nullptr) << "kept by its actions, paused while it is out of the scene";
      EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
      // A full second would be enough to finish the move, so the count staying at 1 shows that it
      // is paused.
      stepFrames(60);
      EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
      // Reading the raw pointer is valid here because the weak reference was just found to be set.
      // After this call the scene owns the node again, and the remaining 0.9 s of the move fit
      // into the next 60 frames.
      scene_->addChild(node);
      stepFrames(60);
      EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << "they resume when it is added again";
      EXPECT_EQ(node->getPositionX(), 60.0f);
    }
  }
}

TEST_F(ActionTest, CompositeStoppedOrRemovedByItsChildStopsAtOnce) {
  enum class How { StopAll, StopTheAction, StopByTag, RemoveNode };
  struct Case {
    const char* name;
    // Builds the composite; `halt` stops it, `count` must not run afterwards.
    std::function<Action*(std::function<void()> halt, std::function<void()> count)> make;
    int expectedCount;
  };
  auto call = [](std::function<void()> f) { return CallFunc::create(std::move(f)); };
  const Case cases[] = {
      {"sequence", [&](auto halt, auto count) { return Sequence::create(call(halt), call(count)); },
       0},
      {"spawn", [&](auto halt, auto count) { return Spawn::create(call(halt), call(count)); }, 0},
      {"nested",
       [&](auto halt, auto count) {
         return Sequence::create(
             Spawn::create(Sequence::create(DelayTime::create(0.1f), call(halt)),
                           Sequence::create(DelayTime::create(0.2f), call(count))),
             call(count));
       },
       0},
      {"repeat, halted in the second loop",
       [&](auto halt, auto count) {
         // The callback is copied into the action and outlives this function, so the loop counter
         // is shared through a pointer instead of being a local variable. The counting child comes
         // before the halting one, so halting in the second loop still leaves a count of 2.
         auto loops = std::make_shared<int>(0);
         return Repeat::create(Sequence::create(DelayTime::create(0.1f), call(count), call([=] {
                                                  if (++*loops == 2) halt();
                                                })),
                               5);
       },
       2},
      {"repeat forever, halted in the third loop",
       [&](auto halt, auto count) {
         auto loops = std::make_shared<int>(0);
         return RepeatForever::create(
             Sequence::create(DelayTime::create(0.1f), call(count), call([=] {
                                if (++*loops == 3) halt();
                              })));
       },
       3},
      {"speed over a sequence",
       [&](auto halt, auto count) {
         return Speed::create(Sequence::create(call(halt), call(count)), 2.0f);
       },
       0},
  };
  for (const Case& c : cases) {
    for (How how : {How::StopAll, How::StopTheAction, How::StopByTag, How::RemoveNode}) {
      SCOPED_TRACE(::testing::Message() << c.name << ", way " << static_cast<int>(how));
      int count = 0;
      Node* node = addNode();
      WeakRef<Node> weak(node);
      Action* running = nullptr;
      // Captures the action pointer by reference because the composite is built from this
      // callback: the pointer is null now and is filled in before the first step.
      auto halt = [&] {
        switch (how) {
          case How::StopAll:
            node->stopAllActions();
            break;
          case How::StopTheAction:
            node->stopAction(running);
            break;
          case How::StopByTag:
            node->stopActionByTag(7);
            break;
          case How::RemoveNode:
            node->removeFromParent();
            break;
        }
      };
      running = c.make(halt, [&] { ++count; });
      running->setTag(7);
      node->runAction(running);
      // Drops the references held by the pool, so a stop from inside a callback may release the
      // composite while it is still in the middle of its step.
      pool_.drain();
      // With 10 s in one step, all children and loops are due at once. The nested case has its
      // callbacks at 0.1 s and 0.2 s, and the repeats could run on through further loops, so the
      // composite has to notice the stop between children and not just at the next frame.
      ActionManager::shared().update(10.0f);  // one step over everything
      EXPECT_EQ(count, c.expectedCount);
      if (how == How::RemoveNode) {
        EXPECT_EQ(weak.get(), nullptr);
      } else {
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
      }
      // Further frames show that nothing of the stopped composite comes back to life.
      stepFrames(30);
      EXPECT_EQ(count, c.expectedCount);
    }
  }
}

TEST_F(ActionTest, StoppingASequenceStopsOnlyTheChildThatRuns) {
  Log log;
  Node* node = addNode();
  node->runAction(Sequence::create(Probe::create(0.2f, "A", &log), Probe::create(0.5f, "B", &log),
                                   Probe::create(0.5f, "C", &log)));
  // 20 frames are a little over 0.33 s: A ended at 0.2 s and B is partly done. A must not be
  // stopped a second time, B is stopped without reaching its end, and C, which was not started,
  // must not be stopped at all.
  stepFrames(20);
  node->stopAllActions();
  EXPECT_EQ(countOf(log, "A:stop"), 1u);
  EXPECT_EQ(countOf(log, "B:start"), 1u);
  EXPECT_EQ(countOf(log, "B:stop"), 1u);
  EXPECT_EQ(countOf(log, "B:end"), 0u);
  EXPECT_EQ(countOf(log, "C:start"), 0u);
  EXPECT_EQ(countOf(log, "C:stop"), 0u);
}

TEST_F(ActionTest, ActionsAreFoundAndStoppedByTag) {
  Log log;
  Node* node = addNode();
  Probe* first = Probe::create(1.0f, "first", &log);
  Probe* second = Probe::create(1.0f, "second", &log);
  Probe* other = Probe::create(1.0f, "other", &log);
  first->setTag(1);
  second->setTag(1);
  other->setTag(2);
  node->runAction(first);
  node->runAction(second);
  node->runAction(other);
  EXPECT_EQ(node->getActionByTag(1), first);
  EXPECT_EQ(node->getActionByTag(2), other);
  EXPECT_EQ(node->getActionByTag(3), nullptr);
  // Two actions carry this tag. The one that was started first is stopped, and the next lookup
  // finds the second.
  node->stopActionByTag(1);
  EXPECT_EQ(log.back(), "first:stop");
  EXPECT_EQ(node->getActionByTag(1), second);
  EXPECT_EQ(node->getNumberOfRunningActions(), 2u);

  Probe* third = Probe::create(1.0f, "third", &log);
  third->setTag(1);
  node->runAction(third);
  // Unlike the call above, this takes both remaining actions with the tag and leaves the one
  // tagged 2 alone.
  node->stopAllActionsByTag(1);
  EXPECT_EQ(node->getActionByTag(1), nullptr);
  EXPECT_EQ(countOf(log, "second:stop"), 1u);
  EXPECT_EQ(countOf(log, "third:stop"), 1u);
  EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
  EXPECT_EQ(countOf(log, "other:stop"), 0u);

  // Stopping by tag from inside another action's callback, while the manager steps.
  auto* stopper = Sequence::create(DelayTime::create(0.1f),
                                   CallFunc::create([node] { node->stopActionByTag(2); }));
  node->runAction(stopper);
  // The callback fires in the sixth frame, which also ends its own sequence. With the other action
  // stopped as well, nothing is left running.
  stepFrames(6);
  EXPECT_EQ(countOf(log, "other:stop"), 1u);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RemovingAParentStopsTheActionsOfItsSubtree) {
  Node* parent = addNode();
  Node* child = Node::create();
  parent->addChild(child);
  WeakRef<Node> weakParent(parent), weakChild(child);
  int calls = 0;
  child->runAction(RepeatForever::create(
      Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++calls; }))));
  // The child's callback comes at 0.1 s and 0.2 s. The parent goes at 0.25 s, before the third at
  // 0.3 s, hence the two calls expected. The child's actions are its own, so they end only if the
  // removal reaches down the subtree.
  parent->runAction(Sequence::create(DelayTime::create(0.25f), RemoveSelf::create()));
  pool_.drain();
  stepFrames(30);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(weakParent.get(), nullptr);
  EXPECT_EQ(weakChild.get(), nullptr);
  EXPECT_EQ(ActionManager::shared().getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, CallbackMayStartNewActionsOnItsOwnNode) {
  int calls = 0;
  Node* node = addNode();
  // Declared before it is assigned so that the callback can refer to itself. It is captured by
  // reference and has to outlive the actions that call it, which it does because the last of them
  // ends within the 60 frames below.
  std::function<void()> again;
  again = [&] {
    if (++calls < 3)
      node->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create(again)));
  };
  node->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create(again)));
  // The calls come at about 0.1 s, 0.2 s and 0.3 s. The third starts nothing new, so the node ends
  // up with no actions.
  stepFrames(60);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

}  // namespace
}  // namespace engine
