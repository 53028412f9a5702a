// PCM as an MP3 file the way an encoder writes one by default: an ID3v2 tag, an Info (or
// Xing) frame carrying LAME's tag with the encoder delay and padding, the audio frames and an
// ID3v1 tag at the end. LAME does the encoding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/asset_pack/pcm_sound.h"

namespace asset_pack {

struct Mp3Settings {
  /// Variable bit rate at `vbrQuality`, else constant at `kbps`.
  bool isVariableBitRate = true;
  /// 0 (best, largest) to 9 (smallest).
  int vbrQuality = 5;
  /// Kilobits per second of a constant-rate file.
  int kbps = 128;
  /// The title written in the ID3 tags; empty: no tags.
  std::string title;
  /// Every frame carries a CRC of its header and side information.
  bool hasCrc = false;
};

/// An encoded file and what the encoder says of it.
struct Mp3Encoding {
  std::vector<uint8_t> bytes;
  /// The first frame is an Info (or Xing) frame with LAME's tag; LAME writes none when a
  /// frame is too small to hold it.
  bool hasInfoFrame = false;
  /// Frames of audio, the Info frame not counted.
  int frames = 0;
  /// Samples per channel in one frame (1152 at 32 kHz and up, 576 below).
  int samplesPerFrame = 0;
  /// Samples the encoder put in front of the sound, and after it to fill the last frame.
  int encoderDelay = 0;
  int padding = 0;
  /// Bytes of the ID3v2 tag at the front (0 without one); the Info frame follows it.
  size_t id3v2Bytes = 0;
  /// Bytes of the ID3v1 tag at the end (0 without one).
  size_t id3v1Bytes = 0;
};

/// Encodes `sound` (mono or stereo, at a rate MP3 has: 8000 to 48000 frames per second). False,
/// with the reason in `*error`, when the encoder refuses it.
bool encodeMp3(const PcmSound& sound, const Mp3Settings& settings, Mp3Encoding* out,
               std::string* error);

}  // namespace asset_pack
