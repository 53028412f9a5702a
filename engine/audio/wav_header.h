// The header of a RIFF/WAVE file: sample format, rate, channels and the length of the
// sample data, read without decoding the samples.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

struct WavHeader {
  /// The "fmt " chunk's format tag (1 integer PCM, 3 float, 2 or 0x11 ADPCM, ...); for
  /// WAVE_FORMAT_EXTENSIBLE files, the tag of the sub-format.
  uint16_t formatTag = 0;
  uint16_t channels = 0;
  /// Frames per second.
  uint32_t sampleRate = 0;
  /// Bytes per second of sample data.
  uint32_t byteRate = 0;
  /// Bytes per frame (all channels), or per compressed block.
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
  /// Offset of the first sample byte from the start of the file.
  size_t dataOffset = 0;
  /// Bytes of sample data actually present (a truncated file counts what it holds).
  size_t dataSize = 0;
  /// Frames per channel from the "fact" chunk, 0 when the file has none.
  uint32_t factFrames = 0;

  /// Length of the sound, seconds.
  double durationSeconds() const;
};

/// Reads the header of a WAVE file held in `data`. False, with the reason in `*error` (when
/// given), for anything that is not a playable WAVE file: no RIFF/WAVE magic, a chunk that
/// runs past the end, a missing "fmt " or "data" chunk, or format numbers out of range.
bool parseWavHeader(const uint8_t* data, size_t size, WavHeader* out, std::string* error);

}  // namespace engine
