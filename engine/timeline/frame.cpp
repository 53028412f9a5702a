// Frame: placement, easing and the enter / tween steps shared by every key kind.
#include "engine/timeline/frame.h"

#include <algorithm>

#include "engine/timeline/action_timeline.h"
#include "engine/timeline/timeline.h"

namespace engine::timeline {

// Holds what the key kinds share. Entering a key through onEnter stores its successor and sets its
// value; apply then eases the progress and hands it to the subclass's tweenValue. Node and action
// are looked up through the track each time, so a key without a bound track sets nothing.
TweenType tweenTypeForEasingCode(int code) {
  // The editor numbers the curves in the order of TweenType, with -1 for its custom curve.
  if (code == -1) return TweenType::Custom;
  // Keeps the cast below within the enum: -2, or one past BounceInOut, becomes Linear.
  if (code < 0 || code > static_cast<int>(TweenType::BounceInOut)) return TweenType::Linear;
  return static_cast<TweenType>(code);
}

void Frame::setEasing(int typeCode, std::vector<float> points) {
  tweenType_ = tweenTypeForEasingCode(typeCode);
  easingParams_ = std::move(points);
}

float Frame::easePercent(float percent) const {
  if (tweenType_ == TweenType::Linear) return percent;
  return engine::tweenTo(percent, tweenType_,
                         easingParams_.empty() ? nullptr : easingParams_.data(),
                         easingParams_.size());
}

Timeline* Frame::getTimeline() const {
  return timeline_.get();
}

void Frame::setTimeline(Timeline* timeline) {
  timeline_ = timeline;
}

Node* Frame::getNode() const {
  Timeline* timeline = timeline_.get();
  return timeline != nullptr ? timeline->getNode() : nullptr;
}

ActionTimeline* Frame::getActionTimeline() const {
  Timeline* timeline = timeline_.get();
  return timeline != nullptr ? timeline->getActionTimeline() : nullptr;
}

void Frame::onEnter(Frame* next, int currentFrameIndex, FrameEntry entry) {
  // On the last key this is null, so apply returns early and the value holds.
  next_ = next;
  if (Node* node = getNode()) applyValue(node);
}

void Frame::apply(float percent) {
  if (!tween_ || !next_ || !isSameKind(*next_)) return;
  Node* node = getNode();
  if (node == nullptr) return;
  // Clamped before easing: progress 1.2 counts as 1, yet the curve itself may still overshoot.
  tweenValue(node, *next_, easePercent(std::clamp(percent, 0.0f, 1.0f)));
}

// The track link and the next key are left out, so a clone starts detached.
void Frame::copyFrameProperties(Frame* copy) const {
  copy->frameIndex_ = frameIndex_;
  copy->tween_ = tween_;
  copy->tweenType_ = tweenType_;
  copy->easingParams_ = easingParams_;
}

}  // namespace engine::timeline
