// ActionTimeline: the play head, binding of tracks to nodes, named ranges and callbacks.
#include "engine/timeline/action_timeline.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "engine/timeline/frame.h"

namespace engine::timeline {

namespace {

// Slack when turning accumulated frame times into frame numbers, frames: 60 steps of
// 1/60 s summed in double must land on frame 60, not 59.
constexpr double kFrameSlack = 1e-3;

}  // namespace

// The action is returned autoreleased, so a caller that keeps it must retain it.
ActionTimeline* ActionTimeline::create() {
  auto* action = new ActionTimeline();
  action->autorelease();
  return action;
}

ActionTimeline* ActionTimeline::clone() const {
  ActionTimeline* copy = create();
  copyTimelineInto(copy);
  return copy;
}

ActionTimeline* ActionTimeline::reverse() const {
  logWarning("Action: ActionTimeline has no reverse");
  return nullptr;
}

// Tracks are cloned, so the two actions can be bound to different nodes. The copy is rewound to
// frame 0 with the full duration as its range, even if this one is playing a narrower range; the
// loop flag, playing flag and callbacks are not carried over here.
void ActionTimeline::copyTimelineInto(ActionTimeline* copy) const {
  copy->durationFrames_ = durationFrames_;
  copy->timeSpeed_ = timeSpeed_;
  copy->frameInterval_ = frameInterval_;
  copy->startFrame_ = 0;
  copy->endFrame_ = durationFrames_;
  copy->currentFrame_ = 0;
  copy->time_ = 0.0;
  for (const auto& timeline : timelines_)
    copy->addTimeline(timeline->clone());
  copy->animationInfos_ = animationInfos_;
  copy->updateDuration();
}

// ---------------------------------------------------------------- timing

void ActionTimeline::setDurationInFrames(int frames) {
  frames = std::max(frames, 0);
  // An end that sat on the old duration follows the new one; a narrower range is only clamped.
  // Going from 60 to 90 frames turns 0-60 into 0-90, while cutting 60 to 20 turns 10-30 into
  // 10-20.
  if (endFrame_ == durationFrames_) endFrame_ = frames;
  durationFrames_ = frames;
  startFrame_ = std::min(startFrame_, durationFrames_);
  endFrame_ = std::clamp(endFrame_, startFrame_, std::max(durationFrames_, startFrame_));
  currentFrame_ = std::clamp(currentFrame_, startFrame_, endFrame_);
  updateDuration();
}

void ActionTimeline::setTimeSpeed(float speed) {
  if (!std::isfinite(speed) || speed < 0.0f) {
    logWarning("ActionTimeline: speed %g is not a speed; the timeline holds still",
               static_cast<double>(speed));
    speed = 0.0f;
  }
  timeSpeed_ = speed;
  updateDuration();
}

void ActionTimeline::setFrameInterval(float seconds) {
  if (!std::isfinite(seconds) || seconds <= 0.0f) {
    logWarning("ActionTimeline: frame interval %g refused", static_cast<double>(seconds));
    // The old interval stays in force, because step divides by it.
    return;
  }
  frameInterval_ = seconds;
  updateDuration();
}

float ActionTimeline::secondsForFrames(int frames) const {
  // A timeline that does not move would need forever; callers get 0 rather than a division
  // by zero.
  if (!(timeSpeed_ > 0.0f) || frames <= 0) return 0.0f;
  // For example, 30 frames of 1/60 s at speed 2 last 0.25 s.
  return static_cast<float>(frames) * frameInterval_ / timeSpeed_;
}

void ActionTimeline::updateDuration() {
  // The duration covers one pass of the current range, not the whole timeline, so it must be
  // refreshed whenever the range, speed or interval changes.
  duration_ = secondsForFrames(endFrame_ - startFrame_);
}

// ---------------------------------------------------------------- tracks and ranges

void ActionTimeline::addTimeline(Timeline* timeline) {
  if (timeline == nullptr) return;
  // A track listed twice would be shown twice per frame.
  if (std::any_of(timelines_.begin(), timelines_.end(),
                  [timeline](const RefPtr<Timeline>& t) { return t.get() == timeline; })) {
    return;
  }
  timelines_.emplace_back(timeline);
  timeline->setActionTimeline(this);
  timeline->reset();
  // Changing the run id makes a showFrame loop already under way stop instead of going on over a
  // changed track list.
  ++runId_;
  // A track added while the action runs is bound like the others.
  if (target_ != nullptr) bindTimelines(target_);
}

void ActionTimeline::removeTimeline(Timeline* timeline) {
  auto it = std::find_if(timelines_.begin(), timelines_.end(),
                         [timeline](const RefPtr<Timeline>& t) { return t.get() == timeline; });
  if (it == timelines_.end()) return;
  // The list may hold the last reference, and the track must survive the erase to have its back
  // pointer cleared.
  RefPtr<Timeline> hold = *it;
  timelines_.erase(it);
  hold->setActionTimeline(nullptr);
  ++runId_;
}

void ActionTimeline::addAnimationInfo(const AnimationInfo& info) {
  // Names stay unique: a second range of the same name takes the place of the first.
  for (auto& existing : animationInfos_) {
    if (existing.name == info.name) {
      existing = info;
      return;
    }
  }
  animationInfos_.push_back(info);
}

void ActionTimeline::removeAnimationInfo(const std::string& name) {
  std::erase_if(animationInfos_, [&name](const AnimationInfo& i) { return i.name == name; });
}

bool ActionTimeline::isAnimationInfoExists(const std::string& name) const {
  return getAnimationInfo(name) != nullptr;
}

// The pointer leads into the vector, so it holds only until ranges are added or removed.
const AnimationInfo* ActionTimeline::getAnimationInfo(const std::string& name) const {
  for (const auto& info : animationInfos_)
    if (info.name == name) return &info;
  return nullptr;
}

// ---------------------------------------------------------------- playing

void ActionTimeline::gotoFrameAndPlay(int startIndex) {
  // The loop returns to startIndex, not to frame 0.
  gotoFrameAndPlay(startIndex, durationFrames_, startIndex, true);
}

void ActionTimeline::gotoFrameAndPlay(int startIndex, bool loop) {
  gotoFrameAndPlay(startIndex, durationFrames_, startIndex, loop);
}

void ActionTimeline::gotoFrameAndPlay(int startIndex, int endIndex, bool loop) {
  gotoFrameAndPlay(startIndex, endIndex, startIndex, loop);
}

void ActionTimeline::gotoFrameAndPlay(int startIndex, int endIndex, int currentIndex, bool loop) {
  restart(startIndex, endIndex, currentIndex, loop, true);
}

void ActionTimeline::gotoFrameAndPause(int index) {
  // The range now starts at the paused frame: with an end of 60, pausing at 20 leaves 20-60 and
  // pausing at 80 leaves 80-80.
  restart(index, std::max(endFrame_, index), index, loop_, false);
}

bool ActionTimeline::play(const std::string& animationName, bool loop) {
  const AnimationInfo* info = getAnimationInfo(animationName);
  if (info == nullptr) {
    logWarning("ActionTimeline: play: no animation named \"%s\"", animationName.c_str());
    return false;
  }
  // The bounds go by value, so keys run by this call may change the named ranges.
  gotoFrameAndPlay(info->startIndex, info->endIndex, loop);
  return true;
}

// Seeks inside the current range without changing whether the timeline plays; a playing one
// carries on from the new frame.
void ActionTimeline::setCurrentFrame(int index) {
  if (index < startFrame_ || index > endFrame_) {
    logWarning("ActionTimeline: frame %d is outside the range %d-%d", index, startFrame_,
               endFrame_);
    return;
  }
  currentFrame_ = index;
  // The clock must move with the frame, or the next step would compute its frame from the old
  // time. Speed is not part of it: frame 30 at 1/60 s is 0.5.
  time_ = static_cast<double>(index) * static_cast<double>(frameInterval_);
  reachedEnd_ = false;
  ++runId_;
  if (target_ != nullptr) showFrame(index, false, FrameEntry::Sought);
}

// Puts the arguments in order rather than refusing them: a start of 10 with an end of 5 and a
// current frame of 20 becomes range 10-10 at frame 10.
void ActionTimeline::restart(int startIndex, int endIndex, int currentIndex, bool loop, bool play) {
  startFrame_ = std::max(startIndex, 0);
  endFrame_ = std::max(endIndex, startFrame_);
  currentFrame_ = std::clamp(currentIndex, startFrame_, endFrame_);
  loop_ = loop;
  playing_ = play;
  reachedEnd_ = false;
  time_ = static_cast<double>(currentFrame_) * static_cast<double>(frameInterval_);
  updateDuration();
  // When a key or callback restarts the timeline, the new id tells the outer showFrame, step or
  // update to return without overwriting the state set here.
  ++runId_;
  if (target_ == nullptr) return;  // shown when the action starts
  for (auto& timeline : timelines_)
    timeline->reset();
  showFrame(currentFrame_, false, play ? FrameEntry::Played : FrameEntry::Sought);
}

// Brings the bound tracks to a frame, either by stepping on from where they are or by jumping.
// False means that code run by a key changed the run, and the caller must then leave the play
// state alone.
bool ActionTimeline::showFrame(int frameIndex, bool stepping, FrameEntry entry) {
  const uint32_t run = runId_;
  // Keys may run game code that removes the node or lets go of this action.
  RefPtr<ActionTimeline> self(this);
  RefPtr<Node> node(target_);
  // Keys may change the track list, which would invalidate iterators; an index, with the run id
  // checked after each track, does not depend on them.
  for (size_t i = 0; i < timelines_.size(); ++i) {
    Timeline* timeline = timelines_[i].get();
    if (timeline->getNode() == nullptr) continue;  // unbound, or its node is gone
    if (stepping) {
      timeline->stepToFrame(frameIndex);
    } else {
      timeline->gotoFrame(frameIndex, entry);
    }
    if (runId_ != run) return false;
  }
  return true;
}

void ActionTimeline::emitFrameEvent(Frame* frame) {
  if (!onFrameEvent_) return;
  // The callback may release the action or its node, so both are held until it returns.
  RefPtr<ActionTimeline> self(this);
  RefPtr<Node> node(target_);
  FrameEventCallback callback = onFrameEvent_;  // it may replace itself
  callback(frame);
}

// True when there is no callback or it left the run alone; false tells step not to loop or finish
// a run that was replaced.
bool ActionTimeline::emitLastFrame() {
  if (!onLastFrame_) return true;
  const uint32_t run = runId_;
  RefPtr<ActionTimeline> self(this);
  RefPtr<Node> node(target_);
  // Calling a copy lets the callback replace onLastFrame_ without destroying the function being
  // executed.
  LastFrameCallback callback = onLastFrame_;
  callback();
  return runId_ == run;
}

// ---------------------------------------------------------------- binding

std::optional<int> ActionTimeline::actionTagOf(Node* node) const {
  // An untagged node takes no tracks.
  if (node->getTag() == Node::kInvalidTag) return std::nullopt;
  return node->getTag();
}

void ActionTimeline::unbindTimelines() {
  for (auto& timeline : timelines_)
    timeline->setNode(nullptr);
}

// Matches tracks to the descendants of root by action tag; root itself is not considered. Old
// bindings are cleared first, so a track whose tag is not found ends up without a node and
// showFrame skips it.
void ActionTimeline::bindTimelines(Node* root) {
  unbindTimelines();
  if (root == nullptr || timelines_.empty()) return;
  std::unordered_map<int, std::vector<Timeline*>> byTag;
  for (auto& timeline : timelines_)
    byTag[timeline->getActionTag()].push_back(timeline.get());
  // Depth first, children in their stored order; the first node of a tag takes its tracks.
  std::vector<Node*> pending;
  auto pushChildren = [&pending](Node* parent) {
    const auto& children = parent->getChildren();
    // The stack pops the last item first, so pushing in reverse visits the first child, and
    // everything below it, before its siblings.
    for (size_t i = children.size(); i-- > 0;)
      pending.push_back(children[i].get());
  };
  pushChildren(root);
  while (!pending.empty()) {
    Node* node = pending.back();
    pending.pop_back();
    if (std::optional<int> tag = actionTagOf(node)) {
      auto it = byTag.find(*tag);
      if (it != byTag.end()) {
        for (Timeline* timeline : it->second)
          timeline->setNode(node);
        // Removing the tag is what keeps a later node with the same tag from taking the tracks
        // over.
        byTag.erase(it);
      }
    }
    // A refused node can still take tracks itself; only its children are passed over.
    if (shouldBindInside(node)) pushChildren(node);
  }
}

// ---------------------------------------------------------------- Action

void ActionTimeline::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  ++runId_;
  reachedEnd_ = false;
  // The next update call then counts as the first of a new run.
  sequenceStarted_ = false;
  bindTimelines(target);
  for (auto& timeline : timelines_)
    timeline->reset();
  // Starts at the current frame without rewinding, so a frame or range chosen before the action
  // was run takes effect here.
  showFrame(currentFrame_, false, playing_ ? FrameEntry::Played : FrameEntry::Sought);
}

void ActionTimeline::stop() {
  // Done first, so that a key which stops the action also ends the showFrame loop that called it.
  // The range and current frame are kept.
  ++runId_;
  unbindTimelines();
  FiniteTimeAction::stop();
}

// Advances the clock by the scaled frame time and shows a frame only when the head reaches a new
// one. At the end of the range it reports the last frame, then either stops or starts the next
// pass.
void ActionTimeline::step(float dt) {
  if (!playing_ || target_ == nullptr) return;
  // Speed 0 holds the head where it is.
  if (!(timeSpeed_ > 0.0f) || !std::isfinite(dt) || dt <= 0.0f) return;
  const double interval = static_cast<double>(frameInterval_);
  time_ += static_cast<double>(dt) * static_cast<double>(timeSpeed_);
  const double endFrames = static_cast<double>(endFrame_);
  double head = time_ / interval;
  if (head + kFrameSlack < endFrames) {
    int frame = static_cast<int>(std::floor(head + kFrameSlack));
    // At high frame rates several steps fall within one frame, which is shown once.
    if (frame == currentFrame_) return;
    currentFrame_ = frame;
    showFrame(frame, true, FrameEntry::Played);
    return;
  }
  // The end frame is reached (or passed): every key up to it is entered first.
  const uint32_t run = runId_;
  RefPtr<ActionTimeline> self(this);
  currentFrame_ = endFrame_;
  if (!showFrame(endFrame_, true, FrameEntry::Played)) return;
  // Set before the callback, because a restart made from there clears it and must have the last
  // word.
  reachedEnd_ = true;
  if (!emitLastFrame() || runId_ != run) return;
  if (!loop_) {
    playing_ = false;
    // Drops the overshoot, so the clock rests exactly on the end frame.
    time_ = endFrames * interval;
    return;
  }
  // Next pass of the loop: the overshoot carries into it.
  const double span = static_cast<double>(endFrame_ - startFrame_);
  // In range 10-20 a head at 23 is 3 over and resumes at 13. A jump longer than the range keeps
  // only the remainder, so the passes in between are not played. A range of one frame has no
  // overshoot.
  double over = span > 0.0 ? std::fmod(head - endFrames, span) : 0.0;
  time_ = (static_cast<double>(startFrame_) + over) * interval;
  reachedEnd_ = false;
  for (auto& timeline : timelines_)
    timeline->reset();
  // The slack can end a pass slightly early, making the overshoot a tiny negative; adding the
  // slack again keeps the floor from landing one frame before the start.
  int frame = std::min(static_cast<int>(std::floor(startFrame_ + over + kFrameSlack)), endFrame_);
  currentFrame_ = frame;
  // The start frame is entered on its own before stepping on, so its keys run even when the
  // overshoot lands beyond it.
  if (!showFrame(startFrame_, false, FrameEntry::Played)) return;
  if (frame > startFrame_) showFrame(frame, true, FrameEntry::Played);
}

// Maps a progress of 0-1 onto the range, without applying the speed, which the duration already
// includes. Range 10-40 at 0.5 gives frame 25.
void ActionTimeline::update(float t) {
  if (target_ == nullptr) return;
  const uint32_t run = runId_;
  RefPtr<ActionTimeline> self(this);
  float clamped = std::clamp(t, 0.0f, 1.0f);
  int span = endFrame_ - startFrame_;
  int frame =
      clamped >= 1.0f
          ? endFrame_
          : startFrame_ +
                static_cast<int>(std::floor(static_cast<double>(clamped) * span + kFrameSlack));
  frame = std::min(frame, endFrame_);
  // Keeps the clock in line with the frame shown, as step would continue from it.
  time_ = static_cast<double>(frame) * static_cast<double>(frameInterval_);
  if (!sequenceStarted_) {
    // The first progress of a run inside a composite plays the range from its start.
    sequenceStarted_ = true;
    // Entering the start frame a second time would run its keys twice.
    bool shown = playing_ && currentFrame_ == startFrame_;  // by startWithTarget
    playing_ = true;
    reachedEnd_ = false;
    if (!shown) {
      for (auto& timeline : timelines_)
        timeline->reset();
      currentFrame_ = startFrame_;
      if (!showFrame(startFrame_, false, FrameEntry::Played)) return;
    }
  }
  if (frame > currentFrame_) {
    currentFrame_ = frame;
    if (!showFrame(frame, true, FrameEntry::Played)) return;
  } else if (frame < currentFrame_) {
    // Eased progress stepping back: values only, the keys are not entered again.
    currentFrame_ = frame;
    if (!showFrame(frame, false, FrameEntry::Sought)) return;
  }
  // The end is reported once, even if progress 1 arrives again, and not at all if a key has begun
  // another run.
  if (clamped >= 1.0f && !reachedEnd_ && runId_ == run) {
    reachedEnd_ = true;
    playing_ = false;
    emitLastFrame();
  }
}

}  // namespace engine::timeline
