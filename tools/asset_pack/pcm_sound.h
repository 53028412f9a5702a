// The pack's placeholder sounds as samples: a sine tone for effects and voices, and a short
// tune that loops without a seam for music. wav_file.h and mp3_encoder.h write them out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace asset_pack {

/// 16-bit PCM held in memory.
struct PcmSound {
  /// Frames per second.
  int sampleRate = 0;
  /// 1 mono, 2 stereo.
  int channels = 1;
  /// Interleaved samples, `channels` per frame.
  std::vector<int16_t> samples;

  size_t frames() const {
    return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0;
  }
};

/// Frames per second of effects and voices (mono).
inline constexpr int kToneSampleRate = 44100;
/// Frames per second of music (stereo).
inline constexpr int kTuneSampleRate = 44100;
/// Length of one note of a tune, seconds.
inline constexpr double kTuneNoteSeconds = 0.25;
/// Peak level of every placeholder sound, a fraction of full scale: quiet enough not to
/// startle, since placeholder sounds play often.
inline constexpr double kPlaceholderLevel = 0.3;

/// A mono sine of `hertz` lasting `seconds` (rounded to whole frames), faded in and out over
/// a few milliseconds so that it starts and ends without a click.
PcmSound makeTone(double seconds, double hertz, int sampleRate = kToneSampleRate);

/// A tune of plucked notes on an arpeggio of `rootHertz`, one note every kTuneNoteSeconds,
/// lasting `seconds` rounded to whole notes (at least one). Every note dies away before the
/// next begins, so the end meets the start without a click and the tune loops seamlessly.
PcmSound makeTune(double seconds, double rootHertz, int sampleRate = kTuneSampleRate,
                  int channels = 2);

}  // namespace asset_pack
