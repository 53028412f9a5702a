// InnerActionFrame: starting a nested node's timeline from a key of the outer one.
#include "engine/timeline/inner_action_frame.h"

#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "engine/timeline/action_timeline.h"

namespace engine::timeline {

// Drives a nested node's timeline when the outer head plays onto a key. After the base step,
// onEnter finds the inner timeline by tag among the node's actions, then either pauses it on one
// frame or plays a range given by the key's indices or by a named animation. A seek, an unbound
// key or a missing inner timeline starts nothing.
InnerActionFrame* InnerActionFrame::create() {
  auto* frame = new InnerActionFrame();
  frame->autorelease();
  return frame;
}

InnerActionFrame* InnerActionFrame::clone() const {
  InnerActionFrame* copy = create();
  copyInnerActionProperties(copy);
  return copy;
}

void InnerActionFrame::copyInnerActionProperties(InnerActionFrame* copy) const {
  copyFrameProperties(copy);
  copy->innerActionType_ = innerActionType_;
  copy->singleFrameIndex_ = singleFrameIndex_;
  copy->startFrameIndex_ = startFrameIndex_;
  copy->endFrameIndex_ = endFrameIndex_;
  copy->enterWithName_ = enterWithName_;
  copy->animationName_ = animationName_;
  copy->innerActionTag_ = innerActionTag_;
}

ActionTimeline* InnerActionFrame::innerTimelineFor(Node* node) {
  // Without a tag of its own the key looks under the node's tag; an action of another type found
  // there becomes null in the cast.
  int tag = innerActionTag_ == Node::kInvalidTag ? node->getTag() : innerActionTag_;
  return dynamic_cast<ActionTimeline*>(node->getActionByTag(tag));
}

void InnerActionFrame::onEnter(Frame* next, int currentFrameIndex, FrameEntry entry) {
  Frame::onEnter(next, currentFrameIndex, entry);
  if (entry != FrameEntry::Played) return;
  // Strong references here and below keep node and inner timeline alive until this method returns,
  // even if a callback removes them.
  RefPtr<Node> node(getNode());
  if (!node) return;
  RefPtr<ActionTimeline> inner(innerTimelineFor(node.get()));
  if (!inner) return;
  if (inner.get() == getActionTimeline()) {
    // Restarting the timeline this key belongs to would enter the key again, for ever.
    logWarningOnce("inner action loop", "InnerActionFrame: frame %d would restart its own timeline",
                   getFrameIndex());
    return;
  }
  if (innerActionType_ == InnerActionType::SingleFrame) {
    inner->gotoFrameAndPause(singleFrameIndex_);
    return;
  }
  int start = startFrameIndex_;
  int end = endFrameIndex_;
  if (enterWithName_) {
    if (animationName_ == kAllAnimationName) {
      start = 0;
      end = inner->getDurationInFrames();
    } else if (const AnimationInfo* info = inner->getAnimationInfo(animationName_)) {
      start = info->startIndex;
      end = info->endIndex;
    } else {
      // Only logged: the key's own start and end indices stay in use.
      logWarning("InnerActionFrame: the inner timeline has no animation \"%s\"",
                 animationName_.c_str());
    }
  }
  // The inner range ends no later than the outer timeline does.
  if (ActionTimeline* outer = getActionTimeline()) {
    int remaining = outer->getDurationInFrames() - getFrameIndex();
    // With an outer length of 100 and the key at 80, 20 frames remain, so an inner range of 10 to
    // 50 is cut to 10 to 30. A key beyond the outer end gives a negative remainder and no cut.
    if (remaining >= 0 && remaining < end - start) end = start + remaining;
  }
  inner->gotoFrameAndPlay(start, end, innerActionType_ == InnerActionType::LoopAction);
}

}  // namespace engine::timeline
