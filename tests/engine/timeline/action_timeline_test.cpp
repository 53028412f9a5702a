// The action that plays timelines: speed, ends and loops, named ranges, frame events (also
// when their callbacks stop or restart the action), binding by tag, sequences and copies.
#include "engine/timeline/action_timeline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/actions/instant_actions.h"
#include "engine/actions/sequence.h"
#include "engine/base/weak_ref.h"
#include "engine/timeline/event_frame.h"
#include "tests/engine/timeline/timeline_test_support.h"

namespace engine::timeline {
namespace {

using engine::testing::kFrame;

// Plays ActionTimeline on small node trees, stepping time by frames or seconds, and checks where
// the moved node ends up, which events fire and which nodes the tracks bind to. Most tests call
// runMove, which builds the nodes and runs the action on the root, then choose a range with
// gotoFrameAndPlay or play, then step. The moved node gains 10 units of x per timeline frame, so
// its position doubles as a reading of the playhead: 300 means frame 30. A small subclass with its
// own binding rules covers the hooks that choose nodes.
class ActionTimelineTest : public testing::TimelineTest {
 protected:
  // A root running `action` over one child of tag 1 that the action moves from x = 0 at
  // frame 0 to x = 600 at frame 60.
  void runMove(ActionTimeline* action) {
    // The root gets no valid tag, so the track of tag 1 can only find the child.
    root_ = addNode(Node::kInvalidTag);
    mover_ = addNode(1, root_);
    action->addTimeline(track(1, {positionKey(0, {0, 0}), positionKey(60, {600, 0})}));
    root_->runAction(action);
  }

  static EventFrame* eventKey(int frame, const std::string& name) {
    EventFrame* key = EventFrame::create();
    key->setFrameIndex(frame);
    key->setEvent(name);
    return key;
  }

  // Plain pointers that do not keep the nodes alive. A test whose nodes may be destroyed must
  // clear them before stepping on.
  Node* root_ = nullptr;
  Node* mover_ = nullptr;
};

TEST_F(ActionTimelineTest, PlaysSixtyFramesPerSecondTimesTheSpeed) {
  for (float speed : {1.0f, 2.0f, 0.5f}) {
    SCOPED_TRACE("speed " + std::to_string(speed));
    ActionTimeline* action = timelineOf(60, {});
    action->setTimeSpeed(speed);
    runMove(action);
    action->gotoFrameAndPlay(0, false);
    // 60 frames at 60 frames per second last one second at speed 1, so the duration is the inverse
    // of the speed.
    EXPECT_FLOAT_EQ(action->getDuration(), 1.0f / speed);
    stepFrames(16);  // whole frames at every speed
    // 16 steps are 16, 32 and 8 timeline frames at the three speeds, giving x of 160, 320 and 80.
    EXPECT_NEAR(mover_->getPositionX(), 160.0f * speed, 0.5f);
    root_->stopAllActions();
  }
}

TEST_F(ActionTimelineTest, SpeedZeroHoldsTheHeadWithoutDividingByZero) {
  ActionTimeline* action = timelineOf(60, {});
  runMove(action);
  // The arguments are the start, the end and the frame to begin at, so the head stands at 30 and x
  // at 300 before time passes.
  action->gotoFrameAndPlay(0, 60, 30, false);
  action->setTimeSpeed(0.0f);
  stepFrames(30);
  EXPECT_EQ(action->getCurrentFrame(), 30);
  EXPECT_FLOAT_EQ(mover_->getPositionX(), 300.0f);
  // A duration taken by dividing by the speed would be infinite here; zero is reported instead,
  // and likewise for secondsForFrames.
  EXPECT_EQ(action->getDuration(), 0.0f);
  EXPECT_EQ(action->secondsForFrames(60), 0.0f);
  // Speeds that are not speeds hold it too, with a line in the log.
  for (float bad : {-1.0f, std::nanf(""), INFINITY}) {
    // Negative, NaN and infinite speeds are all stored as 0, so later arithmetic never meets them.
    action->setTimeSpeed(bad);
    EXPECT_EQ(action->getTimeSpeed(), 0.0f);
  }
  EXPECT_TRUE(logContains("holds still"));
  stepFrames(5);
  EXPECT_FLOAT_EQ(mover_->getPositionX(), 300.0f);
  // The action was held, not stopped, so a valid speed is enough to go on: 10 frames from frame 30
  // reach frame 40, x = 400.
  action->setTimeSpeed(1.0f);
  stepFrames(10);
  EXPECT_NEAR(mover_->getPositionX(), 400.0f, 0.5f);
}

TEST_F(ActionTimelineTest, OnceStopsOnTheEndFrameAndALoopStartsOver) {
  for (bool loop : {false, true}) {
    SCOPED_TRACE(loop ? "loop" : "once");
    ActionTimeline* action = timelineOf(60, {});
    int lastFrames = 0;
    action->setLastFrameCallFunc([&lastFrames] { ++lastFrames; });
    runMove(action);
    action->gotoFrameAndPlay(0, loop);
    // This is asked while the single pass still has frames to play, so it answers true now and
    // false once the end is reached.
    EXPECT_EQ(action->endsByItself(), !loop) << "a loop never comes to rest";
    // 135 frames make two whole passes of 60 and 15 frames of a third. The loop therefore reports
    // two last frames and stands at x = 150, while the single pass stays at frame 60.
    stepFrames(135);  // 2.25 seconds
    EXPECT_FALSE(action->endsByItself()) << "at its end frame a single pass has nothing left";
    if (loop) {
      EXPECT_EQ(lastFrames, 2);
      EXPECT_TRUE(action->isPlaying());
      EXPECT_NEAR(mover_->getPositionX(), 150.0f, 0.5f);  // a quarter into the third pass
    } else {
      EXPECT_EQ(lastFrames, 1);
      EXPECT_FALSE(action->isPlaying());
      EXPECT_TRUE(action->hasReachedEnd());
      EXPECT_EQ(action->getCurrentFrame(), 60);
      EXPECT_FLOAT_EQ(mover_->getPositionX(), 600.0f);
    }
    // Never done by itself: it stays on its node to be played again.
    EXPECT_EQ(root_->getNumberOfRunningActions(), 1u);
    // Stops the action before lastFrames, which its callback holds by reference, goes out of
    // scope.
    root_->stopAllActions();
  }
}

TEST_F(ActionTimelineTest, OneLongStepPassesEveryKeyToTheEnd) {
  ActionTimeline* action = timelineOf(60, {});
  std::vector<std::string> events;
  // The cast relies on the callback being handed event keys only, though the action also has a
  // position track.
  action->setFrameEventCallFunc(
      [&events](Frame* f) { events.push_back(static_cast<EventFrame*>(f)->getEvent()); });
  runMove(action);
  // Added after the action started running, and still bound and played.
  action->addTimeline(track(1, {eventKey(5, "a"), eventKey(30, "b"), eventKey(60, "c")}));
  action->gotoFrameAndPlay(0, false);
  // Five seconds are 300 frames, far past the end at 60. The keys must still fire once each, in
  // frame order, and the head must stop on the end frame.
  step(5.0f);
  EXPECT_EQ(events, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_FLOAT_EQ(mover_->getPositionX(), 600.0f);
}

TEST_F(ActionTimelineTest, NamedRangesPlayOnlyTheirFrames) {
  ActionTimeline* action = timelineOf(60, {});
  action->addAnimationInfo({"walk", 30, 45});
  action->addAnimationInfo({"run", 0, 10});
  action->addAnimationInfo({"walk", 30, 60});  // replaces the first
  runMove(action);
  ASSERT_TRUE(action->isAnimationInfoExists("walk"));
  // Three calls leave two ranges, because names are unique.
  EXPECT_EQ(action->getAnimationInfos().size(), 2u);
  ASSERT_TRUE(action->play("walk", false));
  // No step has run yet: play itself puts the nodes at the range's first frame, 30.
  EXPECT_FLOAT_EQ(mover_->getPositionX(), 300.0f);
  // The replaced range has 60 - 30 = 30 frames, half a second. The old end of 45 would give a
  // quarter.
  EXPECT_FLOAT_EQ(action->getDuration(), 0.5f);
  stepSeconds(1.0);
  EXPECT_FLOAT_EQ(mover_->getPositionX(), 600.0f);
  EXPECT_EQ(action->getStartFrame(), 30);

  EXPECT_FALSE(action->play("jump", true));
  EXPECT_TRUE(logContains("no animation named \"jump\""));
  action->removeAnimationInfo("run");
  EXPECT_EQ(action->getAnimationInfo("run"), nullptr);
}

TEST_F(ActionTimelineTest, FrameEventsFireWhenPlayedNotWhenSought) {
  ActionTimeline* action = timelineOf(60, {});
  std::vector<std::string> events;
  action->setFrameEventCallFunc(
      [&events](Frame* f) { events.push_back(static_cast<EventFrame*>(f)->getEvent()); });
  runMove(action);
  action->addTimeline(track(1, {eventKey(0, "start"), eventKey(10, "ten"), eventKey(40, "forty")}));

  // Seeking lands exactly on the key at frame 10 and also passes the one at 0, yet neither fires.
  action->gotoFrameAndPause(10);
  EXPECT_TRUE(events.empty());

  action->gotoFrameAndPlay(0, true);
  // Two seconds are 120 frames, two whole passes. The head is then back at frame 0 for a third,
  // which fires "start" once more and makes seven events.
  stepSeconds(2.0);
  EXPECT_EQ(events,
            (std::vector<std::string>{"start", "ten", "forty", "start", "ten", "forty", "start"}));

  // A range after a key never fires it.
  events.clear();
  // The keys at 0 and 10 lie before the range, so only the one at 40 is left to fire.
  action->gotoFrameAndPlay(20, 60, false);
  stepSeconds(1.0);
  EXPECT_EQ(events, std::vector<std::string>{"forty"});
}

TEST_F(ActionTimelineTest, AFrameEventMayStopRestartOrDropTheAction) {
  struct Case {
    const char* name;
    // Runs in the callback of the event at frame 10.
    std::function<void(ActionTimeline*, Node* root)> onEvent;
  };
  const Case cases[] = {
      {"stop the node's actions", [](ActionTimeline*, Node* root) { root->stopAllActions(); }},
      {"stop by tag", [](ActionTimeline*, Node* root) { root->stopAllActionsByTag(7); }},
      {"remove the node", [](ActionTimeline*, Node* root) { root->removeFromParent(); }},
      {"restart", [](ActionTimeline* a, Node*) { a->gotoFrameAndPlay(30, 60, false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The reference held here keeps the action alive after its node lets it go, so its state can
    // still be read below.
    RefPtr<ActionTimeline> action(timelineOf(60, {}));
    action->setTag(7);
    std::vector<std::string> events;
    int calls = 0;
    Node* runner = nullptr;
    // Captures by reference, because runner is filled in only once runMove has made the root. The
    // count lets the first "ten" alone trigger the case.
    action->setFrameEventCallFunc([&](Frame* f) {
      events.push_back(static_cast<EventFrame*>(f)->getEvent());
      if (events.back() == "ten" && calls++ == 0) c.onEvent(action.get(), runner);
    });
    runMove(action.get());
    runner = root_;
    action->addTimeline(
        track(1, {eventKey(10, "ten"), eventKey(11, "eleven"), eventKey(50, "late")}));
    // Some cases may destroy the root, so a weak reference is used to ask later whether it still
    // exists.
    WeakRef<Node> root(root_);
    action->gotoFrameAndPlay(0, false);
    root_ = nullptr;
    mover_ = nullptr;
    // The head goes from 0 to 12 at once, so the callback at 10 runs while the key at 11 is still
    // due. After the restart at 30 that key must be dropped, and only "late" at 50 follows on the
    // way to 60.
    step(12 * kFrame);  // one step passes frames 10 and 11
    stepSeconds(1.0);
    if (std::string(c.name) == "restart") {
      EXPECT_EQ(events, (std::vector<std::string>{"ten", "late"}));
      EXPECT_TRUE(action->hasReachedEnd());
    } else {
      // Nothing after the stop: not the key passed in the same step, not the later one.
      EXPECT_EQ(events, std::vector<std::string>{"ten"});
      EXPECT_EQ(action->getTarget(), nullptr);
      // A stopped action must let go of its nodes in every track, since they may be destroyed
      // before it is.
      for (const auto& t : action->getTimelines())
        EXPECT_EQ(t->getNode(), nullptr);
    }
    // Where the root outlived the case it is taken out of the scene, so the next case starts
    // without it.
    if (root) root->removeFromParent();
  }
}

TEST_F(ActionTimelineTest, TracksBindToTheFirstDescendantWithTheirTag) {
  Node* root = addNode(Node::kInvalidTag);
  Node* first = addNode(1, root);
  Node* inner = addNode(2, first);
  Node* second = addNode(1, root);
  addNode(Node::kInvalidTag, root);
  Timeline* t1 = track(1, {positionKey(0, {1, 1})});
  Timeline* t2 = track(2, {positionKey(0, {2, 2})});
  Timeline* t3 = track(3, {positionKey(0, {3, 3})});
  Timeline* untagged = track(Node::kInvalidTag, {positionKey(0, {4, 4})});
  ActionTimeline* action = timelineOf(10, {t1, t2, t3, untagged});
  root->runAction(action);
  // Two nodes carry tag 1 and the earlier one wins. The track of tag 2 is found one level deeper,
  // inside it.
  EXPECT_EQ(t1->getNode(), first);
  EXPECT_EQ(t2->getNode(), inner);
  EXPECT_EQ(t3->getNode(), nullptr);
  // A track with the invalid tag matches nothing, although the root and its last child carry that
  // same tag.
  EXPECT_EQ(untagged->getNode(), nullptr);
  // Running the action applies the first key at once, with no step in between.
  EXPECT_EQ(first->getPosition(), (Vec2{1, 1}));
  EXPECT_EQ(second->getPosition(), (Vec2{0, 0}));
  EXPECT_EQ(root->getPosition(), (Vec2{0, 0}));  // the runner itself is not a track's node
}

// Binding rules of a subclass: only even tags, and nothing inside nodes named "nested".
class EvenTimeline : public ActionTimeline {
 public:
  static EvenTimeline* create() {
    auto* t = new EvenTimeline();
    // The autorelease pool owns the new object, so a caller that wants to keep it must retain it
    // or run it on a node.
    t->autorelease();
    return t;
  }

 protected:
  std::optional<int> actionTagOf(Node* node) const override {
    // An empty optional means the node takes no track. Comparing with 0 also catches odd negative
    // tags, whose remainder is -1 in C++.
    if (node->getTag() % 2 != 0) return std::nullopt;
    return node->getTag();
  }
  bool shouldBindInside(Node* node) const override { return node->getName() != "nested"; }
};

TEST_F(ActionTimelineTest, SubclassesChooseWhichNodesTakeTracks) {
  Node* root = addNode(Node::kInvalidTag);
  Node* odd = addNode(3, root);
  Node* nested = addNode(4, root);
  nested->setName("nested");
  // Its tag is even, so only the name of its parent keeps the track of tag 6 from binding here.
  Node* hidden = addNode(6, nested);
  EvenTimeline* action = EvenTimeline::create();
  Timeline* t3 = track(3, {positionKey(0, {1, 1})});
  Timeline* t4 = track(4, {positionKey(0, {1, 1})});
  Timeline* t6 = track(6, {positionKey(0, {1, 1})});
  action->addTimeline(t3);
  action->addTimeline(t4);
  action->addTimeline(t6);
  root->runAction(action);
  EXPECT_EQ(t3->getNode(), nullptr);
  EXPECT_EQ(t4->getNode(), nested);  // the nested node itself takes tracks
  EXPECT_EQ(t6->getNode(), nullptr);
  EXPECT_EQ(odd->getPosition(), (Vec2{0, 0}));
  EXPECT_EQ(hidden->getPosition(), (Vec2{0, 0}));
}

TEST_F(ActionTimelineTest, InASequenceTheNextActionStartsAtTheLastFrame) {
  ActionTimeline* action = timelineOf(60, {});
  root_ = addNode(Node::kInvalidTag);
  mover_ = addNode(1, root_);
  action->addTimeline(track(1, {positionKey(0, {0, 0}), positionKey(60, {600, 0})}));
  // The range is chosen before the sequence is made, so the action's length is already 30 frames,
  // half a second, when it becomes a part of it.
  action->gotoFrameAndPlay(0, 30, false);  // half a second
  bool called = false;
  float xWhenCalled = -1.0f;
  root_->runAction(Sequence::create(action, CallFunc::create([&] {
                                      called = true;
                                      xWhenCalled = mover_->getPositionX();
                                    })));
  stepFrames(27);
  EXPECT_FALSE(called);
  EXPECT_NEAR(mover_->getPositionX(), 270.0f, 0.5f);
  // 27 + 4 = 31 frames, just past the 30 the range lasts.
  stepFrames(4);
  EXPECT_TRUE(called);
  // The callback sees exactly frame 30: the head is brought to the end before the next action
  // starts, neither short of it nor beyond.
  EXPECT_FLOAT_EQ(xWhenCalled, 300.0f);
}

TEST_F(ActionTimelineTest, ACopyHasItsOwnTracksRangesAndTiming) {
  ActionTimeline* original = timelineOf(60, {});
  original->setTimeSpeed(2.0f);
  original->addAnimationInfo({"walk", 0, 30});
  // The original is stopped before any step and its event key is added after it was run, so this
  // would fail the test if the copy carried the callback and played the key at frame 0.
  original->setFrameEventCallFunc([](Frame*) { FAIL() << "callbacks are not copied"; });
  runMove(original);
  original->addTimeline(track(1, {eventKey(0, "start")}));
  // Cloned while the original is running and bound; the copy must still start without nodes, as
  // checked below.
  RefPtr<ActionTimeline> copy(original->clone());
  root_->stopAllActions();

  ASSERT_EQ(copy->getTimelines().size(), 2u);
  EXPECT_EQ(copy->getDurationInFrames(), 60);
  EXPECT_FLOAT_EQ(copy->getTimeSpeed(), 2.0f);
  ASSERT_NE(copy->getAnimationInfo("walk"), nullptr);
  EXPECT_EQ(copy->getAnimationInfo("walk")->endIndex, 30);
  EXPECT_EQ(copy->getTimelines()[0]->getNode(), nullptr);
  // The keys must be different objects, not shared pointers to the same ones.
  EXPECT_NE(copy->getTimelines()[0]->getFrames()[0].get(),
            original->getTimelines()[0]->getFrames()[0].get());
  // Changing the original's key leaves the copy alone.
  static_cast<PositionFrame*>(original->getTimelines()[0]->getFrames()[1].get())
      ->setPosition({1000, 0});
  Node* other = addNode(Node::kInvalidTag);
  Node* otherMover = addNode(1, other);
  // The copy binds anew, to the child of tag 1 under this other root.
  other->runAction(copy.get());
  copy->play("walk", false);
  stepSeconds(1.0);
  // The walk ends at frame 30, half way to the key at 60. A key shared with the original, now at
  // 1000, would give 500 here.
  EXPECT_FLOAT_EQ(otherMover->getPositionX(), 300.0f);
}

}  // namespace
}  // namespace engine::timeline
