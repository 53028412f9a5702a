// The ZRBase touch state machine through the real dispatcher: clicks, double clicks, drags with
// the 15-unit threshold, axis locks and clamping, one claimed touch at a time, refusals,
// cancels, ends asked for by game code, and hooks that remove their own node.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/layer.h"
#include "framework/zr_base.h"
#include "framework/zr_layer.h"
#include "framework/zr_sprite.h"
#include "tests/framework/framework_fixture.h"

namespace framework_testing {
namespace {

using engine::Node;
using engine::Vec2;

using ZRBaseClick = FrameworkTest;

// The predicate is asked when the finger goes down. On release the press effect goes first, then
// the click, then the end hook, so a click handler sees the node in its normal look.
TEST_F(ZRBaseClick, PressAndReleaseRunsTheHooksInOrderWithTheEffectOffBeforeTheClick) {
  ZRSprite* box = addBox({300, 300});
  box->setOnTouchAble([this, box](Node*, ZRTouchEvent* e) {
    calls_.push_back("touchAble");
    EXPECT_EQ(e->base, box);
    return true;
  });
  box->setOnClick([this](Node* node, ZRTouchEvent*) {
    calls_.push_back("click");
    EXPECT_EQ(node->getColor(), engine::Color3B::white());
    EXPECT_EQ(node->getOpacity(), 255);
  });
  box->setOnTouchEnded([this](Node*, ZRTouchEvent*) { calls_.push_back("ended"); });

  touchBegan(0, {310, 290});
  EXPECT_EQ(box->getColor(), (engine::Color3B{166, 166, 166})) << "press effect on";
  EXPECT_EQ(box->getOpacity(), 200);
  // Holds the id of the touch that a node has claimed; -1 means that no touch is claimed.
  EXPECT_EQ(ZRBase::globalMovingTouchId, 0);
  touchEnded(0, {310, 290});
  EXPECT_EQ(joinedCalls(), "touchAble,click,ended");
  EXPECT_EQ(ZRBase::globalMovingTouchId, -1);
  EXPECT_FALSE(box->isTouchActive());
}

// A click becomes a double click when a double callback is set and at most 250 ms have passed
// since the click before it.
TEST_F(ZRBaseClick, DoubleClickNeedsItsCallbackAndTheGapWithinTheSpeed) {
  struct Case {
    const char* name;
    bool doubleCallback;
    std::vector<int64_t> gapsMs;  // between releases
    const char* expected;
  };
  // The limit itself still counts: 250 is double and 251 is not. In the last case the second
  // click, though double, serves as the earlier click for the third, so three taps 100 ms apart
  // give click, dbl, dbl.
  const Case cases[] = {
      {"quick pair", true, {200}, "click,dbl"},
      {"at the limit", true, {250}, "click,dbl"},
      {"just too slow", true, {251}, "click,click"},
      {"no double callback", false, {100}, "click,click"},
      {"third quick click is again double", true, {100, 100}, "click,dbl,dbl"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls_.clear();
    clock().advanceMilliseconds(10000);  // far from any earlier click
    ZRSprite* box = addBox({600, 400});
    recordClicks(box, c.doubleCallback);
    tap({600, 400});
    for (int64_t gap : c.gapsMs) {
      clock().advanceMilliseconds(gap);
      tap({600, 400});
    }
    EXPECT_EQ(joinedCalls(), c.expected);
    // The next case puts its own box on the same spot, so this one must not be there to take the
    // taps.
    box->removeFromParent();
  }
}

// A node refuses touches when it is disabled or when it cannot be seen, unless it is told to
// accept them while invisible.
TEST_F(ZRBaseClick, DisabledOrInvisibleNodesRefuseTouches) {
  engine::Layer* parent = engine::Layer::create();
  scene_->addChild(parent);
  ZRSprite* box = addBox({300, 300}, {100, 100}, parent);
  recordClicks(box);

  box->setEnabled(false);
  tap({300, 300});
  box->setEnabled(true);
  // The box's own visible flag stays true; hiding its parent is enough for the refusal.
  parent->setVisible(false);
  tap({300, 300});
  EXPECT_EQ(joinedCalls(), "");
  box->setInvisibleTouchAble(true);
  tap({300, 300});
  EXPECT_EQ(joinedCalls(), "click");
}

// The touch listener has to be registered again when the node returns to a scene, without the game
// setting its hooks a second time.
TEST_F(ZRBaseClick, ListenersComeBackWhenANodeIsCleanedUpAndAddedAgain) {
  // The reference keeps the box alive while it has no parent.
  engine::RefPtr<ZRSprite> box = addBox({300, 300});
  recordClicks(box.get());
  box->removeFromParent();  // with clean-up: the dispatcher drops the node's listeners
  scene_->addChild(box.get());
  tap({300, 300});
  EXPECT_EQ(joinedCalls(), "click");
}

// A selected node wears the press look permanently. Pressing and releasing it must lead back to
// that look and not to the plain one.
TEST_F(ZRBaseClick, SelectedNodeKeepsItsEffectAndReportsSelection) {
  ZRSprite* box = addBox({300, 300});
  std::vector<bool> selections;
  box->setOnSelected([&](Node*, bool selected) { selections.push_back(selected); });
  box->setIsSelected(true);
  EXPECT_EQ(box->getOpacity(), 200);
  recordClicks(box);
  tap({300, 300});
  EXPECT_EQ(box->getOpacity(), 200) << "the release restores the selected look";
  box->setIsSelected(false);
  EXPECT_EQ(box->getOpacity(), 255);
  // Exactly two entries: the tap in between neither selected nor deselected the node.
  EXPECT_EQ(selections, (std::vector<bool>{true, false}));
}

using ZRBaseDrag = FrameworkTest;

// From 15 units on a drag is no longer a click. A movable node reports the end of its move
// instead, whereas a node that is not movable reports nothing.
TEST_F(ZRBaseDrag, TheFifteenUnitThresholdDecidesBetweenClickAndMoveEnded) {
  struct Case {
    const char* name;
    bool clickable;
    bool movable;
    Vec2 offset;
    const char* expected;
  };
  // Each axis is measured by itself: {14, 14} is nearly 20 units long but still clicks, since
  // neither axis reaches 15. A node without a click hook has nothing to tell apart, so even 5
  // units end as a move.
  const Case cases[] = {
      {"click-only, 14 across", true, false, {14, 0}, "click"},
      {"click-only, 15 across", true, false, {15, 0}, ""},
      {"click-only, 15 down", true, false, {0, -15}, ""},
      {"both, short drag", true, true, {14, 14}, "click"},
      {"both, long drag", true, true, {40, 0}, "moveEnded"},
      {"move-only, short drag", false, true, {5, 0}, "moveEnded"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls_.clear();
    ZRSprite* box = addBox({600, 400});
    if (c.clickable) recordClicks(box);
    // Setting a move hook is enough to make the box movable; setMoveAble is not called here.
    if (c.movable) {
      box->setOnMoveEnded([this](Node*, ZRTouchEvent*) { calls_.push_back("moveEnded"); });
    }
    clock().advanceMilliseconds(1000);
    drag({600, 400}, Vec2{600, 400} + c.offset, 3);
    EXPECT_EQ(joinedCalls(), c.expected);
    box->removeFromParent();
  }
}

// The effect tells the player whether letting go would click. At 10 units it is still on; at 20 it
// goes off during the move, without waiting for the release.
TEST_F(ZRBaseDrag, SlidingOffAClickOnlyNodeDropsTheEffectAtOnce) {
  ZRSprite* box = addBox({300, 300});
  recordClicks(box);
  touchBegan(0, {300, 300});
  touchMoved(0, {310, 300});
  EXPECT_EQ(box->getOpacity(), 200);
  touchMoved(0, {320, 300});
  EXPECT_EQ(box->getOpacity(), 255);
  EXPECT_EQ(box->getColor(), engine::Color3B::white());
  touchEnded(0, {320, 300});
  EXPECT_EQ(joinedCalls(), "");
}

// The rectangle limits the node's position, not its edges. It spans x from 100 to 300, and its
// height of 0 pins y to 100.
TEST_F(ZRBaseDrag, DraggingMovesTheNodeClampedIntoItsRectangle) {
  ZRSprite* box = addBox({200, 100});
  box->setMoveAble(true);
  box->setMoveAbleRect({100, 100, 200, 0});
  touchBegan(0, {200, 100});
  touchMoved(0, {260, 180});
  EXPECT_EQ(box->getPosition(), (Vec2{260, 100})) << "y is held at 100";
  touchMoved(0, {500, 50});
  // The finger goes from 260 to 500, so the node would reach 260 + 240 = 500 and is held at 300.
  // The next move of -1000 would take it to -700 and is held at 100.
  EXPECT_EQ(box->getPosition(), (Vec2{300, 100}));
  touchMoved(0, {-500, 50});
  EXPECT_EQ(box->getPosition(), (Vec2{100, 100}));
  touchEnded(0, {-500, 50});
}

// With vertical movement off, a drag of (60, 90) adds only the 60 to x.
TEST_F(ZRBaseDrag, AxisLocksKeepTheOtherCoordinate) {
  ZRSprite* box = addBox({200, 200});
  box->setMoveAble(true);
  box->setVerticalMove(false);
  drag({200, 200}, {260, 290}, 4);
  EXPECT_EQ(box->getPosition(), (Vec2{260, 200}));
}

// An absolute move computes the place from where the drag began, and a relative one from where the
// node is now. The difference shows when game code moves the node in mid-drag.
TEST_F(ZRBaseDrag, AbsoluteMoveFollowsTheTotalOffsetAndOverridesGameRepositioning) {
  ZRSprite* box = addBox({200, 200});
  box->setMoveAble(true);
  box->setRelativeMove(false);
  touchBegan(0, {200, 200});
  touchMoved(0, {230, 210});
  EXPECT_EQ(box->getPosition(), (Vec2{230, 210}));
  box->setPosition(500, 500);  // game code moves it during the drag
  touchMoved(0, {240, 220});
  // The start (200, 200) plus the total offset (40, 20); the position (500, 500) set in between
  // leaves no trace.
  EXPECT_EQ(box->getPosition(), (Vec2{240, 220}));
  touchEnded(0, {240, 220});

  // Relative moves add each increment to wherever the node is.
  box->setRelativeMove(true);
  touchBegan(0, {240, 220});
  touchMoved(0, {250, 220});
  box->setPosition(500, 500);
  touchMoved(0, {260, 220});
  // Here the last step of (10, 0) is added to (500, 500), so the game's position is kept.
  EXPECT_EQ(box->getPosition(), (Vec2{510, 500}));
  touchEnded(0, {260, 220});
}

// The hook runs before the node moves. Returning false skips this one move together with its
// moving hook, and writing to the event's location puts the node there instead.
TEST_F(ZRBaseDrag, WillMoveToCanRefuseOneMoveOrChangeTheTarget) {
  ZRSprite* box = addBox({200, 200});
  int moving = 0;
  int call = 0;
  box->setOnMoving([&](Node*, ZRTouchEvent*) { ++moving; });
  box->setOnWillMoveTo([&](Node*, ZRTouchEvent* e) {
    ++call;
    if (call == 1) return false;
    if (call == 2) e->location = {50, 60};
    return true;
  });
  touchBegan(0, {200, 200});
  touchMoved(0, {220, 200});
  EXPECT_EQ(box->getPosition(), (Vec2{200, 200}));
  EXPECT_EQ(moving, 0);
  touchMoved(0, {240, 200});
  EXPECT_EQ(box->getPosition(), (Vec2{50, 60}));
  EXPECT_EQ(moving, 1);
  touchMoved(0, {250, 200});
  // The node stands at (50, 60), where the hook put it, and the finger's step of (10, 0) is added
  // to that. The 20 units refused in the first move are not made up.
  EXPECT_EQ(box->getPosition(), (Vec2{60, 60})) << "relative to where the node is";
  touchEnded(0, {250, 200});
}

// Offsets count from the press, deltas from the previous move, maxima hold the largest distance
// reached on each axis, and the turn offset counts from the point where the finger reversed.
TEST_F(ZRBaseDrag, EventOffsetsMaximaAndTurnPoint) {
  ZRSprite* box = addBox({400, 400});
  std::vector<ZRTouchEvent> events;
  // Copies the event at each move, so that later moves cannot change the values being checked.
  box->setOnMoving([&](Node*, ZRTouchEvent* e) { events.push_back(*e); });
  touchBegan(0, {400, 400});
  clock().advanceMilliseconds(40);
  touchMoved(0, {450, 390});  // right
  touchMoved(0, {500, 420});  // right
  touchMoved(0, {470, 420});  // back left: turned at (500, 420)
  touchMoved(0, {440, 420});
  touchEnded(0, {440, 420});
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].worldOffset, (Vec2{50, -10}));
  EXPECT_EQ(events[0].elapsed, 40);
  EXPECT_EQ(events[1].worldDelta, (Vec2{50, 30}));
  // The finger is back at x 470, an offset of 70, but the maximum keeps the 100 reached at x 500.
  EXPECT_EQ(events[2].maxWorldOffset, (Vec2{100, 20}));
  // From the turn at (500, 420) to (440, 420) is (-60, 0), while the offset from the press is
  // still positive at (40, 20).
  EXPECT_EQ(events[3].turnOffset, (Vec2{-60, 0}));
  EXPECT_EQ(events[3].parentOffset, (Vec2{40, 20}));
}

// The drift is judged by the maxima and not by the final offset, so a finger that strayed sideways
// and came back is still refused. A sideways offset of exactly 0 counts as straight.
TEST(ZRTouchEventSwipes, DragOutTestsUseDistanceDriftAndRatio) {
  struct Case {
    Vec2 offset;
    Vec2 maxima;
    bool left, right, up, down;
  };
  // For example, {-250, 10} with a sideways maximum of 20 goes at least 200 to the left and strays
  // less than 100. {0, -40} is a drag down, as y grows upwards.
  const Case cases[] = {
      {{-250, 10}, {250, 20}, true, false, false, false},
      {{250, 0}, {250, 0}, false, true, false, false},      // straight along the axis
      {{250, 90}, {250, 120}, false, false, false, false},  // drifted too far once
      {{-150, 90}, {150, 90}, false, false, false, false},  // too steep a ratio
      {{0, -40}, {10, 40}, false, false, false, true},
      {{0, 0}, {0, 0}, false, false, false, false},
  };
  for (const Case& c : cases) {
    ZRTouchEvent e;
    e.worldOffset = c.offset;
    e.maxWorldOffset = c.maxima;
    SCOPED_TRACE(testing::Message() << c.offset.x << "," << c.offset.y);
    EXPECT_EQ(e.isDragOutLeft(200, 100, 10), c.left);
    EXPECT_EQ(e.isDragOutRight(200, 100, 10), c.right);
    EXPECT_EQ(e.isDragOutLeftRight(200, 100, 10), c.left || c.right);
    EXPECT_EQ(e.isDragOutUp(30, 50, 10), c.up);
    EXPECT_EQ(e.isDragOutDown(30, 50, 10), c.down);
    // The left and right columns of the table hold for the longer distance of 200, so the sideways
    // test is called again with the shorter limits. Up and down were already checked with these.
    EXPECT_EQ(e.isDragOut(30, 50, 10), e.isDragOutLeftRight(30, 50, 10) || c.up || c.down);
  }
  ZRTouchEvent empty;
  EXPECT_FALSE(empty.isClick()) << "an event without a base has no click flag";
  // Must simply return when there is no base to keep the flag in.
  empty.setIsClick(true);
}

using ZRBaseClaim = FrameworkTest;

// A claimed touch keeps other nodes from accepting a second finger, so two buttons cannot be
// pressed together. A node can opt out with setTouchOneNodeOnce(false).
TEST_F(ZRBaseClaim, OneNodeHoldsATouchAtATime) {
  ZRSprite* a = addBox({200, 200});
  ZRSprite* b = addBox({600, 200});
  recordClicks(a);
  b->setOnClick([this](Node*, ZRTouchEvent*) { calls_.push_back("b"); });
  touchBegan(0, {200, 200});
  tap({600, 200}, 1);
  EXPECT_EQ(joinedCalls(), "") << "b refuses while a holds touch 0";
  b->setTouchOneNodeOnce(false);
  tap({600, 200}, 1);
  EXPECT_EQ(joinedCalls(), "b");
  touchEnded(0, {200, 200});
  EXPECT_EQ(joinedCalls(), "b,click");
}

// The claim is taken before the predicate is asked, so a refusal has to undo it. It must put back
// what was there before: nothing in the first part, and the touch held by a in the second.
TEST_F(ZRBaseClaim, ARefusingPredicateReleasesOnlyItsOwnClaim) {
  ZRSprite* a = addBox({200, 200});
  ZRSprite* b = addBox({600, 200});
  recordClicks(a);
  b->setOnClick([](Node*, ZRTouchEvent*) {});
  b->setOnTouchAble([](Node*, ZRTouchEvent*) { return false; });

  tap({600, 200});
  EXPECT_EQ(ZRBase::globalMovingTouchId, -1);
  EXPECT_EQ(b->getOpacity(), 255) << "no effect on a refused touch";

  // Without this b would be turned away by a's claim and its predicate would not be reached.
  b->setTouchOneNodeOnce(false);
  touchBegan(0, {200, 200});
  touchBegan(1, {600, 200});  // b takes the claim, then refuses
  EXPECT_EQ(ZRBase::globalMovingTouchId, 0) << "a still holds touch 0";
  ZRSprite* c = addBox({1000, 200});
  c->setOnClick([this](Node*, ZRTouchEvent*) { calls_.push_back("c"); });
  // Box c keeps the one-touch rule. Had b's refusal cleared the claim altogether, this tap would
  // have clicked.
  tap({1000, 200}, 2);
  EXPECT_EQ(joinedCalls(), "") << "c is still kept out while a holds its touch";
  touchEnded(1, {600, 200});
  touchEnded(0, {200, 200});
  EXPECT_EQ(joinedCalls(), "click");
}

// A cancel runs its own hook first and then the same steps as a release, so a short tap still
// clicks and the claim is freed.
TEST_F(ZRBaseClaim, CancelledTapStillClicksAfterTheCancelHook) {
  ZRSprite* box = addBox({300, 300});
  recordClicks(box);
  box->setOnTouchCancelled([this](Node*, ZRTouchEvent*) { calls_.push_back("cancelled"); });
  box->setOnTouchEnded([this](Node*, ZRTouchEvent*) { calls_.push_back("ended"); });
  touchBegan(0, {300, 300});
  touchCancelled(0, {300, 300});
  EXPECT_EQ(joinedCalls(), "cancelled,click,ended");
  EXPECT_TRUE(logContains("touchCancelled: touch cancelled"));
  EXPECT_EQ(ZRBase::globalMovingTouchId, -1);
}

// The first touch hook registers the listener, and the priority in force at that moment is the one
// that lasts.
TEST_F(ZRBaseClaim, FixedPriorityOnlyBeforeTheFirstListener) {
  ZRSprite* below = addBox({300, 300});
  ZRSprite* above = addBox({300, 300});
  below->setTouchPriority(-5);  // no listener yet: used when it registers
  below->setOnClick([this](Node*, ZRTouchEvent*) { calls_.push_back("below"); });
  above->setOnClick([this](Node*, ZRTouchEvent*) { calls_.push_back("above"); });
  // The box was added later and lies on top, so by scene order it would win. Its priority stays at
  // 0, and the tap goes to the box below.
  above->setTouchPriority(-10);  // already registered by scene order: no effect
  EXPECT_EQ(above->getTouchPriority(), 0);
  tap({300, 300});
  EXPECT_EQ(joinedCalls(), "below") << "a negative fixed priority comes before the scene";
}

using ZRBaseEndByCode = FrameworkTest;

// Game code can end a touch from inside a hook. The end is put off to the next tick instead of
// running within the hook, and the touch is ignored from then on, its real release included.
TEST_F(ZRBaseEndByCode, EndThisTouchDeliversTheEndOnceAtTheNextTick) {
  ZRSprite* box = addBox({300, 300});
  int moves = 0;
  box->setOnMoving([&](Node*, ZRTouchEvent* e) {
    ++moves;
    box->endThisTouch(e->touch);
  });
  box->setOnMoveEnded([this](Node*, ZRTouchEvent*) { calls_.push_back("moveEnded"); });
  box->setOnTouchEnded([this](Node*, ZRTouchEvent*) { calls_.push_back("ended"); });
  touchBegan(0, {300, 300});
  touchMoved(0, {340, 300});
  touchMoved(0, {380, 300});
  EXPECT_EQ(moves, 1);
  // The node had moved to 340 before the hook asked for the end; the move to 380 is no longer
  // applied.
  EXPECT_EQ(box->getPositionX(), 340);
  EXPECT_EQ(joinedCalls(), "");
  step();
  EXPECT_EQ(joinedCalls(), "moveEnded,ended");
  touchEnded(0, {380, 300});
  stepFrames(3);
  EXPECT_EQ(joinedCalls(), "moveEnded,ended") << "exactly once";
  EXPECT_EQ(ZRBase::globalMovingTouchId, -1);
  // The next touch works normally.
  box->setOnMoving(nullptr);
  drag({340, 300}, {400, 300}, 2);
  EXPECT_EQ(joinedCalls(), "moveEnded,ended,moveEnded,ended");
}

// The requested end waits for the next tick, but the node leaves the scene first. The pending end
// has to go with it, and the claim must be freed, or later touches would be refused.
TEST_F(ZRBaseEndByCode, PendingEndIsDroppedWhenTheNodeGoes) {
  ZRSprite* box = addBox({300, 300});
  box->setOnMoving([box](Node*, ZRTouchEvent* e) { box->endThisTouch(e->touch); });
  box->setOnTouchEnded([this](Node*, ZRTouchEvent*) { calls_.push_back("ended"); });
  touchBegan(0, {300, 300});
  touchMoved(0, {340, 300});
  box->removeFromParent();
  // From here on the box pointer must not be used.
  step();  // the pool lets the box go; the pending end must not reach it
  step();
  touchEnded(0, {340, 300});
  EXPECT_EQ(joinedCalls(), "");
  EXPECT_EQ(ZRBase::globalMovingTouchId, -1);
}

// Unlike endThisTouch this takes effect within the call: look and claim are reset at once and
// neither a click nor an end is reported. The touch that goes on afterwards does not move the box.
TEST_F(ZRBaseEndByCode, CancelThisTouchCallsNoHookAndFreesTheClaim) {
  ZRSprite* box = addBox({300, 300});
  recordClicks(box);
  box->setOnMoveEnded([this](Node*, ZRTouchEvent*) { calls_.push_back("moveEnded"); });
  box->setOnTouchEnded([this](Node*, ZRTouchEvent*) { calls_.push_back("ended"); });
  touchBegan(0, {300, 300});
  EXPECT_EQ(box->getOpacity(), 200);
  box->cancelThisTouch(nullptr);
  EXPECT_EQ(box->getOpacity(), 255);
  EXPECT_EQ(ZRBase::globalMovingTouchId, -1);
  touchMoved(0, {360, 300});
  touchEnded(0, {360, 300});
  EXPECT_EQ(joinedCalls(), "");
  EXPECT_EQ(box->getPositionX(), 300);
}

using ZRBaseLifetime = FrameworkTest;

// The click handler removes the dialog that contains the clicked node. The touch code goes on to
// the end hook, so it must keep the node alive until it has finished.
TEST_F(ZRBaseLifetime, AClickThatRemovesItsDialogIsSafe) {
  ZRLayer* dialog = ZRLayer::create();
  scene_->addChild(dialog);
  ZRSprite* close = addBox({300, 300}, {100, 100}, dialog);
  close->setOnClick([dialog](Node*, ZRTouchEvent*) { dialog->removeFromParent(); });
  close->setOnTouchEnded([this](Node* node, ZRTouchEvent* e) {
    calls_.push_back("ended");
    // Node and event still have to agree after the removal.
    EXPECT_EQ(e->base, ZRBase::convertToZRBase(node));
  });
  // Without this frame the pool would still hold the dialog, and the removal would not put the
  // node's lifetime to the test.
  step();  // the pool drains: the scene is the dialog's only owner
  tap({300, 300});
  EXPECT_EQ(joinedCalls(), "ended");
  EXPECT_EQ(scene_->getChildrenCount(), 0u);
  EXPECT_EQ(ZRBase::globalMovingTouchId, -1);
  step();
}

// Game code may call these methods by hand without a touch. The null is handed on to the hook, as
// the predicate shows by returning true for it, and the methods without a hook have to return
// quietly.
TEST_F(ZRBaseLifetime, HooksAcceptANullEvent) {
  ZRSprite* box = addBox({300, 300});
  recordClicks(box, true);
  box->setOnTouchAble([](Node*, ZRTouchEvent* e) { return e == nullptr; });
  EXPECT_TRUE(box->doEventTouchAble(box, nullptr));
  box->doEventClick(box, nullptr);
  box->doEventDblClick(box, nullptr);
  box->doEventMoving(box, nullptr);
  box->doEventTouchEnded(box, nullptr);
  EXPECT_EQ(joinedCalls(), "click,dbl");
}

}  // namespace
}  // namespace framework_testing
