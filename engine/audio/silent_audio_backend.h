// SilentAudioBackend: plays nothing and records what would have played. Sounds move through
// the same states as on a real device and end when their length has passed on the engine's
// clock, so headless runs and tests on a virtual clock are exact and repeatable.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace engine {

/// How a recorded sound ended.
enum class SilentSoundEnd { None, Finished, Stopped };

/// One sound the silent backend was asked to play, kept up to date while it lives.
struct SilentSoundRecord {
  int audioId = -1;
  /// The name the game asked for.
  std::string file;
  std::string fullPath;
  bool loop = false;
  /// The level now (or when it ended); `volume` is what a mixer would be set to.
  AudioLevel level;
  /// The level it was started with.
  AudioLevel startLevel;
  /// Engine clock when it started, seconds since the epoch.
  double startSeconds = 0.0;
  /// Engine clock when it ended, seconds since the epoch; negative while it lives. A finished
  /// sound's end is the exact moment its length ran out, not the frame that noticed.
  double endSeconds = -1.0;
  /// Playing or Paused while it lives, Error once ended.
  AudioState state = AudioState::Playing;
  SilentSoundEnd ending = SilentSoundEnd::None;
  /// Length of the file, seconds.
  float duration = 0.0f;
};

class SilentAudioBackend final : public AudioBackend {
 public:
  /// The length given to sounds whose file does not tell its own, seconds.
  static constexpr float kDefaultDuration = 1.0f;

  SilentAudioBackend() = default;

  // inspection

  /// Every sound started since the last clearHistory, in start order.
  const std::vector<SilentSoundRecord>& history() const { return history_; }
  /// The sounds playing or paused now, in start order.
  std::vector<SilentSoundRecord> activeSounds() const;
  /// The record of a sound started since the last clearHistory, or null.
  const SilentSoundRecord* findSound(int audioId) const;
  /// Forgets the sounds that have ended.
  void clearHistory();
  /// Makes `file` (the name as the game passes it, or its full path) last `seconds`, whatever
  /// its content says; such a file plays even when its content is not a known format, but it
  /// must still exist.
  void setDuration(const std::string& file, float seconds);
  /// Whether a file (name or full path) is in the cache (preloaded or played).
  bool isCached(const std::string& file) const;
  size_t cachedFileCount() const { return cache_.size(); }

  // AudioBackend

  const char* name() const override { return "silent"; }
  bool play(int audioId, const AudioPlayRequest& request) override;
  void stop(int audioId) override;
  void pause(int audioId) override;
  void resume(int audioId) override;
  void setLevel(int audioId, const AudioLevel& level) override;
  void setLoop(int audioId, bool loop) override;
  float getDuration(int audioId) const override;
  float getCurrentTime(int audioId) const override;
  bool setCurrentTime(int audioId, float seconds) override;
  bool preload(const std::string& file, const std::string& fullPath) override;
  void uncache(const std::string& fullPath) override;
  void uncacheAll() override;
  /// Ends the sounds whose length has run out on the engine clock.
  void update() override;

 private:
  struct Live {
    size_t record = 0;          // index into history_
    double playedBefore = 0.0;  // seconds played up to resumedAt
    int64_t resumedAt = 0;      // engine clock, microseconds, when it last started moving
  };

  // The length of a file, or negative (logged) when it cannot be played.
  float lengthOf(const std::string& file, const std::string& fullPath);
  double playedSeconds(const Live& live, int64_t now) const;
  SilentSoundRecord& recordOf(const Live& live) { return history_[live.record]; }
  const SilentSoundRecord& recordOf(const Live& live) const { return history_[live.record]; }
  void end(std::map<int, Live>::iterator it, SilentSoundEnd ending, double endSeconds);

  std::vector<SilentSoundRecord> history_;
  std::map<int, Live> live_;                          // by id, so updates run in start order
  std::unordered_map<std::string, float> cache_;      // full path -> length, seconds
  std::unordered_map<std::string, float> durations_;  // lengths set by setDuration
};

}  // namespace engine
