// The tone's samples and the 44-byte canonical WAVE header in front of them.
#include "tools/asset_pack/tone_wav.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace asset_pack {

namespace {

/// Writes little-endian numbers and tags into a buffer sized beforehand.
class ByteWriter {
 public:
  explicit ByteWriter(std::vector<uint8_t>* out) : out_(*out) {}
  void u16(uint32_t value) {
    out_[at_++] = static_cast<uint8_t>(value & 0xff);
    out_[at_++] = static_cast<uint8_t>((value >> 8) & 0xff);
  }
  void u32(uint32_t value) {
    u16(value & 0xffff);
    u16(value >> 16);
  }
  void tag(const char (&text)[5]) {
    for (int i = 0; i < 4; ++i)
      out_[at_++] = static_cast<uint8_t>(text[i]);
  }

 private:
  std::vector<uint8_t>& out_;
  size_t at_ = 0;
};

}  // namespace

std::vector<uint8_t> makeToneWav(double seconds, double hertz, int sampleRate) {
  const auto frames = static_cast<uint32_t>(std::max(0.0, std::round(seconds * sampleRate)));
  const uint32_t dataBytes = frames * 2;
  std::vector<uint8_t> out(44 + static_cast<size_t>(dataBytes));
  ByteWriter w(&out);
  w.tag("RIFF");
  w.u32(36 + dataBytes);
  w.tag("WAVE");
  w.tag("fmt ");
  w.u32(16);
  w.u16(1);  // integer PCM
  w.u16(1);  // mono
  w.u32(static_cast<uint32_t>(sampleRate));
  w.u32(static_cast<uint32_t>(sampleRate) * 2);
  w.u16(2);   // bytes per frame
  w.u16(16);  // bits per sample
  w.tag("data");
  w.u32(dataBytes);

  // Quiet enough not to startle: placeholder sounds play often.
  constexpr double kAmplitude = 0.3 * 32767.0;
  const double fadeFrames = std::max(1.0, 0.005 * sampleRate);
  for (uint32_t i = 0; i < frames; ++i) {
    double t = static_cast<double>(i) / sampleRate;
    double fade = std::min({1.0, (i + 1) / fadeFrames, (frames - i) / fadeFrames});
    double value = kAmplitude * fade * std::sin(2.0 * std::numbers::pi * hertz * t);
    auto sample = static_cast<int16_t>(std::lround(value));
    w.u16(static_cast<uint16_t>(sample));
  }
  return out;
}

}  // namespace asset_pack
