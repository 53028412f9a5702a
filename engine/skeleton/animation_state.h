// AnimationState: plays animations on numbered tracks over a skeleton: each track has a
// current entry and a queue; a new entry cross-fades from the one it replaces; higher tracks
// are posed over lower ones. Listeners hear of starts, interruptions, ends, completions and
// events; they run after the state has finished its own work, so they may set or clear
// animations freely. Game thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/base/ref_ptr.h"
#include "engine/skeleton/animation_state_data.h"
#include "engine/skeleton/event.h"
#include "engine/skeleton/track_entry.h"

namespace engine::skeleton {

class Skeleton;

class AnimationState {
 public:
  /// Highest track index accepted.
  static constexpr int kMaxTrackIndex = 255;

  /// `data` must not be null.
  explicit AnimationState(std::shared_ptr<AnimationStateData> data);
  ~AnimationState();
  AnimationState(const AnimationState&) = delete;
  AnimationState& operator=(const AnimationState&) = delete;

  AnimationStateData& getData() const { return *data_; }

  /// Advances every track by `delta` seconds times the time scales, starts queued entries
  /// whose time has come and ends finished cross-fades.
  void update(float delta);
  /// Poses the skeleton from every track (lowest first) and fires the events and completions
  /// passed since the last call. Bones' world transforms are not updated here.
  void apply(Skeleton& skeleton);

  /// Plays the animation on the track now, replacing what plays there (with a cross-fade of
  /// the pair's mix time) and dropping the track's queue. Null, with a log line, for an
  /// unknown animation or a bad track index.
  TrackEntry* setAnimation(int trackIndex, std::string_view name, bool loop);
  TrackEntry* setAnimation(int trackIndex, const Animation* animation, bool loop);
  /// Queues the animation after the track's last entry. A `delay` above 0 is the time after
  /// that entry's start, seconds; 0 or less starts it when that entry completes (the end of
  /// its current loop when looping), that many seconds earlier. On an empty track it starts
  /// after `delay`. Null, with a log line, as for setAnimation.
  TrackEntry* addAnimation(int trackIndex, std::string_view name, bool loop, float delay);
  TrackEntry* addAnimation(int trackIndex, const Animation* animation, bool loop, float delay);

  /// Stops the track: its entries end at once and the pose is left as it is.
  void clearTrack(int trackIndex);
  void clearTracks();

  /// The track's current entry, or null.
  TrackEntry* getCurrent(int trackIndex) const;
  /// One more than the highest track index used so far.
  int getTrackCount() const { return static_cast<int>(tracks_.size()); }

  /// Speed of every track; 0 freezes the state.
  float getTimeScale() const { return timeScale_; }
  void setTimeScale(float scale) { timeScale_ = scale; }

  /// Listener for every entry (after the entry's own).
  void setListener(AnimationStateListener listener) { listener_ = std::move(listener); }

 private:
  struct QueuedEvent {
    EventType type;
    RefPtr<TrackEntry> entry;
    Event event;
    int loopCount;
  };

  bool checkTrack(int trackIndex, const char* what) const;
  /// Takes the track's entries off it and queues their ends (delivered by the next drain).
  void emptyTrack(size_t index);
  /// The skeleton's animation of that name; null (logged) when there is none.
  const Animation* findAnimation(std::string_view name) const;
  RefPtr<TrackEntry> newEntry(int trackIndex, const Animation* animation, bool loop,
                              const TrackEntry* last);
  void setCurrent(int trackIndex, TrackEntry* entry, bool interrupt);
  void updateMixingFrom(TrackEntry* to, float delta);
  void applyTrack(TrackEntry* current, Skeleton& skeleton);
  void queueEntryEvents(TrackEntry* entry, bool fireEvents);
  void queue(EventType type, TrackEntry* entry, const Event* event = nullptr, int loopCount = 0);
  void queueEnd(TrackEntry* entry);
  void drain();

  std::shared_ptr<AnimationStateData> data_;
  std::vector<RefPtr<TrackEntry>> tracks_;
  float timeScale_ = 1.0f;
  AnimationStateListener listener_;
  std::vector<QueuedEvent> queue_;
  bool draining_ = false;

  // scratch of apply, kept to avoid allocating every frame
  std::vector<uint8_t> keyedBelow_;    // property ids posed by lower tracks
  std::vector<uint8_t> keyedInTrack_;  // property ids posed so far by the track being posed
  std::vector<TrackEntry*> chain_;     // the track's entries, newest first
  std::vector<float> mixes_;           // how far each of them has mixed in
  std::vector<Event> events_;
};

}  // namespace engine::skeleton
