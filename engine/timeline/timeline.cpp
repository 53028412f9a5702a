// Timeline: keys in frame order and the play head over them.
#include "engine/timeline/timeline.h"

#include <algorithm>

#include "engine/timeline/action_timeline.h"

namespace engine::timeline {

// Keeps a sorted list of keys and a play head, and turns head moves into key entries and tweened
// values. Stepping enters each key passed, while seeking enters a single key; both then blend
// through tweenAt. Entering a key can run game code that changes the track, so both stop as soon
// as enterKey returns false.
Timeline* Timeline::create() {
  auto* timeline = new Timeline();
  timeline->autorelease();
  return timeline;
}

Timeline* Timeline::clone() const {
  Timeline* copy = create();
  copy->actionTag_ = actionTag_;
  for (const auto& frame : frames_)
    copy->addFrame(frame->clone());
  return copy;
}

void Timeline::addFrame(Frame* frame) {
  if (frame == nullptr) return;
  int index = frame->getFrameIndex();
  // The upper bound puts a key after those with an equal index, so keys sharing a frame are
  // entered in the order they were added.
  auto at = std::upper_bound(frames_.begin(), frames_.end(), index,
                             [](int i, const RefPtr<Frame>& f) { return i < f->getFrameIndex(); });
  frames_.insert(at, RefPtr<Frame>(frame));
  frame->setTimeline(this);
  ++revision_;
  reset();
}

void Timeline::removeFrame(Frame* frame) {
  auto it = std::find_if(frames_.begin(), frames_.end(),
                         [frame](const RefPtr<Frame>& f) { return f.get() == frame; });
  if (it == frames_.end()) return;
  // Erasing may drop the last reference, and the key is still used below.
  RefPtr<Frame> hold = *it;
  frames_.erase(it);
  hold->setTimeline(nullptr);
  hold->resetNext();
  ++revision_;
  reset();
}

ActionTimeline* Timeline::getActionTimeline() const {
  return actionTimeline_.get();
}

void Timeline::setActionTimeline(ActionTimeline* action) {
  actionTimeline_ = action;
}

void Timeline::reset() {
  currentKey_ = -1;
  headFrame_ = -1;
  for (auto& frame : frames_)
    frame->resetNext();
}

bool Timeline::enterKey(size_t index, int frameIndex, FrameEntry entry) {
  ActionTimeline* action = actionTimeline_.get();
  const uint32_t run = action != nullptr ? action->getRunId() : 0;
  const uint32_t revision = revision_;
  // Held because the callback may remove this key from the track.
  RefPtr<Frame> key = frames_[index];
  Frame* next = index + 1 < frames_.size() ? frames_[index + 1].get() : nullptr;
  // Event keys run game code, which may stop or restart the action, change this track or let
  // go of the action itself: `action` is looked up again rather than trusted.
  key->onEnter(next, frameIndex, entry);
  if (revision != revision_) return false;
  ActionTimeline* after = actionTimeline_.get();
  return after == action && (after == nullptr || after->getRunId() == run);
}

void Timeline::tweenAt(int frameIndex) {
  if (currentKey_ < 0) return;
  size_t index = static_cast<size_t>(currentKey_);
  if (index + 1 >= frames_.size()) return;
  int from = frames_[index]->getFrameIndex();
  int span = frames_[index + 1]->getFrameIndex() - from;
  // Two keys on one frame have a span of 0, which must not become a divisor.
  if (span <= 0) return;
  // Between keys at 10 and 20, frame 15 gives 0.5.
  float percent = static_cast<float>(frameIndex - from) / static_cast<float>(span);
  frames_[index]->apply(percent);
}

void Timeline::stepToFrame(int frameIndex) {
  if (frameIndex < headFrame_) reset();
  headFrame_ = frameIndex;
  if (frames_.empty()) return;
  RefPtr<Timeline> hold(this);  // a key's callback may drop the track
  while (static_cast<size_t>(currentKey_ + 1) < frames_.size() &&
         frames_[static_cast<size_t>(currentKey_ + 1)]->getFrameIndex() <= frameIndex) {
    // The head advances before the key runs, so a reset made by the callback is not overwritten
    // afterwards.
    ++currentKey_;
    if (!enterKey(static_cast<size_t>(currentKey_), frameIndex, FrameEntry::Played)) return;
  }
  tweenAt(frameIndex);
}

void Timeline::gotoFrame(int frameIndex, FrameEntry entry) {
  headFrame_ = frameIndex;
  if (frames_.empty()) {
    currentKey_ = -1;
    return;
  }
  RefPtr<Timeline> hold(this);
  auto after =
      std::upper_bound(frames_.begin(), frames_.end(), frameIndex,
                       [](int i, const RefPtr<Frame>& f) { return i < f->getFrameIndex(); });
  // With keys at 0, 10 and 20, frame 15 gives key 1. Of several keys on one frame the last is
  // chosen.
  currentKey_ = static_cast<int>(after - frames_.begin()) - 1;
  if (currentKey_ < 0) {
    // Before the first key the node holds that key's value; the key is entered properly
    // when the head reaches it.
    enterKey(0, frameIndex, FrameEntry::Sought);
    return;
  }
  size_t index = static_cast<size_t>(currentKey_);
  bool onKey = frames_[index]->getFrameIndex() == frameIndex;
  FrameEntry how = entry == FrameEntry::Played && onKey ? FrameEntry::Played : FrameEntry::Sought;
  if (!enterKey(index, frameIndex, how)) return;
  tweenAt(frameIndex);
}

}  // namespace engine::timeline
