// Tracks, queues, cross-fades and the events of an animation state.
//
// Posing a track: its entries form a chain from the current one back through the entries it
// is still cross-fading from. They are posed oldest first. The first entry of the track to
// pose a property blends it from the setup pose (or from what lower tracks posed); later
// ones blend from the value before them. An entry mixing in at fraction m poses its
// properties with weight m; an entry mixing out poses a property the newer entry also keys
// at full weight (the newer one then blends over it) and one it alone keys with weight
// 1 - m, so that halfway through a mix of two animations every property is halfway between
// them. When the mix is done the old entry is posed once more at weight 0, which returns the
// properties only it keyed to where they started, and then it ends.
#include "engine/skeleton/animation_state.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "engine/base/log.h"
#include "engine/skeleton/animation.h"
#include "engine/skeleton/event_timeline.h"
#include "engine/skeleton/skeleton.h"
#include "engine/skeleton/skeleton_data.h"

namespace engine::skeleton {

namespace {
// Past this many loops in one step, only the last ones fire their events and completions.
constexpr double kMaxLoopsPerStep = 100.0;
}  // namespace

AnimationState::AnimationState(std::shared_ptr<AnimationStateData> data) : data_(std::move(data)) {}

AnimationState::~AnimationState() {
  // Break the links between entries that game code may still hold.
  for (RefPtr<TrackEntry>& track : tracks_) {
    RefPtr<TrackEntry> entry = track;
    while (entry) {
      RefPtr<TrackEntry> from = entry->mixingFrom_;
      RefPtr<TrackEntry> next = entry->next_;
      entry->mixingFrom_ = nullptr;
      entry->next_ = nullptr;
      while (next) {
        RefPtr<TrackEntry> after = next->next_;
        next->next_ = nullptr;
        next = after;
      }
      entry = from;
    }
  }
}

bool AnimationState::checkTrack(int trackIndex, const char* what) const {
  if (trackIndex >= 0 && trackIndex <= kMaxTrackIndex) return true;
  logWarning("skeleton %s: %s: track %d is out of range",
             data_->getSkeletonData().getName().c_str(), what, trackIndex);
  return false;
}

TrackEntry* AnimationState::getCurrent(int trackIndex) const {
  if (trackIndex < 0 || static_cast<size_t>(trackIndex) >= tracks_.size()) return nullptr;
  return tracks_[static_cast<size_t>(trackIndex)].get();
}

// ---- playing and queueing

const Animation* AnimationState::findAnimation(std::string_view name) const {
  const Animation* animation = data_->getSkeletonData().findAnimation(name);
  if (animation == nullptr) {
    logWarning("skeleton %s: no animation \"%s\"", data_->getSkeletonData().getName().c_str(),
               std::string(name).c_str());
  }
  return animation;
}

TrackEntry* AnimationState::setAnimation(int trackIndex, std::string_view name, bool loop) {
  return setAnimation(trackIndex, findAnimation(name), loop);  // null: logged, nothing changes
}

TrackEntry* AnimationState::setAnimation(int trackIndex, const Animation* animation, bool loop) {
  if (animation == nullptr || !checkTrack(trackIndex, "set animation")) return nullptr;
  size_t index = static_cast<size_t>(trackIndex);
  if (index >= tracks_.size()) tracks_.resize(index + 1);
  bool interrupt = true;
  RefPtr<TrackEntry> current = tracks_[index];
  if (current) {
    current->next_ = nullptr;  // the queue is dropped
    if (!current->applied_) {
      // An entry that was never posed is not faded from: it ends now and the new entry
      // fades from whatever it was fading from.
      tracks_[index] = current->mixingFrom_;
      current->mixingFrom_ = nullptr;
      queue(EventType::Interrupt, current);
      queueEnd(current);
      interrupt = false;
      current = tracks_[index];
    }
  }
  RefPtr<TrackEntry> entry = newEntry(trackIndex, animation, loop, current.get());
  setCurrent(trackIndex, entry, interrupt);
  drain();
  return entry.get();
}

TrackEntry* AnimationState::addAnimation(int trackIndex, std::string_view name, bool loop,
                                         float delay) {
  return addAnimation(trackIndex, findAnimation(name), loop, delay);
}

TrackEntry* AnimationState::addAnimation(int trackIndex, const Animation* animation, bool loop,
                                         float delay) {
  if (animation == nullptr || !checkTrack(trackIndex, "add animation")) return nullptr;
  size_t index = static_cast<size_t>(trackIndex);
  if (index >= tracks_.size()) tracks_.resize(index + 1);
  TrackEntry* last = tracks_[index].get();
  while (last != nullptr && last->next_)
    last = last->next_.get();
  RefPtr<TrackEntry> entry = newEntry(trackIndex, animation, loop, last);
  if (last == nullptr) {
    entry->delay_ = std::max(delay, 0.0f);
    setCurrent(trackIndex, entry, true);
    drain();
    return entry.get();
  }
  if (delay <= 0.0f) {
    // Starts when the last entry completes: at the end of its duration, or of the loop it is
    // in; right away when it has already completed.
    float duration = last->animation_->getDuration();
    if (duration > 0.0f) {
      float completes = last->loop_ ? duration * (1.0f + std::floor(last->trackTime_ / duration))
                                    : std::max(duration, last->trackTime_);
      delay += completes;
    } else {
      delay = last->trackTime_;
    }
  }
  entry->delay_ = delay;
  last->next_ = entry;
  return entry.get();
}

RefPtr<TrackEntry> AnimationState::newEntry(int trackIndex, const Animation* animation, bool loop,
                                            const TrackEntry* last) {
  RefPtr<TrackEntry> entry = RefPtr<TrackEntry>::adopt(new TrackEntry());
  entry->animation_ = animation;
  entry->trackIndex_ = trackIndex;
  entry->loop_ = loop;
  entry->mixDuration_ = last != nullptr ? data_->getMix(last->animation_, animation) : 0.0f;
  return entry;
}

void AnimationState::setCurrent(int trackIndex, TrackEntry* entry, bool interrupt) {
  size_t index = static_cast<size_t>(trackIndex);
  RefPtr<TrackEntry> from = tracks_[index];
  tracks_[index] = entry;
  if (from) {
    if (interrupt) queue(EventType::Interrupt, from);
    if (from->next_.get() == entry) from->next_ = nullptr;
    entry->mixingFrom_ = from;
    entry->mixTime_ = 0.0f;
    entry->mixedOut_ = false;
  }
  queue(EventType::Start, entry);
}

void AnimationState::emptyTrack(size_t index) {
  RefPtr<TrackEntry> current = tracks_[index];
  if (!current) return;
  tracks_[index] = nullptr;
  current->next_ = nullptr;
  for (TrackEntry* entry = current.get(); entry != nullptr; entry = entry->mixingFrom_.get())
    queueEnd(entry);
}

void AnimationState::clearTrack(int trackIndex) {
  if (trackIndex < 0 || static_cast<size_t>(trackIndex) >= tracks_.size()) return;
  emptyTrack(static_cast<size_t>(trackIndex));
  drain();
}

void AnimationState::clearTracks() {
  for (size_t i = 0; i < tracks_.size(); ++i)
    emptyTrack(i);
  drain();
}

// ---- time

void AnimationState::update(float delta) {
  delta *= timeScale_;
  for (size_t i = 0; i < tracks_.size(); ++i) {
    RefPtr<TrackEntry> current = tracks_[i];
    if (!current) continue;
    float currentDelta = delta * current->timeScale_;
    if (current->delay_ > 0.0f) {
      current->delay_ -= currentDelta;
      if (current->delay_ > 0.0f) continue;
      currentDelta = -current->delay_;
      current->delay_ = 0.0f;
    }
    RefPtr<TrackEntry> next = current->next_;
    if (next) {
      // The queued entry starts once this one's track time reaches the queued delay; the
      // time beyond that point already counts for the new entry.
      float reached = current->trackTime_ + currentDelta;
      if (reached >= next->delay_) {
        float beyond = reached - next->delay_;
        float seconds = current->timeScale_ != 0.0f ? beyond / current->timeScale_ : 0.0f;
        next->delay_ = 0.0f;
        next->trackTime_ = seconds * next->timeScale_;
        current->trackTime_ = reached;
        setCurrent(static_cast<int>(i), next, true);
        next->mixTime_ += seconds;
        continue;
      }
    }
    if (current->mixingFrom_) updateMixingFrom(current, delta);
    current->trackTime_ += currentDelta;
  }
  drain();
}

void AnimationState::updateMixingFrom(TrackEntry* to, float delta) {
  RefPtr<TrackEntry> from = to->mixingFrom_;
  if (!from) return;
  updateMixingFrom(from, delta);
  if (to->mixedOut_) {
    // The old entries were posed at the end of the mix: they are done.
    to->mixingFrom_ = nullptr;
    for (TrackEntry* entry = from.get(); entry != nullptr; entry = entry->mixingFrom_.get())
      queueEnd(entry);
    return;
  }
  from->trackTime_ += delta * from->timeScale_;
  to->mixTime_ += delta;
}

// ---- posing

void AnimationState::apply(Skeleton& skeleton) {
  size_t properties = static_cast<size_t>(PropertyIds::of(skeleton.getData()).count());
  keyedBelow_.assign(properties, 0);
  keyedInTrack_.resize(properties);
  for (size_t i = 0; i < tracks_.size(); ++i) {
    TrackEntry* current = tracks_[i].get();
    if (current == nullptr || current->delay_ > 0.0f) continue;
    std::fill(keyedInTrack_.begin(), keyedInTrack_.end(), 0);
    applyTrack(current, skeleton);
    for (size_t p = 0; p < properties; ++p)
      keyedBelow_[p] |= keyedInTrack_[p];
  }
  drain();
}

void AnimationState::applyTrack(TrackEntry* current, Skeleton& skeleton) {
  chain_.clear();
  mixes_.clear();
  for (TrackEntry* e = current; e != nullptr; e = e->mixingFrom_.get()) {
    chain_.push_back(e);
    // How far the entry has mixed in over the one before it (the oldest counts as fully in).
    float mix = 1.0f;
    if (e->mixingFrom_ && e->mixDuration_ > 0.0f)
      mix = std::min(1.0f, e->mixTime_ / e->mixDuration_);
    mixes_.push_back(mix);
  }
  size_t n = chain_.size();
  size_t properties = keyedInTrack_.size();
  for (size_t k = n; k-- > 0;) {
    TrackEntry* entry = chain_[k];
    const Animation* animation = entry->animation_;
    float time = entry->getAnimationTime();
    // Fraction of the way the newer entry has mixed over this one (0 for the current entry).
    float mixedOver = k > 0 ? mixes_[k - 1] : 0.0f;
    float ownWeight = k + 1 < n ? mixes_[k] : 1.0f;
    for (const auto& timeline : animation->getTimelines()) {
      int id = timeline->getPropertyId();
      if (id < 0 || static_cast<size_t>(id) >= properties) continue;  // events, or foreign data
      size_t p = static_cast<size_t>(id);
      bool fromSetup = keyedBelow_[p] == 0 && keyedInTrack_[p] == 0;
      if (k == 0) {
        timeline->apply(skeleton, time, ownWeight, fromSetup);
        keyedInTrack_[p] = 1;
        continue;
      }
      // The nearest newer entry of the chain that keys the property decides it (or blends
      // over it).
      bool keyedByNewer = false;
      size_t newer = 0;
      for (size_t j = k; j-- > 0;) {
        if (chain_[j]->animation_->hasProperty(id)) {
          keyedByNewer = true;
          newer = j;
          break;
        }
      }
      if (timeline->isDiscrete()) {
        if (!keyedByNewer) {
          float threshold = timeline->getKind() == TimelineKind::DrawOrder
                                ? entry->drawOrderThreshold_
                                : entry->attachmentThreshold_;
          if (mixedOver < threshold) {
            timeline->apply(skeleton, time, 1.0f, fromSetup);
          } else if (fromSetup) {
            timeline->setToSetupPose(skeleton);
          }
        }
        keyedInTrack_[p] = 1;
        continue;
      }
      float alpha = ownWeight;
      if (!keyedByNewer) {
        // Every newer entry that leaves the property alone fades this entry's part of it.
        for (size_t j = 0; j < k; ++j)
          alpha *= 1.0f - mixes_[j];
      } else {
        for (size_t j = newer + 1; j < k; ++j)
          alpha *= 1.0f - mixes_[j];
      }
      timeline->apply(skeleton, time, alpha, fromSetup);
      keyedInTrack_[p] = 1;
    }
  }
  // Events and completions, oldest first; a mixing-out entry's events fire only below its
  // threshold.
  for (size_t k = n; k-- > 0;) {
    TrackEntry* entry = chain_[k];
    bool fireEvents = k == 0 || mixes_[k - 1] < entry->eventThreshold_;
    queueEntryEvents(entry, fireEvents);
  }
  for (size_t k = 0; k + 1 < n; ++k)
    if (mixes_[k] >= 1.0f) chain_[k]->mixedOut_ = true;
}

void AnimationState::queueEntryEvents(TrackEntry* entry, bool fireEvents) {
  const Animation* animation = entry->animation_;
  const EventTimeline* timeline = fireEvents ? animation->getEventTimeline() : nullptr;
  double duration = static_cast<double>(animation->getDuration());
  double now = static_cast<double>(entry->trackTime_);
  bool first = !entry->applied_;
  double last = first ? 0.0 : static_cast<double>(entry->appliedTrackTime_);
  entry->applied_ = true;
  entry->appliedTrackTime_ = entry->trackTime_;
  if (!first && !(now > last)) return;  // no time passed, it was moved back, or it is NaN
  events_.clear();

  if (duration <= 0.0) {
    if (first) {
      if (timeline != nullptr) timeline->collect(0.0f, 0.0f, true, &events_);
      for (const Event& e : events_)
        queue(EventType::Event, entry, &e);
      queue(EventType::Complete, entry, nullptr, 1);
    }
    return;
  }

  if (!entry->loop_) {
    if (!first && last >= duration) return;
    if (timeline != nullptr)
      timeline->collect(static_cast<float>(last), static_cast<float>(std::min(now, duration)),
                        first, &events_);
    for (const Event& e : events_)
      queue(EventType::Event, entry, &e);
    if (now >= duration) queue(EventType::Complete, entry, nullptr, 1);
    return;
  }

  // Looping: each loop passed fires its events up to its end, then its completion. Loops are
  // counted in doubles: a track time far beyond any loop count an int holds stays defined.
  double startLoop = std::floor(last / duration);
  double endLoop = std::floor(now / duration);
  bool includeStart = first;
  if (!std::isfinite(startLoop) || !std::isfinite(endLoop)) return;
  if (endLoop - startLoop > kMaxLoopsPerStep) {
    startLoop = endLoop - kMaxLoopsPerStep;
    last = startLoop * duration;
    includeStart = true;
  }
  int loops = static_cast<int>(endLoop - startLoop);  // 0 .. kMaxLoopsPerStep
  for (int k = 0; k <= loops; ++k) {
    double loop = startLoop + k;
    double loopStart = loop * duration;
    double from = k == 0 ? last - loopStart : 0.0;
    double to = std::min(now - loopStart, duration);
    bool include = k == 0 ? includeStart : true;
    if (timeline != nullptr) {
      events_.clear();
      timeline->collect(static_cast<float>(from), static_cast<float>(to), include, &events_);
      for (const Event& e : events_)
        queue(EventType::Event, entry, &e);
    }
    if (now >= loopStart + duration && (k > 0 || first || last < loopStart + duration)) {
      double count = std::min(loop + 1.0, static_cast<double>(std::numeric_limits<int>::max()));
      queue(EventType::Complete, entry, nullptr, static_cast<int>(count));
    }
  }
}

// ---- listeners

void AnimationState::queue(EventType type, TrackEntry* entry, const Event* event, int loopCount) {
  queue_.push_back({type, entry, event != nullptr ? *event : Event{}, loopCount});
}

void AnimationState::queueEnd(TrackEntry* entry) {
  if (entry->ended_) return;
  entry->ended_ = true;
  queue(EventType::End, entry);
}

void AnimationState::drain() {
  // A listener that plays or clears animations queues more; the outer drain delivers them.
  if (draining_) return;
  draining_ = true;
  for (size_t i = 0; i < queue_.size(); ++i) {
    QueuedEvent item = std::move(queue_[i]);
    TrackEntry* entry = item.entry.get();
    const Event* event = item.type == EventType::Event ? &item.event : nullptr;
    if (entry->listener_) {
      AnimationStateListener own = entry->listener_;  // the listener may replace itself
      own(entry, item.type, event, item.loopCount);
    }
    if (listener_) {
      AnimationStateListener all = listener_;
      all(entry, item.type, event, item.loopCount);
    }
    if (item.type == EventType::End) {
      // An ended entry leaves the state: let go of what it linked to.
      entry->mixingFrom_ = nullptr;
      entry->next_ = nullptr;
    }
  }
  queue_.clear();
  draining_ = false;
}

}  // namespace engine::skeleton
