// TrackEntry: one animation played on a track of an animation state, with its own timing,
// looping, mixing and listener. Entries are reference-counted: a borrowed pointer stays valid
// until the entry's end event has been delivered (or, for a queued entry that never started,
// until it is dropped from the queue); retain it to keep it longer. Game thread only.
#pragma once

#include <functional>

#include "engine/base/ref.h"
#include "engine/base/ref_ptr.h"

namespace engine::skeleton {

class Animation;
class TrackEntry;
struct Event;

/// What an animation state tells its listeners.
enum class EventType {
  /// The entry became the track's current entry.
  Start,
  /// Another entry replaced it (it may still be mixing out).
  Interrupt,
  /// It left the state for good (replaced and mixed out, or its track cleared).
  End,
  /// It reached its end: once for a single play, after every loop when looping.
  Complete,
  /// It passed a key of its event timeline.
  Event,
};

/// Receives what happens to an entry: `event` is set for EventType::Event only; `loopCount`
/// is the number of plays completed for EventType::Complete (1 for the first), else 0.
using AnimationStateListener =
    std::function<void(TrackEntry* entry, EventType type, const Event* event, int loopCount)>;

class TrackEntry : public Ref {
 public:
  const Animation* getAnimation() const { return animation_; }
  int getTrackIndex() const { return trackIndex_; }

  bool getLoop() const { return loop_; }
  void setLoop(bool loop) { loop_ = loop; }

  /// Seconds (of the previous entry's track time when queued) before the entry starts.
  float getDelay() const { return delay_; }
  void setDelay(float seconds) { delay_ = seconds; }

  /// Seconds played, scaled by the time scales; 0 at the start.
  float getTrackTime() const { return trackTime_; }
  void setTrackTime(float seconds) { trackTime_ = seconds; }
  /// The time in the animation: track time wrapped into the duration when looping, else
  /// held at the duration once reached.
  float getAnimationTime() const;
  /// Whether the track time has reached the animation's duration (the first play is done).
  bool isComplete() const;

  /// Speed of this entry (multiplies the state's); 0 freezes it.
  float getTimeScale() const { return timeScale_; }
  void setTimeScale(float scale) { timeScale_ = scale; }

  /// Cross-fade time from the previous entry, seconds.
  float getMixDuration() const { return mixDuration_; }
  void setMixDuration(float seconds) { mixDuration_ = seconds; }
  /// Seconds of cross-fade done.
  float getMixTime() const { return mixTime_; }

  /// While this entry is mixing out, its events fire as long as the mix is below this
  /// fraction (0: never), and its attachment and draw-order keys apply below theirs (0: they
  /// return to the setup pose as soon as the mix starts).
  float getEventThreshold() const { return eventThreshold_; }
  void setEventThreshold(float fraction) { eventThreshold_ = fraction; }
  float getAttachmentThreshold() const { return attachmentThreshold_; }
  void setAttachmentThreshold(float fraction) { attachmentThreshold_ = fraction; }
  float getDrawOrderThreshold() const { return drawOrderThreshold_; }
  void setDrawOrderThreshold(float fraction) { drawOrderThreshold_ = fraction; }

  /// The entry queued after this one, or null.
  TrackEntry* getNext() const { return next_.get(); }
  /// The entry this one is cross-fading from, or null.
  TrackEntry* getMixingFrom() const { return mixingFrom_.get(); }

  /// Listener of this entry only (called before the state's).
  void setListener(AnimationStateListener listener) { listener_ = std::move(listener); }
  const AnimationStateListener& getListener() const { return listener_; }

 private:
  friend class AnimationState;
  TrackEntry() = default;

  const Animation* animation_ = nullptr;
  int trackIndex_ = 0;
  bool loop_ = false;
  float delay_ = 0.0f;
  float trackTime_ = 0.0f;
  float timeScale_ = 1.0f;
  float mixTime_ = 0.0f;
  float mixDuration_ = 0.0f;
  float eventThreshold_ = 0.0f;
  float attachmentThreshold_ = 0.0f;
  float drawOrderThreshold_ = 0.0f;
  RefPtr<TrackEntry> next_;
  RefPtr<TrackEntry> mixingFrom_;
  AnimationStateListener listener_;

  // bookkeeping of the state
  bool applied_ = false;           // posed at least once
  float appliedTrackTime_ = 0.0f;  // track time at the last pose (events up to it have fired)
  bool mixedOut_ = false;          // the previous entry was posed at the end of the mix
  bool ended_ = false;             // the end event was queued
};

}  // namespace engine::skeleton
