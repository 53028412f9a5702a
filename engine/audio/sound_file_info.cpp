// Recognising and measuring sound files from their bytes. The input is an outside file:
// every offset is checked against the size before it is read.
#include "engine/audio/sound_file_info.h"

#include <cstring>
#include <optional>

#include "engine/audio/wav_header.h"

namespace engine {

namespace {

bool fail(std::string* error, const char* reason) {
  if (error) *error = reason;
  return false;
}

bool hasBytes(size_t size, size_t offset, size_t count) {
  return offset <= size && size - offset >= count;
}

uint32_t readLe32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint32_t readBe32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}
uint64_t readLe64(const uint8_t* p) {
  return static_cast<uint64_t>(readLe32(p)) | (static_cast<uint64_t>(readLe32(p + 4)) << 32);
}

// ---- Ogg

constexpr size_t kOggPageHeader = 27;

// The byte length of the page header at `pos` (27 + segment table), or 0 when no valid page
// header starts there.
size_t oggHeaderLength(const uint8_t* data, size_t size, size_t pos) {
  if (!hasBytes(size, pos, kOggPageHeader)) return 0;
  const uint8_t* p = data + pos;
  if (std::memcmp(p, "OggS", 4) != 0 || p[4] != 0) return 0;
  size_t length = kOggPageHeader + p[26];
  return hasBytes(size, pos, length) ? length : 0;
}

bool probeOgg(const uint8_t* data, size_t size, SoundFileInfo* info, std::string* error) {
  size_t header = oggHeaderLength(data, size, 0);
  if (header == 0) return fail(error, "broken Ogg page header");
  uint32_t serial = readLe32(data + 14);
  const uint8_t* packet = data + header;
  size_t packetBytes = size - header;
  uint64_t preSkip = 0;
  uint32_t granuleRate = 0;
  if (packetBytes >= 16 && std::memcmp(packet, "\x01vorbis", 7) == 0) {
    info->format = SoundFormat::OggVorbis;
    info->channels = packet[11];
    info->sampleRate = readLe32(packet + 12);
    granuleRate = info->sampleRate;
  } else if (packetBytes >= 16 && std::memcmp(packet, "OpusHead", 8) == 0) {
    info->format = SoundFormat::OggOpus;
    info->channels = packet[9];
    preSkip = static_cast<uint64_t>(packet[10] | (packet[11] << 8));
    info->sampleRate = readLe32(packet + 12);
    granuleRate = 48000;  // Opus granule positions always count 48 kHz samples
  } else {
    return fail(error, "Ogg stream is neither Vorbis nor Opus");
  }
  if (info->channels == 0) return fail(error, "Ogg stream has no channels");
  if (info->format == SoundFormat::OggVorbis && info->sampleRate == 0)
    return fail(error, "Ogg Vorbis stream has a zero sample rate");

  // The length is the granule position of the stream's last page that has one; the first
  // page holds only headers, so a stream cut after it has no known length.
  info->durationSeconds = -1.0;
  for (size_t pos = size >= kOggPageHeader ? size - kOggPageHeader + 1 : 0; pos-- > 1;) {
    if (data[pos] != 'O' || oggHeaderLength(data, size, pos) == 0) continue;
    if (readLe32(data + pos + 14) != serial) continue;
    uint64_t granule = readLe64(data + pos + 6);
    if (granule == ~uint64_t{0}) continue;  // no packet ends on this page
    uint64_t samples = granule > preSkip ? granule - preSkip : 0;
    info->durationSeconds = static_cast<double>(samples) / granuleRate;
    break;
  }
  return true;
}

// ---- MP3

struct Mp3Frame {
  int version = 0;          // 1 MPEG-1, 2 MPEG-2, 25 MPEG-2.5
  int layer = 0;            // 1, 2 or 3
  uint32_t bitRate = 0;     // bits per second
  uint32_t sampleRate = 0;  // frames per second
  uint16_t channels = 0;
  size_t length = 0;  // bytes, header included
  uint32_t samplesPerFrame = 0;
};

std::optional<Mp3Frame> readMp3Frame(const uint8_t* data, size_t size, size_t pos) {
  static constexpr uint16_t kBitRates[5][16] = {
      {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},  // v1 L1
      {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},     // v1 L2
      {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},      // v1 L3
      {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},     // v2 L1
      {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},          // v2 L2/L3
  };
  static constexpr uint32_t kSampleRates[3] = {44100, 48000, 32000};
  if (!hasBytes(size, pos, 4)) return std::nullopt;
  const uint8_t* p = data + pos;
  if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return std::nullopt;
  int versionBits = (p[1] >> 3) & 3;
  int layerBits = (p[1] >> 1) & 3;
  int bitRateIndex = p[2] >> 4;
  int rateIndex = (p[2] >> 2) & 3;
  if (versionBits == 1 || layerBits == 0 || bitRateIndex == 0 || bitRateIndex == 15 ||
      rateIndex == 3)
    return std::nullopt;  // reserved values, or free format (no length to go by)
  Mp3Frame f;
  f.version = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 25;
  f.layer = 4 - layerBits;
  int table = f.version == 1 ? f.layer - 1 : (f.layer == 1 ? 3 : 4);
  f.bitRate = kBitRates[table][bitRateIndex] * 1000u;
  f.sampleRate = kSampleRates[rateIndex] / (f.version == 1 ? 1u : f.version == 2 ? 2u : 4u);
  f.channels = (p[3] >> 6) == 3 ? 1 : 2;
  uint32_t padding = (p[2] >> 1) & 1u;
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
  if (f.length < 4) return std::nullopt;
  return f;
}

// Skips any ID3v2 tags at the start; the offset of the first byte after them.
size_t skipId3v2(const uint8_t* data, size_t size) {
  size_t pos = 0;
  while (hasBytes(size, pos, 10) && std::memcmp(data + pos, "ID3", 3) == 0) {
    const uint8_t* p = data + pos;
    if ((p[6] | p[7] | p[8] | p[9]) & 0x80) break;  // not a sync-safe size
    size_t tagSize = (static_cast<size_t>(p[6]) << 21) | (static_cast<size_t>(p[7]) << 14) |
                     (static_cast<size_t>(p[8]) << 7) | p[9];
    size_t total = 10 + tagSize + ((p[5] & 0x10) ? 10 : 0);  // footer flag
    if (!hasBytes(size, pos, total)) return size;
    pos += total;
  }
  return pos;
}

bool probeMp3(const uint8_t* data, size_t size, SoundFileInfo* info, std::string* error) {
  // The first frame must be followed by a matching one (or by the end of the file), so that a
  // stray 0xFF byte in padding is not taken for a frame.
  constexpr size_t kSearchLimit = 64 * 1024;
  size_t start = skipId3v2(data, size);
  std::optional<Mp3Frame> first;
  size_t firstPos = 0;
  for (size_t pos = start; pos < size && pos - start < kSearchLimit; ++pos) {
    auto frame = readMp3Frame(data, size, pos);
    if (!frame) continue;
    if (!hasBytes(size, pos, frame->length)) continue;
    size_t next = pos + frame->length;
    if (next < size) {
      auto following = readMp3Frame(data, size, next);
      if (!following || following->version != frame->version || following->layer != frame->layer ||
          following->sampleRate != frame->sampleRate)
        continue;
    }
    first = frame;
    firstPos = pos;
    break;
  }
  if (!first) return fail(error, "no MPEG audio frame found");
  info->format = SoundFormat::Mp3;
  info->sampleRate = first->sampleRate;
  info->channels = first->channels;

  // A Xing/Info or VBRI header in the first frame counts the frames of a variable-rate file.
  uint32_t frames = 0;
  size_t sideInfo =
      first->version == 1 ? (first->channels == 1 ? 17 : 32) : (first->channels == 1 ? 9 : 17);
  size_t xing = firstPos + 4 + sideInfo;
  size_t vbri = firstPos + 4 + 32;
  size_t frameEnd = firstPos + first->length;
  if (first->layer == 3 && xing + 12 <= frameEnd &&
      (std::memcmp(data + xing, "Xing", 4) == 0 || std::memcmp(data + xing, "Info", 4) == 0)) {
    if (readBe32(data + xing + 4) & 1u) frames = readBe32(data + xing + 8);
  } else if (first->layer == 3 && vbri + 18 <= frameEnd &&
             std::memcmp(data + vbri, "VBRI", 4) == 0) {
    frames = readBe32(data + vbri + 14);
  }
  if (frames > 0) {
    info->durationSeconds =
        static_cast<double>(frames) * first->samplesPerFrame / first->sampleRate;
    return true;
  }
  size_t end = size;
  if (size - firstPos >= 128 && std::memcmp(data + size - 128, "TAG", 3) == 0) end -= 128;
  info->durationSeconds = static_cast<double>(end - firstPos) * 8.0 / first->bitRate;
  return true;
}

// ---- FLAC

bool probeFlac(const uint8_t* data, size_t size, SoundFileInfo* info, std::string* error) {
  // "fLaC", then the STREAMINFO block: a 4-byte block header and 34 bytes of data.
  if (size < 4 + 4 + 34 || (data[4] & 0x7F) != 0) return fail(error, "FLAC stream info missing");
  const uint8_t* s = data + 8;
  uint32_t rate = (static_cast<uint32_t>(s[10]) << 12) | (static_cast<uint32_t>(s[11]) << 4) |
                  (static_cast<uint32_t>(s[12]) >> 4);
  if (rate == 0) return fail(error, "FLAC stream has a zero sample rate");
  uint64_t total = (static_cast<uint64_t>(s[13] & 0x0F) << 32) | readBe32(s + 14);
  info->format = SoundFormat::Flac;
  info->sampleRate = rate;
  info->channels = static_cast<uint16_t>(((s[12] >> 1) & 7) + 1);
  info->durationSeconds = total == 0 ? -1.0 : static_cast<double>(total) / rate;
  return true;
}

}  // namespace

bool probeSoundFile(const uint8_t* data, size_t size, SoundFileInfo* out, std::string* error) {
  if (data == nullptr || size < 4) return fail(error, "too short for a sound file");
  SoundFileInfo info;
  bool ok = false;
  if (std::memcmp(data, "RIFF", 4) == 0) {
    WavHeader wav;
    ok = parseWavHeader(data, size, &wav, error);
    if (ok) {
      info.format = SoundFormat::Wav;
      info.sampleRate = wav.sampleRate;
      info.channels = wav.channels;
      info.durationSeconds = wav.durationSeconds();
    }
  } else if (std::memcmp(data, "OggS", 4) == 0) {
    ok = probeOgg(data, size, &info, error);
  } else if (std::memcmp(data, "fLaC", 4) == 0) {
    ok = probeFlac(data, size, &info, error);
  } else if (std::memcmp(data, "ID3", 3) == 0 || readMp3Frame(data, size, 0)) {
    ok = probeMp3(data, size, &info, error);
  } else {
    return fail(error, "not a known sound format");
  }
  if (ok && out) *out = info;
  return ok;
}

}  // namespace engine
