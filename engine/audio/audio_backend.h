// The interface between AudioEngine and what actually makes (or pretends to make) sound.
// AudioEngine owns the ids, the states and the master volume; a backend plays, pauses and
// stops what it is told and reports the sounds that end by themselves.
#pragma once

#include <functional>
#include <string>

namespace engine {

/// The state of one sound as AudioEngine reports it.
enum class AudioState {
  Error = -1,        ///< no such sound: never started, stopped or finished
  Initializing = 0,  ///< started but not audible yet (files decode on play, so not seen today)
  Playing = 1,
  Paused = 2,
};

/// The level one sound is mixed at.
struct AudioLevel {
  /// The volume heard, 0..1: the volume asked for, times the master effect volume unless the
  /// sound is exempt from it.
  float volume = 1.0f;
  /// The volume the game asked for, 0..1.
  float requestedVolume = 1.0f;
  /// The master effect volume leaves this sound alone.
  bool exemptFromMaster = false;
};

/// One sound to start.
struct AudioPlayRequest {
  /// The name the game asked for ("sound/button.mp3").
  std::string file;
  /// Where FileUtils found it.
  std::string fullPath;
  bool loop = false;
  AudioLevel level;
};

class AudioBackend {
 public:
  /// Called on the game thread with the id of a sound that ended by itself.
  using FinishHandler = std::function<void(int audioId)>;

  virtual ~AudioBackend() = default;

  /// A short name for log lines ("SDL_mixer", "silent").
  virtual const char* name() const = 0;
  /// AudioEngine's handler for sounds that end by themselves; set once, before any play.
  void setFinishHandler(FinishHandler handler) { finishHandler_ = std::move(handler); }

  // sounds (ids come from AudioEngine, are never reused and are always live here)

  /// Starts a sound under `audioId`. False, with one log line naming the file and the reason,
  /// when the file cannot be decoded or nothing can play it.
  virtual bool play(int audioId, const AudioPlayRequest& request) = 0;
  /// Stops a sound; its finish handler is not called.
  virtual void stop(int audioId) = 0;
  virtual void pause(int audioId) = 0;
  virtual void resume(int audioId) = 0;
  virtual void setLevel(int audioId, const AudioLevel& level) = 0;
  /// Whether the sound starts over when it reaches its end.
  virtual void setLoop(int audioId, bool loop) = 0;
  /// Length of the sound's file, seconds; negative when unknown.
  virtual float getDuration(int audioId) const = 0;
  /// Position in the file, seconds.
  virtual float getCurrentTime(int audioId) const = 0;
  /// Moves to `seconds` into the file; false when that is outside it.
  virtual bool setCurrentTime(int audioId, float seconds) = 0;

  // the file cache, by full path

  /// Decodes (or measures) a file ahead of play. False, with one log line, when it cannot.
  virtual bool preload(const std::string& file, const std::string& fullPath) = 0;
  /// Forgets a cached file; sounds playing it play on.
  virtual void uncache(const std::string& fullPath) = 0;
  virtual void uncacheAll() = 0;

  /// Called on the game thread once per frame, before the game's own updates.
  virtual void update() {}

 protected:
  /// Reports a sound that ended by itself; game thread only.
  void reportFinished(int audioId) {
    if (finishHandler_) finishHandler_(audioId);
  }

 private:
  FinishHandler finishHandler_;
};

}  // namespace engine
