// Writing the WAVE header and the little-endian samples.
#include "tools/asset_pack/wav_file.h"

namespace asset_pack {

namespace {

/// Appends little-endian numbers and tags.
class ByteWriter {
 public:
  explicit ByteWriter(std::vector<uint8_t>* out) : out_(*out) {}
  // Low byte first; bits above the lower 16 are dropped.
  void u16(uint32_t value) {
    out_.push_back(static_cast<uint8_t>(value & 0xff));
    out_.push_back(static_cast<uint8_t>((value >> 8) & 0xff));
  }
  void u32(uint32_t value) {
    u16(value & 0xffff);
    u16(value >> 16);
  }
  // The array of 5 admits four-character literals; their terminating zero is not written.
  void tag(const char (&text)[5]) {
    for (int i = 0; i < 4; ++i)
      out_.push_back(static_cast<uint8_t>(text[i]));
  }

 private:
  std::vector<uint8_t>& out_;
};

}  // namespace

std::vector<uint8_t> encodeWav(const PcmSound& sound) {
  const auto channels = static_cast<uint32_t>(sound.channels);
  const auto rate = static_cast<uint32_t>(sound.sampleRate);
  // Two bytes per sample; `samples` already counts all channels.
  const auto dataBytes = static_cast<uint32_t>(sound.samples.size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  ByteWriter w(&out);
  w.tag("RIFF");
  // The RIFF size leaves out its own tag and size field: 44 - 8 = 36, plus the data.
  w.u32(36 + dataBytes);
  w.tag("WAVE");
  w.tag("fmt ");
  // Bytes in the format fields up to the "data" tag: 2 + 2 + 4 + 4 + 2 + 2.
  w.u32(16);
  w.u16(1);  // integer PCM
  w.u16(channels);
  w.u32(rate);
  // Bytes per second: 44100 stereo gives 176400.
  w.u32(rate * channels * 2);
  w.u16(channels * 2);  // bytes per frame
  w.u16(16);            // bits per sample
  w.tag("data");
  w.u32(dataBytes);
  for (int16_t sample : sound.samples)
    w.u16(static_cast<uint16_t>(sample));
  return out;
}

}  // namespace asset_pack
