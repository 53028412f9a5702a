// Test tones and the scratch sound folder.
#include "tests/engine/audio/test_tone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/platform/file_utils.h"
#include "tests/harness/temp_folder.h"
#include "tools/asset_pack/pcm_sound.h"

namespace engine::testing {

namespace {
// Builds the sound files that the audio tests play or probe, and the folder they live in. WAVE,
// Ogg and simple MP3 data are assembled byte by byte, with headers correct enough to measure;
// putLe writes their little-endian fields. The real MP3 tones go through the asset pack's encoder,
// and damagedMp3 then spoils a copy of such a file at places worked out from the encoder's tag
// sizes. SoundFolder points FileUtils at a folder of its own for as long as it lives.
void putLe(std::string* out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}
}  // namespace

// Half a second at the default 8000 Hz, mono, 16 bits gives 4000 frames of 2 bytes, so 8000 bytes
// of data. Pass 8 or 16 for bits: the loop writes two bytes per sample for anything but 8.
std::string wavTone(double seconds, int sampleRate, int channels, int bits) {
  uint32_t frames = static_cast<uint32_t>(std::lround(seconds * sampleRate));
  uint32_t blockAlign = static_cast<uint32_t>(channels * bits / 8);
  uint32_t dataSize = frames * blockAlign;
  std::string out = "RIFF";
  // The RIFF size leaves out its own 8 bytes: 4 for "WAVE", 24 for the format chunk and 8 for the
  // data chunk's header make 36.
  putLe(&out, 36 + dataSize, 4);
  out += "WAVEfmt ";
  putLe(&out, 16, 4);
  putLe(&out, 1, 2);  // PCM
  putLe(&out, static_cast<uint32_t>(channels), 2);
  putLe(&out, static_cast<uint32_t>(sampleRate), 4);
  putLe(&out, static_cast<uint32_t>(sampleRate) * blockAlign, 4);
  putLe(&out, blockAlign, 2);
  putLe(&out, static_cast<uint32_t>(bits), 2);
  out += "data";
  putLe(&out, dataSize, 4);
  for (uint32_t f = 0; f < frames; ++f) {
    double s = std::sin(2.0 * M_PI * 440.0 * f / sampleRate) * 0.25;
    for (int c = 0; c < channels; ++c) {
      // 8-bit WAVE samples are unsigned around 128, while 16-bit ones are signed; the cast to
      // unsigned keeps the two's complement bits, so -1 is written as FF FF.
      if (bits == 8)
        putLe(&out, static_cast<uint32_t>(128 + std::lround(s * 127)), 1);
      else
        putLe(&out, static_cast<uint32_t>(static_cast<int32_t>(std::lround(s * 32767))), 2);
    }
  }
  return out;
}

namespace {
// Puts one whole packet on one page. The lacing count must fit a byte, so the packet has to stay
// below 255 * 255 = 65025 bytes.
std::string oggPage(uint64_t granule, uint32_t sequence, const std::string& packet) {
  std::string page = "OggS";
  page.push_back('\0');                           // version
  page.push_back(sequence == 0 ? '\x02' : '\0');  // first page of the stream
  putLe(&page, static_cast<uint32_t>(granule), 4);
  putLe(&page, static_cast<uint32_t>(granule >> 32), 4);
  putLe(&page, 0x1234, 4);  // serial
  putLe(&page, sequence, 4);
  putLe(&page, 0, 4);  // checksum (not checked by the reader)
  std::string lacing;
  size_t left = packet.size();
  while (left >= 255) {
    lacing.push_back('\xFF');
    left -= 255;
  }
  // A value below 255 ends the packet, so it is written even when it is 0: 300 bytes give 255 and
  // 45, and 255 bytes give 255 and 0.
  lacing.push_back(static_cast<char>(left));
  page.push_back(static_cast<char>(lacing.size()));
  return page + lacing + packet;
}
}  // namespace

std::string oggVorbisPages(uint32_t sampleRate, uint64_t lastGranule, bool lastHasGranule) {
  std::string ident = "\x01vorbis";
  putLe(&ident, 0, 4);  // version
  ident.push_back('\x02');
  putLe(&ident, sampleRate, 4);
  ident += std::string(14, '\0');  // bit rates, block sizes, framing
  std::string out = oggPage(0, 0, ident);
  // Half the final granule, so a reader that finds none on the last page gets a different,
  // recognisable length from this one.
  out += oggPage(lastGranule / 2, 1, std::string(300, 'x'));
  out += oggPage(lastHasGranule ? lastGranule : ~uint64_t{0}, 2, std::string(40, 'y'));
  return out;
}

std::string oggOpusPages(uint16_t preSkip, uint64_t lastGranule) {
  std::string head = "OpusHead";
  head.push_back('\x01');
  head.push_back('\x02');
  putLe(&head, preSkip, 2);
  // Does not affect the length, because granules count at 48 kHz whatever this says.
  putLe(&head, 44100, 4);  // the rate the source had
  putLe(&head, 0, 3);
  std::string out = oggPage(0, 0, head);
  // The granule is written as given, so callers add the pre-skip themselves to get the length they
  // want.
  out += oggPage(lastGranule, 1, std::string(100, 'z'));
  return out;
}

// With a Xing header the first frame is the one that carries it, so `frames` includes one frame
// that holds no audio.
std::string mp3Frames(int frames, bool withId3, uint32_t xingFrames) {
  std::string out;
  if (withId3) {
    out = "ID3";
    // The tag size does not count the 10-byte header, so the frames start at byte 30.
    out += std::string("\x04\x00\x00\x00\x00\x00\x14", 7);  // v2.4, 20 bytes of tag
    out += std::string(20, '\0');
  }
  for (int i = 0; i < frames; ++i) {
    std::string frame("\xFF\xFB\x90\x00", 4);  // MPEG-1 L3, 128 kbit/s, 44.1 kHz, stereo
    // 144 * 128000 / 44100 is 417.96, rounded down because the header's padding bit is clear.
    frame += std::string(417 - 4, '\0');
    if (i == 0 && xingFrames > 0) {
      std::string xing = "Xing";
      xing += std::string("\x00\x00\x00\x01", 4);  // frame count present
      for (int b = 3; b >= 0; --b)
        xing.push_back(static_cast<char>((xingFrames >> (8 * b)) & 0xFF));
      // Stereo MPEG-1 has 32 bytes of side information after the 4-byte header, and the Xing
      // header follows at byte 36. Replacing as many bytes as are put in keeps the frame at 417.
      frame.replace(4 + 32, xing.size(), xing);
    }
    out += frame;
  }
  return out;
}

namespace {
Mp3Tone encode(const asset_pack::PcmSound& pcm, const asset_pack::Mp3Settings& settings) {
  Mp3Tone tone;
  // Taken from the sound before encoding, so tests compare a decoder with the input and not with
  // the encoder's own account.
  tone.samples = pcm.frames();
  tone.sampleRate = pcm.sampleRate;
  std::string error;
  // A failed encode marks the test as failed but does not stop it; the caller still gets a tone
  // back.
  EXPECT_TRUE(asset_pack::encodeMp3(pcm, settings, &tone.encoding, &error)) << error;
  tone.bytes.assign(tone.encoding.bytes.begin(), tone.encoding.bytes.end());
  return tone;
}
}  // namespace

Mp3Tone mp3Tone(double seconds, double hertz, const Mp3ToneOptions& options) {
  asset_pack::PcmSound pcm = asset_pack::makeTone(seconds, hertz, options.sampleRate);
  if (options.channels == 2) {
    std::vector<int16_t> stereo;
    stereo.reserve(pcm.samples.size() * 2);
    // Each mono sample is written twice, left then right, so the channel count has to change along
    // with the samples.
    for (int16_t sample : pcm.samples)
      stereo.insert(stereo.end(), {sample, sample});
    pcm.samples = std::move(stereo);
    pcm.channels = 2;
  }
  asset_pack::Mp3Settings settings;
  settings.isVariableBitRate = options.isVariableBitRate;
  settings.title = options.withTags ? "test tone" : "";
  settings.hasCrc = options.hasCrc;
  return encode(pcm, settings);
}

Mp3Tone mp3Tune(double seconds, double rootHertz, int sampleRate) {
  asset_pack::Mp3Settings settings;
  settings.isVariableBitRate = false;
  settings.title = "test tune";
  return encode(asset_pack::makeTune(seconds, rootHertz, sampleRate, 2), settings);
}

std::string damagedMp3(const Mp3Tone& tone, Mp3Damage damage) {
  std::string bytes = tone.bytes;
  const size_t audioEnd = bytes.size() - tone.encoding.id3v1Bytes;
  // Halfway through the audio alone, tags left out: with a 100-byte leading tag and audio ending
  // at 4100, the middle is 2100.
  const size_t middle = (tone.encoding.id3v2Bytes + audioEnd) / 2;
  switch (damage) {
    case Mp3Damage::CutInHalf:
      // Also takes away the ID3v1 tag at the end of the file.
      bytes.resize(middle);
      break;
    case Mp3Damage::NoiseInTheMiddle:
      // Stops at the end of the audio so the trailing tag stays intact. The formula gives the same
      // noise on every run.
      for (size_t i = 0; i < 300 && middle + i < audioEnd; ++i)
        bytes[middle + i] = static_cast<char>((i * 37 + 11) & 0xFF);
      break;
    case Mp3Damage::HugeId3Size:
      EXPECT_EQ(bytes.substr(0, 3), "ID3");
      // The size is stored as 7 bits per byte, so four 7F bytes are the largest value it can hold,
      // 268435455. This needs a tone made with tags.
      bytes.replace(6, 4, "\x7F\x7F\x7F\x7F");
      break;
  }
  return bytes;
}

SoundFolder::SoundFolder() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "audio";
  // Of this process: the same test of another build folder may run at the same time.
  path_ = whelpwise_testing::processTempFolder("whelpwise_audio_" + name).string() + "/";
  // Clears what an interrupted earlier run may have left, so the test sees just the files it
  // writes.
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
  FileUtils::shared().setSearchPaths({path_});
}

SoundFolder::~SoundFolder() {
  FileUtils::resetShared();
  std::error_code ignored;
  // The error_code form keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ignored);
}

std::string SoundFolder::write(const std::string& name, const std::string& bytes) const {
  std::filesystem::path full = std::filesystem::path(path_) / name;
  std::filesystem::create_directories(full.parent_path());
  // The temporary stream closes at the end of this statement, so the bytes are written out before
  // the purge and the return. Binary mode keeps newline bytes unchanged.
  std::ofstream(full, std::ios::binary) << bytes;
  FileUtils::shared().purgeCachedEntries();
  return full.string();
}

}  // namespace engine::testing
