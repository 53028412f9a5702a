// Synthesis of the placeholder tones and tunes.
#include "tools/asset_pack/pcm_sound.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

namespace asset_pack {

namespace {

// Scaling by 32767 keeps both ends inside int16_t: 1.0 becomes 32767 and -1.0 becomes -32767.
constexpr double kFullScale = 32767.0;

// Clamps before scaling, so a value beyond full scale flattens at the limit instead of overflowing
// the cast.
int16_t toSample(double value) {
  return static_cast<int16_t>(std::lround(std::clamp(value, -1.0, 1.0) * kFullScale));
}

// Rounds to the nearest frame, and a negative length gives 0: 0.25 s at 44100 is 11025 frames.
size_t framesOf(double seconds, int sampleRate) {
  return static_cast<size_t>(std::max(0.0, std::round(seconds * sampleRate)));
}

}  // namespace

PcmSound makeTone(double seconds, double hertz, int sampleRate) {
  PcmSound sound;
  sound.sampleRate = sampleRate;
  sound.channels = 1;
  const size_t frames = framesOf(seconds, sampleRate);
  sound.samples.resize(frames);
  // 5 ms, or 220.5 frames at 44100; the floor of 1 keeps the divisions below from blowing up at
  // tiny rates.
  const double fadeFrames = std::max(1.0, 0.005 * sampleRate);
  for (size_t i = 0; i < frames; ++i) {
    double t = static_cast<double>(i) / sampleRate;
    // Counting from i + 1 and frames - i makes the two ramps mirror each other. A tone shorter
    // than both ramps peaks below the full level.
    double fade = std::min({1.0, static_cast<double>(i + 1) / fadeFrames,
                            static_cast<double>(frames - i) / fadeFrames});
    sound.samples[i] =
        toSample(kPlaceholderLevel * fade * std::sin(2.0 * std::numbers::pi * hertz * t));
  }
  return sound;
}

PcmSound makeTune(double seconds, double rootHertz, int sampleRate, int channels) {
  // Up and down a major arpeggio, in semitones above the root.
  static constexpr int kSteps[] = {0, 4, 7, 12, 7, 4, 0, -5};
  PcmSound sound;
  sound.sampleRate = sampleRate;
  sound.channels = std::max(1, channels);
  const size_t noteFrames = std::max<size_t>(1, framesOf(kTuneNoteSeconds, sampleRate));
  const auto notes =
      std::max<size_t>(1, static_cast<size_t>(std::lround(seconds / kTuneNoteSeconds)));
  const double attackFrames = std::max(1.0, 0.005 * sampleRate);
  const double releaseFrames = std::max(1.0, 0.02 * sampleRate);
  // Must equal exactly what the loops write, since `out` advances without a bounds check.
  sound.samples.resize(notes * noteFrames * static_cast<size_t>(sound.channels));
  auto out = sound.samples.begin();
  for (size_t n = 0; n < notes; ++n) {
    const int step = kSteps[n % std::size(kSteps)];
    // Twelve semitones double the frequency, so step 12 is an octave up and -5 is about 0.75 of
    // the root.
    const double hertz = rootHertz * std::pow(2.0, step / 12.0);
    for (size_t i = 0; i < noteFrames; ++i) {
      // Time restarts with each note, so every sine begins at phase zero and the decay starts
      // afresh, falling to about 5% by the note's end.
      const double t = static_cast<double>(i) / sampleRate;
      // A pluck: a quick rise, a decay, and a short release to silence at the note's end.
      const double envelope = std::min({static_cast<double>(i + 1) / attackFrames,
                                        static_cast<double>(noteFrames - i) / releaseFrames, 1.0}) *
                              std::exp(-3.0 * t / kTuneNoteSeconds);
      const int16_t sample =
          toSample(kPlaceholderLevel * envelope * std::sin(2.0 * std::numbers::pi * hertz * t));
      // Every channel gets the same sample, and the returned iterator is the start of the next
      // frame.
      out = std::fill_n(out, sound.channels, sample);
    }
  }
  return sound;
}

}  // namespace asset_pack
