// ActionTimeline: the action that plays a layout's timeline. It holds one track per node
// property, binds the tracks to the descendants of the node it runs on by action tag, and
// moves a play head over them at `speed` x 60 frames per second: from a start to an end
// frame, once or looping, with named ranges, frame-event and last-frame callbacks. As a child
// of a sequence it plays its range over its duration. Game thread only, like the frames and
// tracks it plays.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/ref_ptr.h"
#include "engine/scene/action.h"
#include "engine/timeline/animation_info.h"
#include "engine/timeline/timeline.h"

namespace engine::timeline {

class Frame;

class ActionTimeline : public FiniteTimeAction {
 public:
  /// Seconds per frame of layout timelines.
  static constexpr float kDefaultFrameInterval = 1.0f / 60.0f;

  using FrameEventCallback = std::function<void(Frame* frame)>;
  using LastFrameCallback = std::function<void()>;

  /// An empty timeline (duration 0, speed 1), autoreleased.
  static ActionTimeline* create();

  /// A copy with the same duration, speed, frame interval, tracks (with their keys) and named
  /// ranges; not playing, not bound, without callbacks. Autoreleased.
  ActionTimeline* clone() const override;
  /// None: a timeline has no reverse (null with a log line).
  ActionTimeline* reverse() const override;

  // playing
  /// Plays from `startIndex` to the end of the timeline, looping.
  void gotoFrameAndPlay(int startIndex);
  void gotoFrameAndPlay(int startIndex, bool loop);
  /// Plays from `startIndex` to `endIndex` (both frames), once or looping.
  void gotoFrameAndPlay(int startIndex, int endIndex, bool loop);
  /// The same, with the head starting at `currentIndex` inside the range.
  void gotoFrameAndPlay(int startIndex, int endIndex, int currentIndex, bool loop);
  /// Shows frame `index` and stops playing (values only; no events fire).
  void gotoFrameAndPause(int index);
  /// Plays the named range; false (logged) when there is none of that name.
  bool play(const std::string& animationName, bool loop);
  void pause() { playing_ = false; }
  void resume() { playing_ = true; }
  bool isPlaying() const { return playing_; }
  /// Moves the head to `index` (values only) without changing whether it plays.
  void setCurrentFrame(int index);

  // timing
  /// Length of the timeline, frames (the action's duration in seconds is that of the range
  /// being played, for sequences).
  int getDurationInFrames() const { return durationFrames_; }
  /// Negative lengths are taken as 0. A range that ended at the old length ends at the new one.
  void setDurationInFrames(int frames);
  /// Speed multiplier: 1 plays 60 frames per second, 0 holds the head still. Negative or
  /// non-finite values are taken as 0 (logged).
  float getTimeSpeed() const { return timeSpeed_; }
  void setTimeSpeed(float speed);
  /// Seconds per frame at speed 1 (1/60). Values that are not positive are refused (logged).
  float getFrameInterval() const { return frameInterval_; }
  void setFrameInterval(float seconds);
  /// Seconds the head needs to move `frames` frames at the current speed; 0 when it does not
  /// move (speed 0).
  float secondsForFrames(int frames) const;
  int getStartFrame() const { return startFrame_; }
  int getEndFrame() const { return endFrame_; }
  /// The frame the head is on.
  int getCurrentFrame() const { return currentFrame_; }
  bool isLoop() const { return loop_; }
  /// Whether the head has reached the end frame (for a loop: in its current pass).
  bool hasReachedEnd() const { return reachedEnd_; }

  // tracks
  /// Adds a track (null is ignored); the timeline becomes its owner. While the action runs,
  /// the tracks are bound again at once.
  void addTimeline(Timeline* timeline);
  void removeTimeline(Timeline* timeline);
  const std::vector<RefPtr<Timeline>>& getTimelines() const { return timelines_; }

  // named ranges
  /// Adds or replaces the range of that name.
  void addAnimationInfo(const AnimationInfo& info);
  void removeAnimationInfo(const std::string& name);
  bool isAnimationInfoExists(const std::string& name) const;
  /// The range of that name, or null.
  const AnimationInfo* getAnimationInfo(const std::string& name) const;
  /// Every range, in the order they were added.
  const std::vector<AnimationInfo>& getAnimationInfos() const { return animationInfos_; }

  // callbacks (each replaces the previous one; they run on the game thread while the action
  // steps and may stop, restart or remove the action or its node)
  /// Called for every event key the head reaches while playing.
  void setFrameEventCallFunc(FrameEventCallback callback) { onFrameEvent_ = std::move(callback); }
  void clearFrameEventCallFunc() { onFrameEvent_ = nullptr; }
  /// Called when the head reaches the end frame (every pass of a loop).
  void setLastFrameCallFunc(LastFrameCallback callback) { onLastFrame_ = std::move(callback); }
  void clearLastFrameCallFunc() { onLastFrame_ = nullptr; }
  /// Calls the frame-event callback for `frame` (event keys call it).
  void emitFrameEvent(Frame* frame);

  // Action
  /// Never done by itself: a timeline stays on its node after its last frame so that it can
  /// be played again. Subclasses may end it.
  bool isDone() const override { return false; }
  /// Only while it plays once towards its end frame at a speed above 0.
  bool endsByItself() const override {
    return playing_ && !loop_ && !reachedEnd_ && timeSpeed_ > 0.0f;
  }
  /// Binds the tracks under `target` and shows the current frame (starting play there).
  void startWithTarget(Node* target) override;
  void stop() override;
  /// Advances the head by `dt` seconds times the speed.
  void step(float dt) override;
  /// Inside a sequence: shows the point `t` (0-1) of the range being played.
  void update(float t) override;

  /// Changes whenever the action is started, stopped, sent to another frame or given other
  /// tracks: a key's callback may do any of these, and the step in progress then ends.
  uint32_t getRunId() const { return runId_; }

 protected:
  ActionTimeline() = default;

  /// Binds every track to a node under `root`: the first node (depth first, `root` itself
  /// not included) whose action tag equals the track's. Tracks without a match are unbound.
  virtual void bindTimelines(Node* root);
  /// The action tag of `node`'s tracks, or nullopt when it takes none (here: its node tag,
  /// none for an untagged node).
  virtual std::optional<int> actionTagOf(Node* node) const;
  /// Whether binding descends into `node`'s children.
  virtual bool shouldBindInside(Node* node) const { return true; }
  /// Copies duration, speed, frame interval, tracks and ranges into `copy`.
  void copyTimelineInto(ActionTimeline* copy) const;

 private:
  void restart(int startIndex, int endIndex, int currentIndex, bool loop, bool play);
  void updateDuration();
  /// Shows `frameIndex` on every track; false when a callback stopped or restarted the action.
  bool showFrame(int frameIndex, bool stepping, FrameEntry entry);
  void unbindTimelines();
  /// Calls the last-frame callback; false when it stopped or restarted the action.
  bool emitLastFrame();

  std::vector<RefPtr<Timeline>> timelines_;
  std::vector<AnimationInfo> animationInfos_;
  FrameEventCallback onFrameEvent_;
  LastFrameCallback onLastFrame_;
  int durationFrames_ = 0;
  float timeSpeed_ = 1.0f;
  float frameInterval_ = kDefaultFrameInterval;
  int startFrame_ = 0;
  int endFrame_ = 0;
  int currentFrame_ = 0;
  /// Seconds (at speed 1) from frame 0 to the head.
  double time_ = 0.0;
  bool loop_ = false;
  bool playing_ = false;
  bool reachedEnd_ = false;
  bool sequenceStarted_ = false;  // update(t) has run since the last start
  uint32_t runId_ = 0;
};

}  // namespace engine::timeline
