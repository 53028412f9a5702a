// Walks the RIFF chunks of a WAVE file up to its sample data. Every length is checked
// against the bytes at hand before it is used: the input is an outside file.
#include "engine/audio/wav_header.h"

#include <algorithm>
#include <cstring>

#include "engine/audio/sound_bytes.h"

namespace engine {

namespace {

// Format tags as stored in the file; checkFormat accepts the five plain ones, while the extensible
// tag is replaced by its sub-format before that check.
constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatMsAdpcm = 2;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatAlaw = 6;
constexpr uint16_t kFormatMulaw = 7;
constexpr uint16_t kFormatImaAdpcm = 0x11;
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr uint32_t kMaxSampleRate = 768000;
constexpr uint16_t kMaxChannels = 32;

using namespace sound_bytes;

// Checks the numbers of the "fmt " chunk; the reason goes to `error`.
bool checkFormat(const WavHeader& h, std::string* error) {
  if (h.channels == 0 || h.channels > kMaxChannels) return fail(error, "bad channel count");
  if (h.sampleRate == 0 || h.sampleRate > kMaxSampleRate) return fail(error, "bad sample rate");
  if (h.blockAlign == 0) return fail(error, "zero block size");
  // Stays 0 for the ADPCM formats, whose blockAlign covers a compressed block, so the size
  // comparison after the switch cannot reject them.
  unsigned bytesPerFrame = 0;
  switch (h.formatTag) {
    case kFormatPcm:
      if (h.bitsPerSample != 8 && h.bitsPerSample != 16 && h.bitsPerSample != 24 &&
          h.bitsPerSample != 32)
        return fail(error, "unsupported PCM sample size");
      // 16-bit stereo gives 2 * (16 / 8) = 4 bytes.
      bytesPerFrame = h.channels * (h.bitsPerSample / 8u);
      break;
    case kFormatFloat:
      if (h.bitsPerSample != 32 && h.bitsPerSample != 64)
        return fail(error, "unsupported float sample size");
      bytesPerFrame = h.channels * (h.bitsPerSample / 8u);
      break;
    case kFormatAlaw:
    case kFormatMulaw:
      if (h.bitsPerSample != 8) return fail(error, "unsupported A-law/mu-law sample size");
      bytesPerFrame = h.channels;
      break;
    case kFormatMsAdpcm:
    case kFormatImaAdpcm:
      // durationSeconds divides by the byte rate when an ADPCM file has no frame count.
      if (h.byteRate == 0) return fail(error, "zero byte rate");
      break;
    default:
      return fail(error, "unsupported WAVE format");
  }
  if (h.blockAlign < bytesPerFrame) return fail(error, "block size smaller than a frame");
  return true;
}

}  // namespace

double WavHeader::durationSeconds() const {
  if (sampleRate == 0) return 0.0;
  bool compressed = formatTag == kFormatMsAdpcm || formatTag == kFormatImaAdpcm;
  if (compressed) {
    // The frame count wins over the byte rate, which gives the length only when no count was read.
    if (factFrames > 0) return static_cast<double>(factFrames) / sampleRate;
    return byteRate == 0 ? 0.0 : static_cast<double>(dataSize) / byteRate;
  }
  if (blockAlign == 0) return 0.0;
  // Whole-number division drops a partial last frame: 10 bytes with a blockAlign of 4 count as 2
  // frames.
  size_t frames = dataSize / blockAlign;
  return static_cast<double>(frames) / sampleRate;
}

bool parseWavHeader(const uint8_t* data, size_t size, WavHeader* out, std::string* error) {
  if (data == nullptr || size < 12) return fail(error, "too short for a WAVE header");
  if (std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
    return fail(error, "not a RIFF/WAVE file");

  WavHeader h;
  bool haveFormat = false;
  // The first chunk follows the 12-byte RIFF/WAVE header. The size stored in that header is not
  // used; `size` alone bounds the walk.
  size_t pos = 12;
  // The pad byte can put `pos` one past the end: a 5-byte chunk body at 20 in a 25-byte file leads
  // to 26. Testing `pos <= size` first keeps the unsigned subtraction from wrapping.
  while (pos <= size && size - pos >= 8) {
    const uint8_t* chunk = data + pos;
    size_t chunkSize = readLe32(chunk + 4);
    size_t body = pos + 8;
    size_t available = size - body;
    if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) return fail(error, "\"data\" chunk before \"fmt \" chunk");
      h.dataOffset = body;
      // A file cut short (or written while streaming) keeps what it holds.
      h.dataSize = std::min(chunkSize, available);
      // `*out` is written only here, so a failed parse leaves it untouched. Chunks after "data"
      // are not visited, so a "fact" chunk there leaves factFrames at 0.
      if (out) *out = h;
      return true;
    }
    // Comes after the "data" branch, since only sample data may be cut short. It also keeps the
    // reads below and the step to the next chunk inside the file.
    if (chunkSize > available) return fail(error, "chunk runs past the end of the file");
    const uint8_t* p = data + body;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (chunkSize < 16) return fail(error, "\"fmt \" chunk too short");
      h.formatTag = readLe16(p);
      h.channels = readLe16(p + 2);
      h.sampleRate = readLe32(p + 4);
      h.byteRate = readLe32(p + 8);
      h.blockAlign = readLe16(p + 12);
      h.bitsPerSample = readLe16(p + 14);
      if (h.formatTag == kFormatExtensible) {
        // The sub-format GUID starts with the plain format tag.
        if (chunkSize < 40) return fail(error, "extensible \"fmt \" chunk too short");
        // Must run before checkFormat, which refuses the extensible tag itself.
        h.formatTag = readLe16(p + 24);
      }
      if (!checkFormat(h, error)) return false;
      haveFormat = true;
    } else if (std::memcmp(chunk, "fact", 4) == 0 && chunkSize >= 4) {
      h.factFrames = readLe32(p);
    }
    pos = body + chunkSize + (chunkSize & 1);  // chunks are padded to an even size
  }
  return fail(error, haveFormat ? "no \"data\" chunk" : "no \"fmt \" chunk");
}

}  // namespace engine
