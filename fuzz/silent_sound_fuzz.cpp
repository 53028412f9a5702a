// A sound file as the silent backend meets it: read from the asset folder and timed from its
// content past the header (WAVE chunks, Ogg pages, MP3 frames, FLAC stream information), then
// played once or looping, paused, sought and run on the engine clock. Whatever the bytes,
// every length and time is finite, and a sound played once has ended when its length has
// passed.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/audio/silent_audio_backend.h"
#include "engine/base/clock.h"
#include "fuzz/fuzz_file_set.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static engine::VirtualClock clock;
  engine::Clock::setCurrent(&clock);
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const char* names[] = {"sound.mp3", "sound.ogg", "sound.wav"};
  const std::string name = names[size % 3];
  engine::AudioPlayRequest request;
  request.file = name;
  request.fullPath = fuzzing::FileSet::shared().replaceWithOne(name, input);
  request.loop = size % 2 == 1;

  engine::SilentAudioBackend backend;
  (void)backend.preload(request.file, request.fullPath);
  if (!backend.play(1, request)) return 0;
  const float duration = backend.getDuration(1);
  if (!std::isfinite(duration) || duration < 0.0f) __builtin_trap();
  backend.pause(1);
  backend.resume(1);
  if (backend.setCurrentTime(1, duration / 2)) {
    const float at = backend.getCurrentTime(1);
    if (!std::isfinite(at) || at < 0.0f || at > duration + 0.001f) __builtin_trap();
  }
  // A file may claim a length of ages (an Ogg granule near its limit): only lengths a clock
  // can pass are run to their end.
  if (duration < 1.0e6f) {
    clock.advanceSeconds(static_cast<double>(duration) + 0.01);
    backend.update();
    const engine::SilentSoundRecord* record = backend.findSound(1);
    if (record == nullptr) __builtin_trap();
    if (!request.loop && record->ending != engine::SilentSoundEnd::Finished) __builtin_trap();
  }
  backend.stop(1);
  return 0;
}
