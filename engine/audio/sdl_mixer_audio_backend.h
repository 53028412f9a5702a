// SdlMixerAudioBackend: sound through SDL_mixer. Every file, music and effects alike, is decoded
// into a chunk and played on a mixer channel of its own.
//
// Why chunks for everything: the game keeps one music track and many short effects, and wants
// the same controls on all of them (volume, pause, the all-but-one operations, finish
// callbacks). SDL_mixer's music stream plays one file at a time through separate calls, so a
// second track (the next scene's music starting while the old one stops) or an effect routed
// there would need special cases everywhere. The cost is memory: a decoded track takes about
// 10 MB a minute at 44.1 kHz stereo, which the desktop player affords.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/audio_backend.h"

namespace engine {

class SdlMixerAudioBackend final : public AudioBackend {
 public:
  struct Options {
    /// SDL audio driver to use ("dummy" plays into nothing at real speed); empty: SDL's choice.
    std::string driver;
    /// Output rate, frames per second.
    int frequency = 44100;
    /// Output channels (2: stereo).
    int outputChannels = 2;
    /// Frames per mixing buffer.
    int bufferFrames = 1024;
  };

  /// Opens the audio device. Null, with the reason in `*error`, when no device opens (the
  /// usual case on a headless machine) or another SdlMixerAudioBackend is open.
  static std::unique_ptr<SdlMixerAudioBackend> open(const Options& options, std::string* error);
  ~SdlMixerAudioBackend() override;

  /// The name of the SDL audio driver in use ("pulseaudio", "alsa", "dummy", ...).
  std::string driverName() const;

  // AudioBackend

  const char* name() const override { return "SDL_mixer"; }
  bool play(int audioId, const AudioPlayRequest& request) override;
  void stop(int audioId) override;
  void pause(int audioId) override;
  void resume(int audioId) override;
  void setLevel(int audioId, const AudioLevel& level) override;
  /// Turning looping off lets the pass in progress play out; turning it on for a sound that
  /// was started without it starts the sound over when it reaches its end.
  void setLoop(int audioId, bool loop) override;
  float getDuration(int audioId) const override;
  float getCurrentTime(int audioId) const override;
  /// The rest of the file plays from `seconds`; a looping sound then starts over from the
  /// beginning (with a gap of up to a frame).
  bool setCurrentTime(int audioId, float seconds) override;
  bool preload(const std::string& file, const std::string& fullPath) override;
  void uncache(const std::string& fullPath) override;
  void uncacheAll() override;

 private:
  struct Impl;
  explicit SdlMixerAudioBackend(std::unique_ptr<Impl> impl);
  // A channel finished on its own (reported on the game thread).
  void onChannelDone(int channel, int audioId);

  std::unique_ptr<Impl> impl_;  // keeps SDL's types out of this header
};

}  // namespace engine
