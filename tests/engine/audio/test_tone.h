// Sound files for the audio tests, written by the tests themselves: WAVE tones of a chosen
// length, and a scratch folder that FileUtils searches.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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
