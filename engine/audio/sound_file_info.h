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
  /// What is wrong with a file that still plays in part (an MP3 cut short, or with damaged
  /// frames skipped), for a log line; empty for a sound file in good order.
  std::string damage;
};

/// Recognises a sound file by its content, whatever its name says, and measures it. False,
/// with the reason in `*error` (when given), for content no decoder of the engine would play.
/// An MP3's length is what a gapless decoder plays: the frames its Info/Xing or VBRI frame
/// counts less LAME's encoder delay and padding, or the frames the file really holds when it
/// has no such count or holds fewer (mp3_stream.h).
bool probeSoundFile(const uint8_t* data, size_t size, SoundFileInfo* out, std::string* error);

}  // namespace engine
