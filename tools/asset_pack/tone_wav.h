// Placeholder sounds: a sine tone written as a RIFF/WAVE file (16-bit PCM, mono). The game
// names its sounds ".mp3"; the audio backends tell the format from the bytes, not the name.
#pragma once

#include <cstdint>
#include <vector>

namespace asset_pack {

/// Frames per second of the tones.
inline constexpr int kToneSampleRate = 22050;

/// The bytes of a WAVE file holding a sine of `hertz` lasting `seconds` (rounded to whole
/// frames), faded in and out over a few milliseconds so that it starts and ends without a click.
std::vector<uint8_t> makeToneWav(double seconds, double hertz, int sampleRate = kToneSampleRate);

}  // namespace asset_pack
