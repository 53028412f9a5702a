// Recognising and measuring sound files from their bytes. The input is an outside file:
// every offset is checked against the size before it is read.
#include "engine/audio/sound_file_info.h"

#include <cstring>

#include "engine/audio/mp3_stream.h"
#include "engine/audio/sound_bytes.h"
#include "engine/audio/wav_header.h"

namespace engine {

namespace {

using namespace sound_bytes;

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

bool probeMp3(const uint8_t* data, size_t size, SoundFileInfo* info, std::string* error) {
  Mp3StreamInfo mp3;
  if (!readMp3Stream(data, size, &mp3, error)) return false;
  info->format = SoundFormat::Mp3;
  info->sampleRate = mp3.first.sampleRate;
  info->channels = mp3.first.channels;
  info->durationSeconds = mp3.durationSeconds();
  if (mp3.countedFrames > 0 && mp3.framesPresent < mp3.countedFrames) {
    info->damage = "holds " + std::to_string(mp3.framesPresent) + " of the " +
                   std::to_string(mp3.countedFrames) + " frames it counts";
  } else if (mp3.skippedBytes > 0) {
    info->damage = std::to_string(mp3.skippedBytes) + " bytes between frames skipped";
  } else if (mp3.cutBytes > 0) {
    info->damage = "ends in " + std::to_string(mp3.cutBytes) + " bytes that hold no whole frame";
  }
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
  } else if (looksLikeMp3(data, size)) {
    ok = probeMp3(data, size, &info, error);
  } else {
    return fail(error, "not a known sound format");
  }
  if (ok && out) *out = info;
  return ok;
}

}  // namespace engine
