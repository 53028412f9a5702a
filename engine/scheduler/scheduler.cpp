// Scheduler bookkeeping. Removals during an update are only marked; the
// entries are freed once the update has finished, so a callback can
// unschedule anything (itself included) without harm.
#include "engine/scheduler/scheduler.h"

#include <algorithm>

#include "engine/base/log.h"

namespace engine {

// Runs per-frame callbacks and keyed timers for targets, which are opaque pointers used only as
// lookup keys. One entry per target holds its timers, its pause flag and a link to its per-frame
// callback, which is stored in a separate list sorted by priority. A frame first drains the queued
// functions, then walks the per-frame callbacks, then the timers target by target, and last sweeps
// out what was marked. While the two walks run, a flag turns removals into marks and holds new
// work back until the next frame, so the lists never shift under the loops.
struct Scheduler::Timer {
  std::string key;
  SchedulerCallback callback;
  double interval = 0.0;
  double delay = 0.0;
  // Runs after the first: a timer ends once timesExecuted exceeds this, so 0 fires once and 2
  // fires three times.
  unsigned repeat = 0;
  double elapsed = 0.0;
  unsigned timesExecuted = 0;
  bool useDelay = false;
  bool isCancelled = false;
  bool isFresh = false;  // scheduled during the current update: starts next frame
  bool runsForever() const { return repeat == kRepeatForever; }
};

struct Scheduler::UpdateEntry {
  int priority = 0;
  SchedulerCallback callback;
  TargetEntry* owner = nullptr;
  bool isRemoved = false;
};

// Owns its timers but only points at its UpdateEntry, which lives in the update list or the
// pending list. The pause flag covers both kinds of callback.
struct Scheduler::TargetEntry {
  const void* target = nullptr;
  bool isPaused = false;
  bool isRemoved = false;
  std::vector<std::unique_ptr<Timer>> timers;
  UpdateEntry* update = nullptr;

  // Cancelled timers are passed over, so a key is free again at once even while its old timer
  // waits to be swept.
  Timer* findTimer(const std::string& key) const {
    for (const auto& t : timers)
      if (!t->isCancelled && t->key == key) return t.get();
    return nullptr;
  }
  bool hasLiveTimers() const {
    return std::any_of(timers.begin(), timers.end(), [](const auto& t) { return !t->isCancelled; });
  }
};

Scheduler::Scheduler() = default;

Scheduler& Scheduler::shared() {
  // Lives for the process: nodes may unschedule themselves during static destruction.
  static Scheduler* scheduler = new Scheduler;
  return *scheduler;
}
Scheduler::~Scheduler() = default;

Scheduler::TargetEntry* Scheduler::findEntry(const void* target) const {
  auto it = targets_.find(target);
  return it == targets_.end() ? nullptr : it->second.get();
}

// `paused` counts only when the entry is created; an existing entry keeps its own pause state. The
// entry is held by unique_ptr, so the raw pointer in targetOrder_ stays valid when the map moves
// its elements.
Scheduler::TargetEntry& Scheduler::entryFor(const void* target, bool paused) {
  if (TargetEntry* e = findEntry(target)) return *e;
  auto entry = std::make_unique<TargetEntry>();
  entry->target = target;
  entry->isPaused = paused;
  TargetEntry* raw = entry.get();
  targets_.emplace(target, std::move(entry));
  targetOrder_.push_back(raw);
  return *raw;
}

// A paused entry is kept even with nothing scheduled, because dropping it would forget the pause.
// During an update the entry leaves the map at once but moves to retiredTargets_, since the timer
// walk may still hold a pointer to it.
void Scheduler::removeEntryIfEmpty(TargetEntry* entry) {
  if (entry == nullptr || entry->isPaused || entry->update != nullptr || entry->hasLiveTimers())
    return;
  entry->isRemoved = true;
  auto it = targets_.find(entry->target);
  if (it == targets_.end()) return;
  std::unique_ptr<TargetEntry> owned = std::move(it->second);
  targets_.erase(it);
  if (isUpdating_) {
    retiredTargets_.push_back(std::move(owned));
  } else {
    targetOrder_.erase(std::remove(targetOrder_.begin(), targetOrder_.end(), entry),
                       targetOrder_.end());
  }
}

void Scheduler::scheduleUpdate(const void* target, int priority, bool paused,
                               SchedulerCallback fn) {
  TargetEntry& entry = entryFor(target, paused);
  if (entry.update != nullptr) return;
  auto update = std::make_unique<UpdateEntry>();
  update->priority = priority;
  update->callback = std::move(fn);
  update->owner = &entry;
  entry.update = update.get();
  // Inserting while the update list is being walked would shift it; new
  // entries wait until the walk is over and start next frame.
  if (isUpdating_) {
    pendingUpdates_.push_back(std::move(update));
  } else {
    insertUpdate(std::move(update));
  }
}

void Scheduler::insertUpdate(std::unique_ptr<UpdateEntry> update) {
  // upper_bound places equal priorities in scheduling order: adding 0 to {0, 0, 5} puts it third,
  // just before the 5.
  auto pos = std::upper_bound(updates_.begin(), updates_.end(), update->priority,
                              [](int p, const auto& u) { return p < u->priority; });
  updates_.insert(pos, std::move(update));
}

void Scheduler::unscheduleUpdate(const void* target) {
  TargetEntry* entry = findEntry(target);
  if (entry == nullptr || entry->update == nullptr) return;
  UpdateEntry* update = entry->update;
  update->isRemoved = true;
  update->owner = nullptr;
  // Cleared straight away so the same target can schedule a new update within this frame, while
  // the marked one waits to be swept.
  entry->update = nullptr;
  if (!isUpdating_) {
    auto it = std::find_if(updates_.begin(), updates_.end(),
                           [update](const auto& u) { return u.get() == update; });
    if (it != updates_.end()) updates_.erase(it);
  }
  removeEntryIfEmpty(entry);
}

bool Scheduler::isUpdateScheduled(const void* target) const {
  TargetEntry* entry = findEntry(target);
  return entry != nullptr && entry->update != nullptr;
}

void Scheduler::schedule(SchedulerCallback fn, const void* target, float interval, unsigned repeat,
                         float delay, bool paused, const std::string& key) {
  if (!fn) {
    logWarning("Scheduler: schedule %s: empty callback ignored", key.c_str());
    return;
  }
  TargetEntry& entry = entryFor(target, paused);
  // A live key keeps its timer, with its callback, repeat count, delay and elapsed time; only the
  // interval is replaced.
  if (Timer* existing = entry.findTimer(key)) {
    existing->interval = static_cast<double>(std::max(0.0f, interval));
    return;
  }
  auto timer = std::make_unique<Timer>();
  timer->key = key;
  timer->callback = std::move(fn);
  timer->interval = static_cast<double>(std::max(0.0f, interval));
  timer->delay = static_cast<double>(std::max(0.0f, delay));
  timer->useDelay = delay > 0.0f;
  timer->repeat = repeat;
  // The timer walk rereads the list sizes as it goes and would reach this timer in the same frame;
  // the flag makes it wait until collectGarbage clears it.
  timer->isFresh = isUpdating_;
  entry.timers.push_back(std::move(timer));
}

void Scheduler::scheduleOnce(SchedulerCallback fn, const void* target, float delay,
                             const std::string& key) {
  // With interval 0 and repeat 0 the timer ends after a single run, on the first tick that covers
  // the delay.
  schedule(std::move(fn), target, 0.0f, 0, delay, false, key);
}

void Scheduler::unschedule(const std::string& key, const void* target) {
  TargetEntry* entry = findEntry(target);
  if (entry == nullptr) return;
  Timer* timer = entry->findTimer(key);
  if (timer == nullptr) return;
  timer->isCancelled = true;
  if (!isUpdating_) {
    entry->timers.erase(std::remove_if(entry->timers.begin(), entry->timers.end(),
                                       [](const auto& t) { return t->isCancelled; }),
                        entry->timers.end());
  }
  removeEntryIfEmpty(entry);
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
  TargetEntry* entry = findEntry(target);
  return entry != nullptr && entry->findTimer(key) != nullptr;
}

void Scheduler::unscheduleAllForTarget(const void* target) {
  TargetEntry* entry = findEntry(target);
  if (entry == nullptr) return;
  for (auto& t : entry->timers)
    t->isCancelled = true;
  if (!isUpdating_) entry->timers.clear();
  if (entry->update != nullptr) unscheduleUpdate(target);
  // Looked up again because unscheduleUpdate may already have removed and freed the entry.
  entry = findEntry(target);
  if (entry != nullptr) {
    entry->isPaused = false;  // nothing left to pause; a later schedule decides anew
    removeEntryIfEmpty(entry);
  }
}

void Scheduler::unscheduleAll() {
  if (isUpdating_) {
    // The keys are copied first, since unscheduling a target can erase it from the map being
    // iterated.
    std::vector<const void*> all;
    all.reserve(targets_.size());
    for (const auto& [target, entry] : targets_)
      all.push_back(target);
    for (const void* t : all)
      unscheduleAllForTarget(t);
    return;
  }
  // Move the callbacks out before they are destroyed: a destructor may schedule again.
  auto targets = std::move(targets_);
  auto updates = std::move(updates_);
  targets_.clear();
  updates_.clear();
  targetOrder_.clear();
}

void Scheduler::pauseTarget(const void* target) {
  // Creates an entry even for a target with nothing scheduled, so whatever is scheduled later
  // finds it and starts paused.
  entryFor(target, true).isPaused = true;
}

void Scheduler::resumeTarget(const void* target) {
  TargetEntry* entry = findEntry(target);
  if (entry == nullptr) return;
  entry->isPaused = false;
  removeEntryIfEmpty(entry);
}

bool Scheduler::isTargetPaused(const void* target) const {
  TargetEntry* entry = findEntry(target);
  return entry != nullptr && entry->isPaused;
}

// The mutex guards this queue alone; the other lists are used without a lock, so work from another
// thread has to enter here.
void Scheduler::runOnGameThread(std::function<void()> fn) {
  std::lock_guard<std::mutex> lock(queueMutex_);
  gameThreadQueue_.push_back(std::move(fn));
}

void Scheduler::runGameThreadQueue() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard<std::mutex> lock(queueMutex_);
    // Swapping lets the functions run without the lock, so one of them can queue another without
    // deadlock; that one waits for the next frame.
    batch.swap(gameThreadQueue_);
  }
  for (auto& fn : batch)
    fn();
}

// Adds the frame time, then fires once for the delay and once for each whole interval it covers.
// With delay 1.0, interval 0.5 and repeat 2, a first tick of 1.7 fires with 1.0, then with 0.5,
// and carries 0.2 over; the third run is still to come.
void Scheduler::tickTimer(Timer& timer, double dt) {
  timer.elapsed += dt;
  auto fire = [&](double covered) {
    ++timer.timesExecuted;
    // A timer's last run ends it before its callback, so the callback may schedule its key
    // again (a one-shot timer that brings the next one) and get a timer of its own.
    if (!timer.runsForever() && timer.timesExecuted > timer.repeat) timer.isCancelled = true;
    // Copy the callback: it may unschedule (and so mark) its own timer.
    SchedulerCallback callback = timer.callback;
    callback(static_cast<float>(covered));
  };
  if (timer.useDelay) {
    if (timer.elapsed < timer.delay) return;
    timer.elapsed -= timer.delay;
    timer.useDelay = false;
    fire(timer.delay);
    if (timer.isCancelled) return;
  }
  // Interval 0 means once per tick: the whole elapsed time becomes the interval and is passed to
  // the callback.
  double interval = timer.interval > 0.0 ? timer.interval : timer.elapsed;
  while (timer.elapsed >= interval && !timer.isCancelled) {
    timer.elapsed -= interval;
    fire(interval);
    // Needed when elapsed and interval are both 0, as with a zero dt, where the loop condition
    // would otherwise stay true for a timer that repeats forever.
    if (timer.elapsed <= 0.0) break;
  }
}

void Scheduler::update(float rawDt) {
  // Runs before isUpdating_ is set, so what these functions schedule goes straight into the lists
  // and can take part in this same frame.
  runGameThreadQueue();
  double dt = static_cast<double>(rawDt) * static_cast<double>(timeScale_);
  isUpdating_ = true;

  for (size_t i = 0; i < updates_.size(); ++i) {
    UpdateEntry* u = updates_[i].get();
    if (u->isRemoved || u->owner == nullptr || u->owner->isPaused) continue;
    SchedulerCallback callback = u->callback;
    callback(static_cast<float>(dt));
  }

  // Indexing, rather than iterators, because callbacks can append targets while this loop runs.
  for (size_t i = 0; i < targetOrder_.size(); ++i) {
    TargetEntry* entry = targetOrder_[i];
    if (entry->isRemoved || entry->isPaused) continue;
    for (size_t k = 0; k < entry->timers.size(); ++k) {
      Timer* timer = entry->timers[k].get();
      if (timer->isCancelled || timer->isFresh) continue;
      tickTimer(*timer, dt);
      // The callback may have removed or paused its own target; its remaining timers are then left
      // alone for this frame.
      if (entry->isRemoved || entry->isPaused) break;
    }
  }

  isUpdating_ = false;
  collectGarbage();
}

// Must run with isUpdating_ already false, so that removeEntryIfEmpty frees entries directly
// instead of retiring them again.
void Scheduler::collectGarbage() {
  updates_.erase(
      std::remove_if(updates_.begin(), updates_.end(), [](const auto& u) { return u->isRemoved; }),
      updates_.end());
  std::vector<std::unique_ptr<UpdateEntry>> pending;
  pending.swap(pendingUpdates_);
  for (auto& u : pending)
    if (!u->isRemoved) insertUpdate(std::move(u));
  // Collected first and removed afterwards, because removeEntryIfEmpty erases from targetOrder_,
  // which this loop is walking.
  std::vector<TargetEntry*> emptied;
  for (TargetEntry* entry : targetOrder_) {
    if (entry->isRemoved) continue;
    entry->timers.erase(std::remove_if(entry->timers.begin(), entry->timers.end(),
                                       [](const auto& t) { return t->isCancelled; }),
                        entry->timers.end());
    for (auto& t : entry->timers)
      t->isFresh = false;
    if (entry->timers.empty() && entry->update == nullptr && !entry->isPaused)
      emptied.push_back(entry);
  }
  for (TargetEntry* entry : emptied)
    removeEntryIfEmpty(entry);
  // Pointers to retired entries leave the order list before the next step frees the entries
  // themselves.
  targetOrder_.erase(std::remove_if(targetOrder_.begin(), targetOrder_.end(),
                                    [](TargetEntry* e) { return e->isRemoved; }),
                     targetOrder_.end());
  retiredTargets_.clear();
}

}  // namespace engine
