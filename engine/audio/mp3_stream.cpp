// Walking MP3 frames. The input is an outside file: every offset is checked against the end
// before it is read, and the walk moves forward on every step, so it ends in linear time on
// any bytes.
#include "engine/audio/mp3_stream.h"

#include <cstring>

#include "engine/audio/sound_bytes.h"

namespace engine {

namespace {

using namespace sound_bytes;

// How far the first frame is searched for after the tags: junk in front of the audio is
// allowed, a file that is not MP3 at all is given up on early.
constexpr size_t kFirstFrameSearch = 64 * 1024;
// ID3v1: a 128-byte tag at the very end.
constexpr size_t kId3v1Bytes = 128;
// Where LAME's tag (after the Xing fields) keeps the encoder delay and padding: after the
// encoder's name (9 bytes) and its revision, low-pass, peak, gain and flag fields.
constexpr size_t kLameDelayOffset = 21;
// Samples by which a layer III decoder's output lags its input (its synthesis filter); the
// encoder delay LAME writes does not include them.
constexpr uint64_t kDecoderDelay = 529;

// Skips the ID3v2 tags at the start; the offset of the first byte after them. False when a
// tag claims more bytes than the file has.
bool skipId3v2(const uint8_t* data, size_t size, size_t* after) {
  size_t pos = 0;
  while (hasBytes(size, pos, 10) && std::memcmp(data + pos, "ID3", 3) == 0) {
    const uint8_t* p = data + pos;
    if ((p[6] | p[7] | p[8] | p[9]) & 0x80) break;  // not a sync-safe size: not a tag
    size_t tagSize = (static_cast<size_t>(p[6]) << 21) | (static_cast<size_t>(p[7]) << 14) |
                     (static_cast<size_t>(p[8]) << 7) | p[9];
    size_t total = 10 + tagSize + ((p[5] & 0x10) ? 10 : 0);  // the footer flag
    if (!hasBytes(size, pos, total)) return false;
    pos += total;
  }
  *after = pos;
  return true;
}

// A frame at `pos` of the stream that `like` belongs to (any stream when null), whole
// before `end`.
bool wholeFrameAt(const uint8_t* data, size_t end, size_t pos, const Mp3FrameHeader* like,
                  Mp3FrameHeader* out) {
  Mp3FrameHeader frame;
  if (!readMp3FrameHeader(data, end, pos, &frame)) return false;
  if (like != nullptr && !like->isSameStreamAs(frame)) return false;
  if (!hasBytes(end, pos, frame.length)) return false;
  *out = frame;
  return true;
}

// A frame at `pos` that is followed by another of its stream or by the end: a lone sync word
// in junk or damage is not taken for a frame.
bool confirmedFrameAt(const uint8_t* data, size_t end, size_t pos, const Mp3FrameHeader* like,
                      Mp3FrameHeader* out) {
  Mp3FrameHeader frame;
  if (!wholeFrameAt(data, end, pos, like, &frame)) return false;
  size_t next = pos + frame.length;
  Mp3FrameHeader following;
  if (next != end &&
      !(readMp3FrameHeader(data, end, next, &following) && frame.isSameStreamAs(following)))
    return false;
  *out = frame;
  return true;
}

// Reads the Info/Xing or VBRI frame and LAME's tag, when the first frame is one.
void readInfoFrame(const uint8_t* data, size_t firstPos, Mp3StreamInfo* info) {
  const Mp3FrameHeader& f = info->first;
  if (f.layer != 3) return;
  const size_t frameEnd = firstPos + f.length;
  const size_t sideInfo = f.version == 1 ? (f.channels == 1 ? 17 : 32) : (f.channels == 1 ? 9 : 17);
  auto isXingAt = [&](size_t at) {
    return at + 8 <= frameEnd &&
           (std::memcmp(data + at, "Xing", 4) == 0 || std::memcmp(data + at, "Info", 4) == 0);
  };
  // LAME puts the Xing header right after the side information even when the frame carries a
  // CRC; other encoders put it after the CRC.
  size_t xing = firstPos + 4 + sideInfo;
  if (!isXingAt(xing) && f.hasCrc) xing += 2;
  const size_t vbri = firstPos + 4 + 32;
  if (isXingAt(xing)) {
    info->hasInfoFrame = true;
    const uint32_t flags = readBe32(data + xing + 4);
    size_t at = xing + 8;
    if (flags & 1u) {  // frame count
      if (at + 4 > frameEnd) return;
      info->countedFrames = readBe32(data + at);
      at += 4;
    }
    at += (flags & 2u ? 4 : 0) + (flags & 4u ? 100 : 0) +
          (flags & 8u ? 4 : 0);  // bytes, TOC, quality
    // LAME's tag follows; FFmpeg writes the same tag under its own name.
    if (at + kLameDelayOffset + 3 > frameEnd) return;
    const uint8_t* lame = data + at;
    if (std::memcmp(lame, "LAME", 4) != 0 && std::memcmp(lame, "Lavc", 4) != 0 &&
        std::memcmp(lame, "Lavf", 4) != 0)
      return;
    const uint8_t* d = lame + kLameDelayOffset;
    info->hasEncoderTag = true;
    info->encoderDelay = (static_cast<uint32_t>(d[0]) << 4) | (d[1] >> 4);
    info->padding = (static_cast<uint32_t>(d[1] & 0x0F) << 8) | d[2];
  } else if (vbri + 18 <= frameEnd && std::memcmp(data + vbri, "VBRI", 4) == 0) {
    info->hasInfoFrame = true;
    info->countedFrames = readBe32(data + vbri + 14);
  }
}

}  // namespace

bool Mp3FrameHeader::isSameStreamAs(const Mp3FrameHeader& other) const {
  return version == other.version && layer == other.layer && sampleRate == other.sampleRate;
}

bool readMp3FrameHeader(const uint8_t* data, size_t size, size_t pos, Mp3FrameHeader* out) {
  static constexpr uint16_t kBitRates[5][16] = {
      {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},  // v1 L1
      {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},     // v1 L2
      {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},      // v1 L3
      {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},     // v2 L1
      {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},          // v2 L2/L3
  };
  static constexpr uint32_t kSampleRates[3] = {44100, 48000, 32000};
  if (!hasBytes(size, pos, 4)) return false;
  const uint8_t* p = data + pos;
  if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return false;
  const int versionBits = (p[1] >> 3) & 3;
  const int layerBits = (p[1] >> 1) & 3;
  const int bitRateIndex = p[2] >> 4;
  const int rateIndex = (p[2] >> 2) & 3;
  if (versionBits == 1 || layerBits == 0 || bitRateIndex == 0 || bitRateIndex == 15 ||
      rateIndex == 3)
    return false;
  Mp3FrameHeader f;
  f.version = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 25;
  f.layer = 4 - layerBits;
  f.hasCrc = (p[1] & 1) == 0;
  const int table = f.version == 1 ? f.layer - 1 : (f.layer == 1 ? 3 : 4);
  f.bitRate = kBitRates[table][bitRateIndex] * 1000u;
  f.sampleRate = kSampleRates[rateIndex] / (f.version == 1 ? 1u : f.version == 2 ? 2u : 4u);
  f.channels = (p[3] >> 6) == 3 ? 1 : 2;
  const uint32_t padding = (p[2] >> 1) & 1u;
  if (f.layer == 1) {
    f.length = (12u * f.bitRate / f.sampleRate + padding) * 4u;
    f.samplesPerFrame = 384;
  } else if (f.layer == 2 || f.version == 1) {
    f.length = 144u * f.bitRate / f.sampleRate + padding;
    f.samplesPerFrame = 1152;
  } else {
    f.length = 72u * f.bitRate / f.sampleRate + padding;
    f.samplesPerFrame = 576;
  }
  if (f.length < 4 + (f.hasCrc ? 2u : 0u)) return false;
  *out = f;
  return true;
}

uint64_t Mp3StreamInfo::playableSamples() const {
  const uint64_t perFrame = first.samplesPerFrame;
  uint64_t samples = 0;
  uint64_t trimmed = 0;
  if (countedFrames > 0 && framesPresent >= countedFrames) {
    samples = countedFrames * perFrame;
    if (hasEncoderTag) trimmed = uint64_t{encoderDelay} + padding;
  } else {
    // The padding went with the missing end. A gapless decoder still drops the encoder delay
    // and its own filter delay at the start, and has nothing at the end to make up for it.
    samples = framesPresent * perFrame;
    if (hasEncoderTag) trimmed = uint64_t{encoderDelay} + kDecoderDelay;
  }
  return samples > trimmed ? samples - trimmed : 0;
}

double Mp3StreamInfo::durationSeconds() const {
  if (first.sampleRate == 0) return 0.0;
  return static_cast<double>(playableSamples()) / first.sampleRate;
}

bool Mp3StreamInfo::isDamaged() const {
  return (countedFrames > 0 && framesPresent < countedFrames) || skippedBytes > 0 || cutBytes > 0;
}

bool looksLikeMp3(const uint8_t* data, size_t size) {
  Mp3FrameHeader frame;
  return (size >= 3 && std::memcmp(data, "ID3", 3) == 0) ||
         readMp3FrameHeader(data, size, 0, &frame);
}

bool readMp3Stream(const uint8_t* data, size_t size, Mp3StreamInfo* out, std::string* error) {
  if (data == nullptr) return fail(error, "no MPEG audio frame found");
  Mp3StreamInfo info;
  // A decoder gives up on a tag that runs past the end rather than guess where audio starts.
  if (!skipId3v2(data, size, &info.audioStart))
    return fail(error, "ID3v2 tag runs past the end of the file");
  info.audioEnd = size;
  if (size - info.audioStart >= kId3v1Bytes &&
      std::memcmp(data + size - kId3v1Bytes, "TAG", 3) == 0)
    info.audioEnd -= kId3v1Bytes;
  const size_t end = info.audioEnd;

  size_t pos = info.audioStart;
  while (!confirmedFrameAt(data, end, pos, nullptr, &info.first)) {
    if (++pos >= end || pos - info.audioStart >= kFirstFrameSearch)
      return fail(error, "no MPEG audio frame found");
  }
  readInfoFrame(data, pos, &info);
  if (info.hasInfoFrame) pos += info.first.length;

  while (pos < end) {
    Mp3FrameHeader frame;
    if (wholeFrameAt(data, end, pos, &info.first, &frame)) {
      ++info.framesPresent;
      pos += frame.length;
      continue;
    }
    // Lost sync: go on at the next frame that another frame (or the end) confirms.
    size_t next = pos + 1;
    while (next < end && !confirmedFrameAt(data, end, next, &info.first, &frame))
      ++next;
    if (next == end) {
      info.cutBytes = end - pos;  // the file ends inside a frame, or in bytes that hold none
      break;
    }
    info.skippedBytes += next - pos;
    pos = next;
  }
  if (info.framesPresent == 0) return fail(error, "no MPEG audio frame found");
  if (out) *out = info;
  return true;
}

}  // namespace engine
