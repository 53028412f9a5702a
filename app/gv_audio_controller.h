// GVAudioControllerT<T>: plays sounds by key from a ConfigDataTemplate<T> table. It registers
// the files of a key with the bridge's effect registry, chooses one file per play (in order,
// at random, or at random without repeating the last), keeps one playback record per key, and
// runs a 0.1-second tick for delayed starts and timed stops.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/config_data_template.h"
#include "engine/base/log.h"
#include "engine/base/ref.h"
#include "engine/scheduler/scheduler.h"
#include "framework/utils/zr_utils.h"

/// The playback record of one key.
struct GVAudioRecord {
  /// Not started yet.
  static constexpr int kStateIdle = 0;
  /// Waiting for its delay to run out.
  static constexpr int kStateDelayed = 1;
  /// Playing with a stop time.
  static constexpr int kStateTimed = 2;
  /// Playing freely, or finished.
  static constexpr int kStateDone = 3;

  /// The bridge's id of the last start, -1 when none.
  int effectId = -1;
  /// Seconds until the stop, counting down in the timed state.
  float remainingDuration = 0.0f;
  /// Seconds until the start, counting down in the delayed state.
  float remainingDelay = 0.0f;
  /// The bridge's key of the file chosen last: its name without folder and extension.
  std::string effectKey = "none";
  /// As passed to the last play.
  bool loop = true;
  int state = kStateIdle;
  /// As passed to the last play, 0-1.
  float volume = 1.0f;
};

/// T has the fields of SoundTemplate (key, mode, files, duration, delay, loop, exclusions,
/// volume) and a static InitData(). Every member runs on the game thread.
template <class T>
class GVAudioControllerT : public engine::Ref {
 public:
  using Table = ConfigDataTemplate<T>;
  /// A uniform random number in [0, n) for n >= 1.
  using RandomSource = std::function<int(int n)>;

  /// The scheduler key of the tick.
  static constexpr const char* kTickKey = "GVAudioController::tick";
  /// Seconds between ticks.
  static constexpr float kTickInterval = 0.1f;

  GVAudioControllerT() = default;

  // ---- preloading ----

  /// preloadOne for every key of the group.
  void preload(const std::string& group) {
    for (const T& t : Table::Lis(group))
      preloadOne(t.key, t);
  }

  /// Creates the key's record and registers its files, once per key; a key that is not in
  /// the table gets nothing.
  void preloadOne(const std::string& key) {
    std::optional<T> t = Table::Tem(key);
    if (!t) {
      engine::logWarning("GVAudioController: %s %s", key.c_str(), "is not a sound key");
      return;
    }
    preloadOne(key, *t);
  }

  // ---- playing ----

  /// Plays the key with its table settings: the bridge's effect id, or -1 when nothing was
  /// started (a key that is not in the table, an exclusion playing, a delayed start).
  int play(const std::string& key) {
    std::optional<T> t = Table::Tem(key);
    if (!t) return -1;
    return play(key, t->duration, t->delay, t->loop, &*t, t->volume);
  }

  /// Plays with explicit settings; `tmpl` null means the key's table record. `duration` and
  /// `delay` are seconds (0 or less: none), `volume` 0-1. The effect id, or -1 (or, for a
  /// delayed start, the id of the key's previous start).
  int play(const std::string& key, float duration, float delay, bool loop, const T* tmpl,
           float volume) {
    ensureTick();
    std::optional<T> fromTable;
    if (tmpl == nullptr) {
      fromTable = Table::Tem(key);
      if (!fromTable) return -1;
      tmpl = &*fromTable;
    }
    if (isExcluded(tmpl->exclusions)) return -1;
    preloadOne(key, *tmpl);
    std::string file = getSoundFilePath(key, *tmpl);
    GVAudioRecord& record = getFreeConParam(key);
    // A key has one record: a looping sound left running would play on, untracked, for ever.
    if (record.loop && record.effectId >= 0 && ZRUtils::isEffectPlayingOrPaused(record.effectId))
      ZRUtils::stopEffect(record.effectId);
    record.state = delay > 0.0f      ? GVAudioRecord::kStateDelayed
                   : duration > 0.0f ? GVAudioRecord::kStateTimed
                                     : GVAudioRecord::kStateIdle;
    record.effectKey = baseName(file);
    record.remainingDuration = duration;
    record.remainingDelay = delay;
    record.loop = loop;
    record.volume = volume;
    if (record.state == GVAudioRecord::kStateIdle) {
      start(record);
      record.state = GVAudioRecord::kStateDone;
    } else if (record.state == GVAudioRecord::kStateTimed) {
      start(record);
    }
    return record.effectId;
  }

  /// Stops the key's sound and cancels its pending start or stop.
  void stop(const std::string& key) {
    auto it = records_.find(key);
    if (it == records_.end()) return;
    it->second.state = GVAudioRecord::kStateDone;
    ZRUtils::stopEffect(it->second.effectId);
  }

  /// False without a record; true while a timed sound runs; otherwise whether the bridge
  /// reports the key's last sound as playing.
  bool isPlaying(const std::string& key) const {
    auto it = records_.find(key);
    if (it == records_.end()) return false;
    if (it->second.state == GVAudioRecord::kStateTimed) return true;
    return ZRUtils::isEffectPlaying(it->second.effectId);
  }

  /// Hands one of the key's files to the bridge's music player (which loops it and does not
  /// restart the track already playing); `volume` -1 means the table's. Nothing for a key
  /// that is not in the table.
  void playBackgroundMusic(const std::string& key, float volume = -1.0f) {
    std::optional<T> t = Table::Tem(key);
    if (!t) return;
    ZRUtils::playBackgroundMusic(getSoundFilePath(key, *t), volume == -1.0f ? t->volume : volume);
  }

  /// Puts every record in the finished state with its loop flag cleared: pending delayed
  /// starts and timed stops are cancelled (sounds already playing are left to the caller).
  void resetAllRecords() {
    for (auto& [key, record] : records_) {
      record.state = GVAudioRecord::kStateDone;
      record.loop = false;
    }
  }

  // ---- the pieces ----

  /// The file chosen for this play (the empty text for an empty piece).
  std::string getSoundFilePath(const std::string& key, const T& tmpl) {
    std::vector<std::string> pieces;
    split(tmpl.files, ":", pieces);
    int n = static_cast<int>(pieces.size());
    int index = 0;
    auto last = lastChoice_.find(key);
    bool hasLast = last != lastChoice_.end() && last->second >= 0 && last->second < n;
    if (tmpl.mode == "Order") {
      index = hasLast ? (last->second + 1) % n : 0;
      lastChoice_[key] = index;
    } else if (tmpl.mode == "NoRepetitionRandom") {
      if (!hasLast || n == 1) {
        index = random(n);
      } else {
        // Any index but the last one, uniformly.
        index = random(n - 1);
        if (index >= last->second) ++index;
      }
      lastChoice_[key] = index;
    } else {
      index = random(n);
    }
    return pieces[static_cast<size_t>(index)];
  }

  /// The key's record, created on first use.
  GVAudioRecord& getFreeConParam(const std::string& key) { return records_[key]; }

  /// Appends every piece of `text` between `separator`s to `out`, empty pieces included ("a::"
  /// gives "a", "", "").
  static void split(const std::string& text, const std::string& separator,
                    std::vector<std::string>& out) {
    if (separator.empty()) {
      out.push_back(text);
      return;
    }
    size_t begin = 0;
    for (;;) {
      size_t at = text.find(separator, begin);
      if (at == std::string::npos) {
        out.push_back(text.substr(begin));
        return;
      }
      out.push_back(text.substr(begin, at - begin));
      begin = at + separator.size();
    }
  }

  // ---- the tick ----

  /// Runs delayed starts and timed stops; `dt` seconds since the last tick.
  void tick(float dt) {
    for (auto& [key, record] : records_) {
      if (record.state == GVAudioRecord::kStateDelayed) {
        record.remainingDelay -= dt;
        if (record.remainingDelay <= 0.0f) {
          start(record);
          record.state = record.remainingDuration <= 0.0f ? GVAudioRecord::kStateDone
                                                          : GVAudioRecord::kStateTimed;
        }
      } else if (record.state == GVAudioRecord::kStateTimed) {
        record.remainingDuration -= dt;
        if (record.remainingDuration < 0.0f) {
          ZRUtils::stopEffect(record.effectId);
          record.state = GVAudioRecord::kStateDone;
        }
      }
    }
  }

  // ---- randomness, inspection and reset ----

  /// Replaces the random numbers of the file choice (null: the controller's own generator,
  /// seeded from the clock on the first play).
  void setRandomSource(RandomSource source) { randomSource_ = std::move(source); }
  /// Seeds the controller's own generator, so that runs repeat (the player's --seed).
  void seedRandom(uint32_t seed) {
    generator_.seed(seed);
    isSeeded_ = true;
  }

  /// The key's record, or null.
  const GVAudioRecord* findRecord(const std::string& key) const {
    auto it = records_.find(key);
    return it == records_.end() ? nullptr : &it->second;
  }
  /// Number of keys that refer to a registered file (0 when it is not registered).
  int effectFileCount(const std::string& file) const {
    auto it = effectFiles_.find(file);
    return it == effectFiles_.end() ? 0 : it->second;
  }
  size_t recordCount() const { return records_.size(); }

  /// Forgets records, registered files, choices and the random source, and stops the tick, as
  /// a new process would start (tests and the player's restart).
  void reset() {
    engine::Scheduler::shared().unschedule(kTickKey, this);
    records_.clear();
    effectFiles_.clear();
    lastChoice_.clear();
    randomSource_ = nullptr;
    isSeeded_ = false;
  }

 protected:
  ~GVAudioControllerT() override { engine::Scheduler::shared().unschedule(kTickKey, this); }

 private:
  void preloadOne(const std::string& key, const T& tmpl) {
    if (records_.count(key) != 0) return;
    records_[key];
    std::vector<std::string> pieces;
    split(tmpl.files, ":", pieces);
    for (const std::string& path : pieces) {
      if (path.empty()) continue;  // a silent piece: nothing to register
      auto it = effectFiles_.find(path);
      if (it == effectFiles_.end()) {
        ZRUtils::addEffect(path);
        it = effectFiles_.emplace(path, 0).first;
      }
      ++it->second;
    }
  }

  /// Whether one of the comma-separated keys is playing (or timed, or paused).
  bool isExcluded(const std::string& exclusions) const {
    if (exclusions.empty()) return false;
    std::vector<std::string> keys;
    split(exclusions, ",", keys);
    for (const std::string& other : keys) {
      auto it = records_.find(other);
      if (it == records_.end()) continue;
      if (it->second.state == GVAudioRecord::kStateTimed ||
          ZRUtils::isEffectPlaying(it->second.effectId) ||
          ZRUtils::isEffectPaused(it->second.effectId))
        return true;
    }
    return false;
  }

  void start(GVAudioRecord& record) {
    record.effectId = ZRUtils::playEffect(record.effectKey, record.loop, record.volume);
  }

  /// The tick is scheduled by the first play; it is scheduled again if the scheduler was
  /// emptied since (a restarted director).
  void ensureTick() {
    engine::Scheduler& scheduler = engine::Scheduler::shared();
    if (scheduler.isScheduled(kTickKey, this)) return;
    // Safe to capture this: the controller is the target and unschedules its tick when it goes.
    scheduler.schedule([this](float dt) { tick(dt); }, this, kTickInterval,
                       engine::Scheduler::kRepeatForever, 0.0f, false, kTickKey);
  }

  int random(int n) {
    if (n <= 1) return 0;
    if (randomSource_) {
      int r = randomSource_(n);
      return r >= 0 && r < n ? r : 0;
    }
    if (!isSeeded_) {
      generator_.seed(static_cast<uint32_t>(ZRUtils::millisecond()));
      isSeeded_ = true;
    }
    return std::uniform_int_distribution<int>(0, n - 1)(generator_);
  }

  /// The text between the last "/" and the last "." of a path.
  static std::string baseName(const std::string& path) {
    std::string name = ZRUtils::getFileName(path);
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
  }

  std::map<std::string, GVAudioRecord> records_;
  std::map<std::string, int> effectFiles_;
  std::map<std::string, int> lastChoice_;
  RandomSource randomSource_;
  std::mt19937 generator_;
  bool isSeeded_ = false;
};
