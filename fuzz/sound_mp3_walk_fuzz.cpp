// Feeds arbitrary bytes to the MP3 frame walk that times the silent backend's sounds: the
// tags, the Info/Xing or VBRI frame and LAME's tag, and the frame-by-frame walk past damage.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/audio/mp3_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Mp3StreamInfo info;
  std::string error;
  if (!engine::readMp3Stream(data, size, &info, &error)) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  // Everything the walk counts lies inside the file.
  if (info.audioStart > info.audioEnd || info.audioEnd > size) __builtin_trap();
  if (info.framesPresent == 0 || info.first.length < 4) __builtin_trap();
  if (info.framesPresent > size / 4 || info.skippedBytes + info.cutBytes > size) __builtin_trap();
  const uint64_t frames = std::max<uint64_t>(info.countedFrames, info.framesPresent);
  if (info.playableSamples() > frames * info.first.samplesPerFrame) __builtin_trap();
  const double seconds = info.durationSeconds();
  if (!std::isfinite(seconds) || seconds < 0.0) __builtin_trap();
  return 0;
}
