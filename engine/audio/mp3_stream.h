// An MP3 file measured frame by frame, without decoding: the ID3 tags around the audio, the
// Info/Xing (or VBRI) frame that counts the stream, the encoder delay and padding from LAME's
// tag, and the frames really present, so that a file cut short or damaged is measured by
// what a decoder can still play.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

/// One MPEG audio frame header.
struct Mp3FrameHeader {
  /// 1 MPEG-1, 2 MPEG-2, 25 MPEG-2.5.
  int version = 0;
  /// 1, 2 or 3.
  int layer = 0;
  /// Bits per second.
  uint32_t bitRate = 0;
  /// Frames (samples per channel) per second.
  uint32_t sampleRate = 0;
  uint16_t channels = 0;
  /// A 16-bit CRC follows the 4-byte header.
  bool hasCrc = false;
  /// Bytes, header included.
  size_t length = 0;
  /// Samples per channel the frame decodes to.
  uint32_t samplesPerFrame = 0;

  /// Whether `other` can follow this frame in one stream (same version, layer and rate).
  bool isSameStreamAs(const Mp3FrameHeader& other) const;
};

/// Reads the frame header at `pos`. False when none starts there: no sync, a reserved value,
/// or the free format (whose frames have no length to go by).
bool readMp3FrameHeader(const uint8_t* data, size_t size, size_t pos, Mp3FrameHeader* out);

struct Mp3StreamInfo {
  /// The first frame (the Info frame when there is one).
  Mp3FrameHeader first;
  /// Offset of the first frame, after any ID3v2 tags.
  size_t audioStart = 0;
  /// End of the audio, before an ID3v1 tag.
  size_t audioEnd = 0;
  /// The first frame is an Info/Xing or VBRI frame: it holds no sound.
  bool hasInfoFrame = false;
  /// Audio frames that the Info/Xing or VBRI frame counts; 0 when it does not say.
  uint32_t countedFrames = 0;
  /// Whole audio frames found in the file, the Info frame not counted.
  uint32_t framesPresent = 0;
  /// The Info frame carries LAME's tag, so `encoderDelay` and `padding` are known.
  bool hasEncoderTag = false;
  /// Samples per channel the encoder put before the sound and after it.
  uint32_t encoderDelay = 0;
  uint32_t padding = 0;
  /// Bytes between frames that belong to no frame (damage); a decoder skips them.
  size_t skippedBytes = 0;
  /// Bytes after the last whole frame that hold none: a frame the file cuts short, or junk.
  size_t cutBytes = 0;

  /// Samples per channel a gapless decoder plays: the counted frames less the encoder delay
  /// and padding; for a file holding fewer frames than it counts (cut short or damaged),
  /// the frames present less the encoder's and the decoder's delays; without a count, the
  /// frames present.
  uint64_t playableSamples() const;
  /// `playableSamples()` in seconds.
  double durationSeconds() const;
  /// Whether the file holds fewer frames than it counts, skips bytes or ends inside a frame.
  bool isDamaged() const;
};

/// Whether the bytes start like an MP3 file: an ID3v2 tag or a frame header.
bool looksLikeMp3(const uint8_t* data, size_t size);

/// Walks an MP3 file held in `data`. False, with the reason in `*error` (when given), when it
/// holds no audio frame.
bool readMp3Stream(const uint8_t* data, size_t size, Mp3StreamInfo* out, std::string* error);

}  // namespace engine
