// Scheduler: per-frame updates ordered by priority, keyed timers with
// interval, repeat and delay on any target (nodes or any other object), pause
// and resume per target, and a thread-safe queue of work for the game thread.
#pragma once

#include <climits>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

/// A timer's callback; `dt` is the time it covers, seconds.
using SchedulerCallback = std::function<void(float dt)>;

class Scheduler {
 public:
  /// Pass as `repeat` to run until unscheduled.
  static constexpr unsigned kRepeatForever = UINT_MAX - 1;
  /// Priority of engine-internal updates that must run before every other one.
  static constexpr int kPrioritySystem = INT_MIN;

  Scheduler();
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  /// The scheduler of the game thread, used by every node; the director ticks it.
  static Scheduler& shared();

  /// Advances everything by `dt` seconds (multiplied by the time scale):
  /// first the game-thread queue, then updates by priority, then timers.
  void update(float dt);

  // per-frame updates

  /// Calls `fn` every frame; lower priorities run first, equal ones in the
  /// order they were scheduled. A target has at most one update: scheduling
  /// again changes nothing.
  void scheduleUpdate(const void* target, int priority, bool paused, SchedulerCallback fn);
  void unscheduleUpdate(const void* target);
  bool isUpdateScheduled(const void* target) const;

  // keyed timers

  /// Calls `fn` after `delay` seconds, then every `interval` seconds (every
  /// frame when 0), `repeat` more times (kRepeatForever: until unscheduled).
  /// `paused` applies when the target has no other scheduled work. Scheduling
  /// a key that the target already runs only changes its interval.
  void schedule(SchedulerCallback fn, const void* target, float interval, unsigned repeat,
                float delay, bool paused, const std::string& key);
  /// Runs `fn` once after `delay` seconds.
  void scheduleOnce(SchedulerCallback fn, const void* target, float delay,
                    const std::string& key);
  void unschedule(const std::string& key, const void* target);
  bool isScheduled(const std::string& key, const void* target) const;

  /// Removes the target's update and timers.
  void unscheduleAllForTarget(const void* target);
  void unscheduleAll();

  // pausing

  void pauseTarget(const void* target);
  void resumeTarget(const void* target);
  bool isTargetPaused(const void* target) const;

  /// Multiplies every dt; 1 is real time.
  void setTimeScale(float scale) { timeScale_ = scale; }
  float getTimeScale() const { return timeScale_; }

  // game-thread queue

  /// Queues `fn` to run on the game thread at the start of the next update.
  /// Safe from any thread.
  void runOnGameThread(std::function<void()> fn);
  /// Runs what is queued so far; update() does it first. A host ending its run calls it once
  /// its loaders have stopped, so that nothing of the run is left for the next one. Game thread.
  void runGameThreadQueue();

 private:
  struct Timer;
  struct UpdateEntry;
  struct TargetEntry;

  TargetEntry& entryFor(const void* target, bool paused);
  TargetEntry* findEntry(const void* target) const;
  void removeEntryIfEmpty(TargetEntry* entry);
  void tickTimer(Timer& timer, double dt);
  void collectGarbage();
  void insertUpdate(std::unique_ptr<UpdateEntry> update);

  std::unordered_map<const void*, std::unique_ptr<TargetEntry>> targets_;
  std::vector<TargetEntry*> targetOrder_;  // first-scheduled first
  std::vector<std::unique_ptr<UpdateEntry>> updates_;  // sorted by priority, stable
  std::vector<std::unique_ptr<UpdateEntry>> pendingUpdates_;  // scheduled during an update
  std::vector<std::unique_ptr<TargetEntry>> retiredTargets_;  // freed after the update
  bool isUpdating_ = false;
  float timeScale_ = 1.0f;

  std::mutex queueMutex_;  // guards gameThreadQueue_
  std::vector<std::function<void()>> gameThreadQueue_;
};

}  // namespace engine
