// ZRBase: opacity and colour over a subtree, and the fade, move, delay and remove actions that
// act on the node and, where the node does not cascade opacity, on its children.
#include <algorithm>
#include <vector>

#include "engine/actions/actions.h"
#include "engine/scene/node.h"
#include "framework/gv_call_back_block.h"
#include "framework/zr_base.h"

using engine::Node;

namespace {

// Negative times are not times; actions are made with at least 0 seconds.
float seconds(float value) {
  // Anything not above zero, so also NaN, becomes 0: a delay of -0.5 starts at once.
  return value > 0.0f ? value : 0.0f;
}

engine::Sequence* sequenceOf(const std::vector<engine::FiniteTimeAction*>& actions) {
  return engine::Sequence::create(actions);
}

// Waits `delay`, fades out over `duration` and, with `hide`, hides the node.
engine::Sequence* fadeOutSequence(float delay, float duration, bool hide) {
  std::vector<engine::FiniteTimeAction*> steps{engine::DelayTime::create(seconds(delay)),
                                               engine::FadeOut::create(seconds(duration))};
  // Hide comes last, so the node stays visible until the fade has finished.
  if (hide) steps.push_back(engine::Hide::create());
  return sequenceOf(steps);
}

}  // namespace

// ---------------------------------------------------------------- opacity and colour

void ZRBase::setOpacityAndChildren(uint8_t opacity) {
  // Writes the same absolute value through the tree, with no scaling by earlier values: children
  // at 90 and 200 both end at the new opacity.
  Node* node = nodeInstance();
  node->setOpacity(opacity);
  // A cascading node hands its opacity down by itself. Setting 128 on its children as well would
  // dim them twice, to about 64.
  if (node->isCascadeOpacityEnabled()) return;
  const auto& children = node->getChildren();
  for (size_t i = 0; i < children.size(); ++i) {
    Node* child = children[i].get();
    if (ZRBase* base = convertToZRBase(child)) {
      // A framework child applies its own cascade test and goes deeper; a plain child is set alone
      // and its own children are not visited.
      base->setOpacityAndChildren(opacity);
    } else {
      child->setOpacity(opacity);
    }
  }
}

void ZRBase::setColorAndChildren(const engine::Color3B& color) {
  Node* node = nodeInstance();
  node->setColor(color);
  // The children follow under the same test as opacity does.
  if (node->isCascadeOpacityEnabled()) return;
  const auto& children = node->getChildren();
  for (size_t i = 0; i < children.size(); ++i) {
    Node* child = children[i].get();
    // As with opacity, the walk goes deeper only through framework children; a plain child takes
    // the colour for itself alone.
    if (ZRBase* base = convertToZRBase(child)) {
      base->setColorAndChildren(color);
    } else {
      child->setColor(color);
    }
  }
}

// ---------------------------------------------------------------- fades

void ZRBase::runActionFadeIn(float duration, float delay, bool show, int depth, bool stopActions) {
  // Zeroed at once and not after the delay, so a node that is already visible does not show at its
  // old opacity while it waits.
  setOpacityAndChildren(0);
  runActionFadeTo(duration, 255, delay, show, depth, stopActions);
}

void ZRBase::runActionFadeInCurrentOpacity(float duration, float delay, bool show, int depth,
                                           bool stopActions) {
  // -1 makes each node that fades aim for the opacity it has now, so a parent at 180 and a child
  // at 90 return to 180 and 90.
  runActionFadeTo(duration, -1, delay, show, depth, stopActions);
}

void ZRBase::runActionFadeInSavedOpacity(float duration, float delay, bool show, int depth,
                                         bool stopActions) {
  // -2 makes each framework node aim for its own savedOpacity_.
  runActionFadeTo(duration, -2, delay, show, depth, stopActions);
}

// Fades one node without descending. The node may be a plain child of this object, and
// savedOpacity_ belongs to this object, hence the plainChild flag.
void ZRBase::runFadeOnNode(Node* node, float duration, int opacity, float delay, bool show,
                           bool stopActions, bool plainChild) {
  // Stopping comes before the opacity is read: with -1, a fade halted halfway at 100 gives 100 as
  // the target.
  if (stopActions) node->stopAllActions();
  uint8_t target;
  if (opacity == -1) {
    target = node->getOpacity();
  } else if (opacity == -2) {
    // A plain child has no saved opacity of its own: it comes back to full.
    target = plainChild ? uint8_t{255} : savedOpacity_;
  } else {
    // Only the low eight bits count, so callers should stay within 0 to 255: 300 would become 44.
    target = static_cast<uint8_t>(opacity & 0xFF);
  }
  // Must follow the choice of target, or -1 would read back the 0 written here. Targets of 0 and
  // above fade from whatever opacity the node has.
  if (opacity < 0) node->setOpacity(0);
  // Show waits for the delay, so a hidden node stays hidden until its fade starts. Without show, a
  // zero-length delay fills the slot and visibility is left alone.
  node->runAction(sequenceOf({engine::DelayTime::create(seconds(delay)),
                              show ? static_cast<engine::FiniteTimeAction*>(engine::Show::create())
                                   : engine::DelayTime::create(0.0f),
                              engine::FadeTo::create(seconds(duration), target)}));
}

// The depth limits only who is shown, not who fades. With show and depth 1, this node and its
// direct children are shown, while grandchildren fade without a Show; with depth 0 only this node
// is shown.
void ZRBase::runActionFadeTo(float duration, int opacity, float delay, bool show, int depth,
                             bool stopActions) {
  Node* node = nodeInstance();
  const bool cascades = node->isCascadeOpacityEnabled();
  if (getZRInstanceType() != kInstanceLayer || cascades) {
    runFadeOnNode(node, duration, opacity, delay, show, stopActions, false);
  } else if (show && !node->isVisible()) {
    // A layer that does not cascade has nothing to fade itself; it only comes into view.
    node->runAction(
        sequenceOf({engine::DelayTime::create(seconds(delay)), engine::Show::create()}));
  }
  // The children of a cascading node follow its fade, so they get no actions of their own.
  if (cascades) return;
  const bool showChildren = show && depth > 0;
  // The copied references keep the children alive and the loop valid even if a call below changes
  // the child list.
  std::vector<engine::RefPtr<Node>> children(node->getChildren().begin(),
                                             node->getChildren().end());
  for (auto& child : children) {
    if (ZRBase* base = convertToZRBase(child.get())) {
      // The depth may drop below zero in deep trees; the test for depth > 0 then simply stays
      // false.
      base->runActionFadeTo(duration, opacity, delay, showChildren, depth - 1, stopActions);
    } else {
      runFadeOnNode(child.get(), duration, opacity, delay, showChildren, stopActions, true);
    }
  }
}

void ZRBase::runActionFadeOut(float duration, float delay, bool hide, int depth, bool stopActions) {
  Node* node = nodeInstance();
  const bool cascades = node->isCascadeOpacityEnabled();
  if (getZRInstanceType() != kInstanceLayer || cascades) {
    if (stopActions) node->stopAllActions();
    node->runAction(fadeOutSequence(delay, duration, hide));
  } else if (hide) {
    // A layer that does not cascade waits until its children have faded: delay 0.5 and duration 1
    // hide it after 1.5 seconds. The times are clamped one by one, so a delay of -1 cannot shorten
    // a duration of 2.
    node->runAction(sequenceOf(
        {engine::DelayTime::create(seconds(delay) + seconds(duration)), engine::Hide::create()}));
  }
  if (cascades) return;
  const bool hideChildren = hide && depth > 0;
  std::vector<engine::RefPtr<Node>> children(node->getChildren().begin(),
                                             node->getChildren().end());
  for (auto& child : children) {
    if (ZRBase* base = convertToZRBase(child.get())) {
      base->runActionFadeOut(duration, delay, hideChildren, depth - 1, stopActions);
    } else if (child->isVisible()) {
      // Only visible plain children get here; a hidden one keeps its opacity and its running
      // actions.
      if (stopActions) child->stopAllActions();
      child->runAction(fadeOutSequence(delay, duration, hide));
    }
  }
}

// ---------------------------------------------------------------- moves and delays

void ZRBase::runActionMoveTo(float duration, const engine::Vec2& position, float delay) {
  Node* node = nodeInstance();
  engine::FiniteTimeAction* move = engine::MoveTo::create(seconds(duration), position);
  // The delay needs no clamping here, since zero and negative values take the branch without a
  // wait.
  if (delay > 0.0f) {
    node->runAction(sequenceOf({engine::DelayTime::create(delay), move}));
  } else {
    node->runAction(move);
  }
}

void ZRBase::runActionMoveIn(float duration, const engine::Vec2& offset, float delay) {
  Node* node = nodeInstance();
  // The current position is the end of the move, so the node should be at rest when this is
  // called. From (100, 50) with offset (0, -200) it waits hidden at (100, -150), then appears and
  // moves back to (100, 50).
  engine::Vec2 start = node->getPosition();
  node->setPosition(start + offset);
  node->setVisible(false);
  node->runAction(sequenceOf({engine::DelayTime::create(seconds(delay)), engine::Show::create(),
                              engine::MoveTo::create(seconds(duration), start)}));
}

void ZRBase::runActionMoveOut(float duration, const engine::Vec2& offset, float delay) {
  Node* node = nodeInstance();
  engine::Vec2 start = node->getPosition();
  // Place runs after Hide, so the jump back is not seen, and a later runActionMoveIn finds the
  // node at its usual position.
  node->runAction(sequenceOf({engine::DelayTime::create(seconds(delay)),
                              engine::MoveTo::create(seconds(duration), start + offset),
                              engine::Hide::create(), engine::Place::create(start)}));
}

void ZRBase::runActionDelayRemoveSelf(float delay) {
  // Removal has to be the last step: with cleanup on, it also ends the node's actions.
  nodeInstance()->runAction(
      sequenceOf({engine::DelayTime::create(seconds(delay)), engine::RemoveSelf::create(true)}));
}

void ZRBase::runActionDelay(float delay, std::function<void()> callback) {
  // The callback lives in an action on this node. Stopping the node's actions before the delay is
  // over, as the fades do with stopActions, means it does not run.
  nodeInstance()->runAction(sequenceOf(
      {engine::DelayTime::create(seconds(delay)), GVCallBackBlock::create(std::move(callback))}));
}
