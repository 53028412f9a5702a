// AudioEngine's bookkeeping: ids, states, volumes and finish callbacks live here, the same for
// every backend, so that the silent backend behaves exactly like the real one.
#include "engine/audio/audio_engine.h"

#include <climits>
#include <map>
#include <utility>
#include <vector>

#include "engine/audio/sdl_mixer_audio_backend.h"
#include "engine/audio/silent_audio_backend.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/platform/file_utils.h"
#include "engine/scheduler/scheduler.h"

namespace engine {

namespace {

struct Sound {
  std::string file;
  bool loop = false;
  float volume = 1.0f;  // as asked, before the master volume
  bool exemptFromMaster = false;
  AudioState state = AudioState::Playing;
  bool pausedByAll = false;  // paused by pauseAll / pauseAllExcept, so resumeAll brings it back
  AudioEngine::FinishCallback callback;
};

// Everything here is touched on the game thread only.
struct EngineState {
  std::unique_ptr<AudioBackend> backend;
  // Backends replaced while their own code was on the stack (a finish callback that swaps the
  // backend); freed at the next tick.
  std::vector<std::unique_ptr<AudioBackend>> retired;
  int backendDepth = 0;         // > 0 while a backend call that may reach game code runs
  std::map<int, Sound> sounds;  // by id: bulk operations run in start order
  int nextId = 0;
  float masterVolume = 1.0f;
};

EngineState& state() {
  // Lives for the process: sounds may be touched during static destruction.
  static EngineState* s = new EngineState;
  return *s;
}

float clampUnit(float v) {
  if (!(v > 0.0f)) return 0.0f;  // NaN counts as silence
  return v > 1.0f ? 1.0f : v;
}

AudioLevel levelOf(const Sound& sound) {
  EngineState& s = state();
  AudioLevel level;
  level.requestedVolume = sound.volume;
  level.exemptFromMaster = sound.exemptFromMaster;
  level.volume = sound.exemptFromMaster ? sound.volume : sound.volume * s.masterVolume;
  return level;
}

Sound* findSound(int audioId) {
  auto& sounds = state().sounds;
  auto it = sounds.find(audioId);
  return it == sounds.end() ? nullptr : &it->second;
}

void tick();

// The scheduler update that advances the backend; the director's reset drops every update,
// so each call puts it back when it is missing.
void keepTicking() {
  EngineState& s = state();
  if (!s.backend) return;
  Scheduler& scheduler = Scheduler::shared();
  if (!scheduler.isUpdateScheduled(&s))
    scheduler.scheduleUpdate(&s, Scheduler::kPrioritySystem, false, [](float) { tick(); });
}

void onFinished(int audioId) {
  EngineState& s = state();
  auto it = s.sounds.find(audioId);
  if (it == s.sounds.end()) return;  // stopped after the backend saw it end
  Sound sound = std::move(it->second);
  s.sounds.erase(it);
  if (sound.callback) {
    ++s.backendDepth;
    sound.callback(audioId, sound.file);
    --s.backendDepth;
  }
}

void tick() {
  EngineState& s = state();
  if (s.backendDepth == 0) s.retired.clear();
  if (!s.backend) return;
  ++s.backendDepth;
  s.backend->update();
  --s.backendDepth;
}

void stopEverySound() {
  EngineState& s = state();
  std::map<int, Sound> sounds = std::move(s.sounds);
  s.sounds.clear();
  if (s.backend)
    for (const auto& [id, sound] : sounds)
      s.backend->stop(id);
}

// Replaces the backend; the old one is freed now, or at the next tick when its code may be on
// the stack.
void installBackend(std::unique_ptr<AudioBackend> backend) {
  EngineState& s = state();
  if (s.backendDepth == 0) s.retired.clear();
  stopEverySound();
  if (s.backend) {
    if (s.backendDepth > 0)
      s.retired.push_back(std::move(s.backend));
    else
      s.backend.reset();
  }
  s.backend = std::move(backend);
  if (s.backend) {
    s.backend->setFinishHandler([](int id) { onFinished(id); });
    keepTicking();
  } else {
    Scheduler::shared().unscheduleUpdate(&s);
  }
}

int takeNextId() {
  EngineState& s = state();
  // Ids count up and are not reused while a sound holds one.
  for (;;) {
    int id = s.nextId;
    s.nextId = s.nextId == INT_MAX ? 0 : s.nextId + 1;
    if (s.sounds.count(id) == 0) return id;
  }
}

std::string fullPathOf(const std::string& file) {
  if (file.empty()) {
    logWarning("audio: no file name given");
    return {};
  }
  std::string fullPath = FileUtils::shared().fullPathForFilename(file);
  if (fullPath.empty())
    logWarningOnce("audio:missing:" + file, "audio %s: file not found", file.c_str());
  return fullPath;
}

std::vector<int> idsExcept(int exceptAudioId) {
  std::vector<int> ids;
  for (const auto& [id, sound] : state().sounds)
    if (id != exceptAudioId) ids.push_back(id);
  return ids;
}

}  // namespace

// ---- the backend

bool AudioEngine::lazyInit() {
  EngineState& s = state();
  if (!s.backend) {
    std::unique_ptr<AudioBackend> backend;
    // A device plays in real time; on a virtual clock (headless runs, tests) sounds must end
    // on that clock instead, so they stay silent without trying one.
    if (!Clock::current().isVirtual()) {
      std::string error;
      backend = SdlMixerAudioBackend::open({}, &error);
      if (!backend)
        logWarningOnce("audio:no-device", "audio: no audio device (%s): sounds are silent",
                       error.c_str());
    }
    if (!backend) backend = std::make_unique<SilentAudioBackend>();
    installBackend(std::move(backend));
  }
  keepTicking();
  return dynamic_cast<SilentAudioBackend*>(s.backend.get()) == nullptr;
}

void AudioEngine::useBackend(std::unique_ptr<AudioBackend> backend) {
  installBackend(std::move(backend));
}

SilentAudioBackend* AudioEngine::useSilentBackend() {
  auto backend = std::make_unique<SilentAudioBackend>();
  SilentAudioBackend* silent = backend.get();
  installBackend(std::move(backend));
  return silent;
}

AudioBackend* AudioEngine::getBackend() {
  return state().backend.get();
}

void AudioEngine::end() {
  EngineState& s = state();
  stopEverySound();
  if (s.backend) s.backend->uncacheAll();
  installBackend(nullptr);
  s.masterVolume = 1.0f;
}

// ---- playing

int AudioEngine::play2d(const std::string& file, bool loop, float volume, bool exemptFromMaster) {
  lazyInit();
  EngineState& s = state();
  std::string fullPath = fullPathOf(file);
  if (fullPath.empty()) return kInvalidAudioId;
  Sound sound;
  sound.file = file;
  sound.loop = loop;
  sound.volume = clampUnit(volume);
  sound.exemptFromMaster = exemptFromMaster;
  AudioPlayRequest request;
  request.file = file;
  request.fullPath = fullPath;
  request.loop = loop;
  request.level = levelOf(sound);
  int id = takeNextId();
  if (!s.backend->play(id, request)) return kInvalidAudioId;
  s.sounds.emplace(id, std::move(sound));
  return id;
}

void AudioEngine::setLoop(int audioId, bool loop) {
  keepTicking();
  Sound* sound = findSound(audioId);
  if (sound == nullptr || sound->loop == loop) return;
  sound->loop = loop;
  state().backend->setLoop(audioId, loop);
}

bool AudioEngine::isLoop(int audioId) {
  Sound* sound = findSound(audioId);
  return sound != nullptr && sound->loop;
}

void AudioEngine::setVolume(int audioId, float volume, bool exemptFromMaster) {
  keepTicking();
  Sound* sound = findSound(audioId);
  if (sound == nullptr) return;
  sound->volume = clampUnit(volume);
  sound->exemptFromMaster = exemptFromMaster;
  state().backend->setLevel(audioId, levelOf(*sound));
}

float AudioEngine::getVolume(int audioId) {
  Sound* sound = findSound(audioId);
  return sound == nullptr ? 0.0f : sound->volume;
}

void AudioEngine::pause(int audioId) {
  keepTicking();
  Sound* sound = findSound(audioId);
  if (sound == nullptr) return;
  // Paused on its own: a bulk resume leaves it paused.
  sound->pausedByAll = false;
  if (sound->state != AudioState::Playing) return;
  sound->state = AudioState::Paused;
  state().backend->pause(audioId);
}

void AudioEngine::resume(int audioId) {
  keepTicking();
  Sound* sound = findSound(audioId);
  if (sound == nullptr || sound->state != AudioState::Paused) return;
  sound->state = AudioState::Playing;
  sound->pausedByAll = false;
  state().backend->resume(audioId);
}

void AudioEngine::stop(int audioId) {
  keepTicking();
  EngineState& s = state();
  auto it = s.sounds.find(audioId);
  if (it == s.sounds.end()) return;
  s.sounds.erase(it);
  s.backend->stop(audioId);
}

void AudioEngine::pauseAll() {
  pauseAllExcept(kInvalidAudioId);
}
void AudioEngine::resumeAll() {
  resumeAllExcept(kInvalidAudioId);
}
void AudioEngine::stopAll() {
  stopAllExcept(kInvalidAudioId);
}

AudioState AudioEngine::getState(int audioId) {
  keepTicking();
  Sound* sound = findSound(audioId);
  return sound == nullptr ? AudioState::Error : sound->state;
}

float AudioEngine::getDuration(int audioId) {
  if (findSound(audioId) == nullptr) return kTimeUnknown;
  float duration = state().backend->getDuration(audioId);
  return duration < 0.0f ? kTimeUnknown : duration;
}

float AudioEngine::getCurrentTime(int audioId) {
  if (findSound(audioId) == nullptr) return kTimeUnknown;
  return state().backend->getCurrentTime(audioId);
}

bool AudioEngine::setCurrentTime(int audioId, float seconds) {
  keepTicking();
  if (findSound(audioId) == nullptr) return false;
  return state().backend->setCurrentTime(audioId, seconds);
}

void AudioEngine::setFinishCallback(int audioId, FinishCallback callback) {
  Sound* sound = findSound(audioId);
  if (sound != nullptr) sound->callback = std::move(callback);
}

int AudioEngine::getPlayingAudioCount() {
  return static_cast<int>(state().sounds.size());
}

// ---- the file cache

bool AudioEngine::preload(const std::string& file, std::function<void(bool ok)> callback) {
  lazyInit();
  std::string fullPath = fullPathOf(file);
  bool ok = !fullPath.empty() && state().backend->preload(file, fullPath);
  if (callback) Scheduler::shared().runOnGameThread([callback, ok] { callback(ok); });
  return ok;
}

void AudioEngine::uncache(const std::string& file) {
  EngineState& s = state();
  if (!s.backend || file.empty()) return;
  std::string fullPath = FileUtils::shared().fullPathForFilename(file);
  s.backend->uncache(fullPath.empty() ? file : fullPath);
}

void AudioEngine::uncacheAll() {
  EngineState& s = state();
  if (s.backend) s.backend->uncacheAll();
}

// ---- the master effect volume and the all-but-one operations

void AudioEngine::setMasterEffectVolume(float volume) {
  state().masterVolume = clampUnit(volume);
}

void AudioEngine::setMasterEffectVolume(float volume, int exceptAudioId) {
  keepTicking();
  EngineState& s = state();
  s.masterVolume = clampUnit(volume);
  for (const auto& [id, sound] : s.sounds)
    if (id != exceptAudioId && !sound.exemptFromMaster) s.backend->setLevel(id, levelOf(sound));
}

float AudioEngine::getMasterEffectVolume() {
  return state().masterVolume;
}

void AudioEngine::stopAllExcept(int exceptAudioId) {
  keepTicking();
  for (int id : idsExcept(exceptAudioId))
    stop(id);
}

void AudioEngine::pauseAllExcept(int exceptAudioId) {
  keepTicking();
  for (int id : idsExcept(exceptAudioId)) {
    Sound* sound = findSound(id);
    if (sound == nullptr || sound->state != AudioState::Playing) continue;
    sound->state = AudioState::Paused;
    sound->pausedByAll = true;
    state().backend->pause(id);
  }
}

void AudioEngine::resumeAllExcept(int exceptAudioId) {
  keepTicking();
  for (int id : idsExcept(exceptAudioId)) {
    Sound* sound = findSound(id);
    if (sound == nullptr || sound->state != AudioState::Paused || !sound->pausedByAll) continue;
    sound->state = AudioState::Playing;
    sound->pausedByAll = false;
    state().backend->resume(id);
  }
}

}  // namespace engine
