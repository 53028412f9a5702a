// Feeds arbitrary bytes to the sound header readers: the WAVE chunk walk on its own, then the
// format sniffing that also reads Ogg pages, MP3 frames (the whole walk) and FLAC stream info.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/audio/sound_file_info.h"
#include "engine/audio/wav_header.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  engine::WavHeader wav;
  if (engine::parseWavHeader(data, size, &wav, &error)) {
    if (wav.dataOffset > size || wav.dataSize > size - wav.dataOffset) __builtin_trap();
    (void)wav.durationSeconds();
  }
  engine::SoundFileInfo info;
  (void)engine::probeSoundFile(data, size, &info, &error);
  return 0;
}
