// Driving LAME in memory. The tags are asked for and placed by hand: LAME leaves an empty
// frame at the start of its output that must be overwritten with the final Info frame once
// the whole stream is known, and that frame sits after the ID3v2 tag.
#include "tools/asset_pack/mp3_encoder.h"

#include <lame/lame.h>

#include <algorithm>
#include <cstdarg>
#include <memory>

namespace asset_pack {

namespace {

struct LameCloser {
  void operator()(lame_global_flags* flags) const { lame_close(flags); }
};
using Lame = std::unique_ptr<lame_global_flags, LameCloser>;

// LAME prints progress and warnings to the terminal unless told otherwise.
void quiet(const char* /*format*/, va_list /*args*/) {}

bool fail(std::string* error, std::string reason) {
  if (error) *error = std::move(reason);
  return false;
}

/// Copies one of LAME's tags (asked for by `get`) to the end of `out`; its length.
template <class Get>
size_t appendTag(lame_global_flags* lame, Get get, std::vector<uint8_t>* out) {
  size_t size = get(lame, nullptr, 0);
  if (size == 0) return 0;
  size_t at = out->size();
  out->resize(at + size);
  size_t written = get(lame, out->data() + at, size);
  if (written != size) {
    out->resize(at);
    return 0;
  }
  return size;
}

}  // namespace

bool encodeMp3(const PcmSound& sound, const Mp3Settings& settings, Mp3Encoding* out,
               std::string* error) {
  if (sound.channels != 1 && sound.channels != 2) return fail(error, "MP3 holds 1 or 2 channels");
  Lame lame(lame_init());
  if (!lame) return fail(error, "the MP3 encoder cannot start");
  lame_global_flags* gf = lame.get();
  lame_set_errorf(gf, quiet);
  lame_set_debugf(gf, quiet);
  lame_set_msgf(gf, quiet);
  lame_set_in_samplerate(gf, sound.sampleRate);
  lame_set_out_samplerate(gf, sound.sampleRate);  // LAME would pick a lower rate for low bit rates
  lame_set_num_channels(gf, sound.channels);
  lame_set_mode(gf, sound.channels == 1 ? MONO : JOINT_STEREO);
  lame_set_num_samples(gf, sound.frames());
  // 7 is LAME's fast setting: the placeholders are plain tones, and the pack runs every build.
  lame_set_quality(gf, 7);
  if (settings.isVariableBitRate) {
    lame_set_VBR(gf, vbr_default);
    lame_set_VBR_quality(gf, static_cast<float>(settings.vbrQuality));
  } else {
    lame_set_VBR(gf, vbr_off);
    lame_set_brate(gf, settings.kbps);
  }
  lame_set_error_protection(gf, settings.hasCrc ? 1 : 0);
  lame_set_bWriteVbrTag(gf, 1);
  lame_set_write_id3tag_automatic(gf, 0);
  if (!settings.title.empty()) {
    id3tag_init(gf);
    id3tag_add_v2(gf);
    id3tag_set_title(gf, settings.title.c_str());
    id3tag_set_comment(gf, "placeholder");
  }
  if (lame_init_params(gf) < 0)
    return fail(error, "the MP3 encoder refuses " + std::to_string(sound.sampleRate) + " Hz, " +
                           std::to_string(sound.channels) + " channels");

  Mp3Encoding result;
  result.id3v2Bytes = appendTag(gf, lame_get_id3v2_tag, &result.bytes);
  const size_t audioStart = result.bytes.size();

  // LAME's own bound on what one call can write: 1.25 bytes a sample and 7200 more.
  const auto frames = static_cast<int>(sound.frames());
  const size_t bound = static_cast<size_t>(frames) * 5 / 4 + 7200;
  result.bytes.resize(audioStart + bound);
  int written = 0;
  if (sound.channels == 1) {
    written = lame_encode_buffer(gf, sound.samples.data(), sound.samples.data(), frames,
                                 result.bytes.data() + audioStart, static_cast<int>(bound));
  } else {
    std::vector<int16_t> interleaved = sound.samples;  // LAME's interface takes it as mutable
    written = lame_encode_buffer_interleaved(
        gf, interleaved.data(), frames, result.bytes.data() + audioStart, static_cast<int>(bound));
  }
  if (written < 0) return fail(error, "the MP3 encoder failed (" + std::to_string(written) + ")");
  size_t end = audioStart + static_cast<size_t>(written);
  result.bytes.resize(end + 7200);
  int flushed = lame_encode_flush(gf, result.bytes.data() + end, 7200);
  if (flushed < 0) return fail(error, "the MP3 encoder failed to flush");
  result.bytes.resize(end + static_cast<size_t>(flushed));

  // The empty frame at the start becomes the Info frame that counts the stream. LAME leaves
  // it out when a frame is too small to hold it (low bit rates).
  std::vector<uint8_t> info;
  if (appendTag(gf, lame_get_lametag_frame, &info) > 0) {
    if (info.size() > result.bytes.size() - audioStart)
      return fail(error, "the MP3 encoder's Info frame does not fit its stream");
    std::copy(info.begin(), info.end(), result.bytes.begin() + static_cast<long>(audioStart));
    result.hasInfoFrame = true;
  }

  result.id3v1Bytes = appendTag(gf, lame_get_id3v1_tag, &result.bytes);
  result.frames = lame_get_frameNum(gf);
  result.samplesPerFrame = lame_get_framesize(gf);
  result.encoderDelay = lame_get_encoder_delay(gf);
  result.padding = lame_get_encoder_padding(gf);
  *out = std::move(result);
  return true;
}

}  // namespace asset_pack
