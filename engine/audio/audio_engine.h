// AudioEngine: music and effects by file, with ids, loop, volume, pause/resume/stop and state
// queries; a master effect volume that spares exempt sounds; pause, resume and stop of every
// sound but one. A flat static API on the game thread over one AudioBackend.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/audio/audio_backend.h"

namespace engine {

class SilentAudioBackend;

class AudioEngine {
 public:
  /// What play2d returns when nothing was started.
  static constexpr int kInvalidAudioId = -1;
  /// What the time queries return when the length or position is not known.
  static constexpr float kTimeUnknown = -1.0f;

  /// Called on the game thread when a sound that does not loop reaches its end.
  using FinishCallback = std::function<void(int audioId, const std::string& file)>;

  // the backend

  /// Makes sure a backend is installed: the SDL_mixer backend when an audio device opens,
  /// otherwise the silent one (said once in the log). On a virtual clock (headless runs and
  /// tests) always the silent one, quietly, so that sounds end on that clock. True when sounds
  /// are audible.
  static bool lazyInit();
  /// Stops every sound and installs `backend` (null: the next call picks one by lazyInit).
  static void useBackend(std::unique_ptr<AudioBackend> backend);
  /// Installs a fresh silent backend and returns it (tests and headless runs).
  static SilentAudioBackend* useSilentBackend();
  /// The backend in use, or null before the first call.
  static AudioBackend* getBackend();
  /// Stops every sound, empties the cache, closes the backend and puts the master volume back
  /// to 1. The next call starts afresh; ids handed out before are not given out again.
  static void end();

  // playing

  /// Starts `file` (looked up through FileUtils) at `volume` (0..1, clamped), multiplied by the
  /// master effect volume unless `exemptFromMaster`. The new sound's id (>= 0, never reused),
  /// or kInvalidAudioId with one log line naming the file when it is missing or undecodable.
  static int play2d(const std::string& file, bool loop = false, float volume = 1.0f,
                    bool exemptFromMaster = false);
  static void setLoop(int audioId, bool loop);
  static bool isLoop(int audioId);
  /// Sets a sound's volume (0..1, clamped); the flag decides afresh whether the master effect
  /// volume applies to it.
  static void setVolume(int audioId, float volume, bool exemptFromMaster = false);
  /// The volume last asked for (before the master volume), 0 for an unknown id.
  static float getVolume(int audioId);
  static void pause(int audioId);
  static void resume(int audioId);
  static void stop(int audioId);
  /// Pauses every playing sound.
  static void pauseAll();
  /// Resumes the sounds that pauseAll / pauseAllExcept paused (see resumeAllExcept).
  static void resumeAll();
  static void stopAll();
  /// Error for ids that are unknown, stopped or finished.
  static AudioState getState(int audioId);
  /// Length of the sound's file, seconds, or kTimeUnknown.
  static float getDuration(int audioId);
  /// Position in the sound's file, seconds, or kTimeUnknown for an unknown id.
  static float getCurrentTime(int audioId);
  /// Moves a sound to `seconds` into its file; false for an unknown id or a time outside it.
  static bool setCurrentTime(int audioId, float seconds);
  /// Replaces the sound's finish callback (null removes it); ignored for an unknown id.
  static void setFinishCallback(int audioId, FinishCallback callback);
  /// Number of sounds playing or paused.
  static int getPlayingAudioCount();

  // the file cache

  /// Decodes a file ahead of play. `callback`, when given, learns on the game thread at the
  /// next frame whether that worked. False (with one log line) when the file is missing or
  /// undecodable.
  static bool preload(const std::string& file, std::function<void(bool ok)> callback = nullptr);
  /// Forgets a decoded file; sounds playing it play on.
  static void uncache(const std::string& file);
  static void uncacheAll();

  // the master effect volume and the all-but-one operations

  /// Sets the master effect volume (clamped to 0..1) for sounds started or changed later.
  static void setMasterEffectVolume(float volume);
  /// Sets it and applies it at once to every sound except `exceptAudioId` and the exempt ones.
  static void setMasterEffectVolume(float volume, int exceptAudioId);
  /// The master effect volume, 0..1; 1 at start.
  static float getMasterEffectVolume();
  /// Stops every sound except `exceptAudioId`.
  static void stopAllExcept(int exceptAudioId);
  /// Pauses every playing sound except `exceptAudioId`.
  static void pauseAllExcept(int exceptAudioId);
  /// Resumes the sounds that pauseAll / pauseAllExcept paused, except `exceptAudioId`; a sound
  /// paused on its own with pause() stays paused until resume() is called for it.
  static void resumeAllExcept(int exceptAudioId);

 private:
  AudioEngine() = delete;
};

}  // namespace engine
