// Sound files for the audio tests, written by the tests themselves: WAVE tones of a chosen
// length, real MP3 files from the encoder the asset pack uses, and a scratch folder that
// FileUtils searches.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/asset_pack/mp3_encoder.h"

namespace engine::testing {

/// A WAVE file holding a sine tone of `seconds` (16-bit PCM unless `bits` says otherwise).
std::string wavTone(double seconds, int sampleRate = 8000, int channels = 1, int bits = 16);

/// An Ogg Vorbis stream's pages without audio packets: the identification header on the first
/// page, then a middle page and a last page whose granule position is `lastGranule` (or "none",
/// -1, when `lastHasGranule` is false). Enough to measure, not to decode.
std::string oggVorbisPages(uint32_t sampleRate, uint64_t lastGranule, bool lastHasGranule = true);
/// The same for Ogg Opus with the given pre-skip (granules count 48 kHz samples).
std::string oggOpusPages(uint16_t preSkip, uint64_t lastGranule);
/// `frames` silent MPEG-1 layer III frames at 128 kbit/s, 44.1 kHz, stereo (417 bytes each),
/// after an ID3v2 tag when `withId3`. With `xingFrames` > 0 the first frame carries a Xing
/// header that counts that many frames.
std::string mp3Frames(int frames, bool withId3 = true, uint32_t xingFrames = 0);

/// How a test MP3 is encoded.
struct Mp3ToneOptions {
  /// Frames per second (8000 to 48000).
  int sampleRate = 22050;
  /// 1 or 2; both channels of a stereo tone carry the same sine.
  int channels = 1;
  bool isVariableBitRate = true;
  /// ID3v2 and ID3v1 tags around the audio, as the asset pack writes them.
  bool withTags = true;
  bool hasCrc = false;
};

/// A real MP3 file of a sine tone, and what the encoder says of it.
struct Mp3Tone {
  std::string bytes;
  /// Samples per channel of the tone: exactly what a gapless decoder must play.
  uint64_t samples = 0;
  int sampleRate = 0;
  /// The encoder's frame count, delay, padding and tag sizes.
  asset_pack::Mp3Encoding encoding;

  double seconds() const { return static_cast<double>(samples) / sampleRate; }
  /// Length of one MP3 frame, seconds.
  double frameSeconds() const { return static_cast<double>(encoding.samplesPerFrame) / sampleRate; }
};

/// Encodes a sine of `hertz` lasting `seconds` (faded in and out over 5 ms).
Mp3Tone mp3Tone(double seconds, double hertz, const Mp3ToneOptions& options = {});
/// The same for the asset pack's looping music tune (stereo, constant rate, with tags).
Mp3Tone mp3Tune(double seconds, double rootHertz, int sampleRate = 44100);

/// Damage that real MP3 files come with.
enum class Mp3Damage {
  CutInHalf,         ///< the file ends halfway through its audio
  NoiseInTheMiddle,  ///< 300 bytes of noise over the middle of the audio
  HugeId3Size,       ///< the ID3v2 tag claims 256 MB
};
/// `tone`'s file with `damage`.
std::string damagedMp3(const Mp3Tone& tone, Mp3Damage damage);

/// A fresh folder under the test's temporary folder, put first in FileUtils' search paths;
/// removed again (and the search paths reset) when it goes.
class SoundFolder {
 public:
  SoundFolder();
  ~SoundFolder();
  SoundFolder(const SoundFolder&) = delete;
  SoundFolder& operator=(const SoundFolder&) = delete;

  /// Writes `bytes` as `name` (subfolders are created); returns the full path.
  std::string write(const std::string& name, const std::string& bytes) const;
  const std::string& path() const { return path_; }

 private:
  std::string path_;  // with a trailing "/"
};

}  // namespace engine::testing
