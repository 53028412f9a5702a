// What a sound file is and how long it plays, told from its bytes (WAVE, Ogg Vorbis or Opus,
// MP3, FLAC) without decoding it: the silent backend times its sounds by this.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

enum class SoundFormat { Wav, OggVorbis, OggOpus, Mp3, Flac };

struct SoundFileInfo {
  SoundFormat format = SoundFormat::Wav;
  /// Frames per second.
  uint32_t sampleRate = 0;
  uint16_t channels = 0;
  /// Length, seconds; negative when the file does not tell (an Ogg stream without a final
  /// granule position, a FLAC stream without a sample count).
  double durationSeconds = -1.0;
};

/// Recognises a sound file by its content, whatever its name says, and measures it. False,
/// with the reason in `*error` (when given), for content no decoder of the engine would play.
/// MP3 lengths come from a Xing/Info or VBRI header when there is one, else from the first
/// frame's bit rate and the file size.
bool probeSoundFile(const uint8_t* data, size_t size, SoundFileInfo* out, std::string* error);

}  // namespace engine
