// The SDL_mixer backend. Channel ends arrive on SDL's audio thread through one C callback; the
// table of which sound holds which channel is the only state that thread touches, and the end
// is handed to the game thread through the scheduler.
//
// Lock order: never call into SDL_mixer while holding the table's mutex, because SDL_mixer
// calls the callback (which takes that mutex) with its own audio lock held.
#include "engine/audio/sdl_mixer_audio_backend.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/platform/file_utils.h"
#include "engine/scheduler/scheduler.h"

namespace engine {

namespace {

constexpr int kFirstChannelCount = 16;
constexpr int kMostChannels = 256;
constexpr int kNoSound = -1;

// Which sound holds each mixer channel; shared with the audio thread.
struct ChannelTable {
  std::mutex mutex;                 // guards `soundOnChannel`
  std::vector<int> soundOnChannel;  // audio id, or kNoSound when free or being stopped
  // Game thread only: delivers a channel's end to the backend that owns the table.
  std::function<void(int channel, int audioId)> onDone;
};

// The open backend's table, for the C callback. Guarded by tableMutex().
std::shared_ptr<ChannelTable>& openTable() {
  static std::shared_ptr<ChannelTable> table;
  return table;
}
std::mutex& tableMutex() {
  static std::mutex m;
  return m;
}

// Runs on SDL's audio thread, or on the game thread inside Mix_HaltChannel.
void onChannelFinished(int channel) {
  std::shared_ptr<ChannelTable> table;
  {
    std::lock_guard<std::mutex> lock(tableMutex());
    table = openTable();
  }
  if (!table) return;
  int audioId = kNoSound;
  {
    std::lock_guard<std::mutex> lock(table->mutex);
    if (channel < 0 || static_cast<size_t>(channel) >= table->soundOnChannel.size()) return;
    audioId = table->soundOnChannel[static_cast<size_t>(channel)];
    // A sound being stopped was taken off its channel first: that is not an end.
    if (audioId == kNoSound) return;
    table->soundOnChannel[static_cast<size_t>(channel)] = kNoSound;
  }
  std::weak_ptr<ChannelTable> weak = table;
  Scheduler::shared().runOnGameThread([weak, channel, audioId] {
    if (auto t = weak.lock())
      if (t->onDone) t->onDone(channel, audioId);
  });
}

int64_t nowMicroseconds() {
  return Clock::current().nowMicroseconds();
}

int mixerVolume(float volume) {
  long v = std::lround(volume * static_cast<float>(MIX_MAX_VOLUME));
  return static_cast<int>(std::clamp(v, 0L, static_cast<long>(MIX_MAX_VOLUME)));
}

}  // namespace

struct SdlMixerAudioBackend::Impl {
  struct Sound {
    int channel = -1;
    std::shared_ptr<Mix_Chunk> chunk;
    // The rest of the chunk from a position set by setCurrentTime; points into `chunk`.
    std::unique_ptr<Mix_Chunk> tail;
    bool loop = false;
    bool playsLooped = false;  // the channel itself repeats the chunk
    bool isExpiring = false;   // looping was turned off: the channel ends after this pass
    bool isPaused = false;
    float volume = 1.0f;
    double duration = 0.0;      // seconds
    double playedBefore = 0.0;  // seconds into the chunk at `resumedAt`
    int64_t resumedAt = 0;      // engine clock, microseconds
  };

  std::shared_ptr<ChannelTable> table = std::make_shared<ChannelTable>();
  std::unordered_map<int, Sound> sounds;
  std::unordered_map<std::string, std::shared_ptr<Mix_Chunk>> cache;  // by full path
  int frequency = 0;
  int bytesPerFrame = 0;

  double played(const Sound& s) const {
    if (s.isPaused) return s.playedBefore;
    return s.playedBefore + static_cast<double>(nowMicroseconds() - s.resumedAt) / 1e6;
  }

  double chunkSeconds(const Mix_Chunk& chunk) const {
    if (frequency <= 0 || bytesPerFrame <= 0) return 0.0;
    return static_cast<double>(chunk.alen / static_cast<Uint32>(bytesPerFrame)) / frequency;
  }

  // Whether the channel is still held by `audioId` (it has not ended on its own).
  bool holds(const Sound& s, int audioId) {
    std::lock_guard<std::mutex> lock(table->mutex);
    return s.channel >= 0 && table->soundOnChannel[static_cast<size_t>(s.channel)] == audioId;
  }

  // Takes the sound off its channel and silences it; no end is reported.
  void release(Sound& s, int audioId) {
    if (s.channel < 0) return;
    bool held = false;
    {
      std::lock_guard<std::mutex> lock(table->mutex);
      int& slot = table->soundOnChannel[static_cast<size_t>(s.channel)];
      held = slot == audioId;
      if (held) slot = kNoSound;
    }
    if (held) Mix_HaltChannel(s.channel);
  }

  // A free channel, marked as held by `audioId`; grows the mixer when all are busy. -1 when
  // the mixer is at its limit.
  int acquireChannel(int audioId) {
    for (;;) {
      std::vector<int> free;
      size_t count = 0;
      {
        std::lock_guard<std::mutex> lock(table->mutex);
        count = table->soundOnChannel.size();
        for (size_t c = 0; c < count; ++c)
          if (table->soundOnChannel[c] == kNoSound) free.push_back(static_cast<int>(c));
      }
      // Only this thread marks a channel as held, so a free one stays free meanwhile.
      for (int c : free) {
        if (Mix_Playing(c)) continue;  // its end is still being delivered
        std::lock_guard<std::mutex> lock(table->mutex);
        table->soundOnChannel[static_cast<size_t>(c)] = audioId;
        return c;
      }
      if (count >= static_cast<size_t>(kMostChannels)) return -1;
      int grown = std::min(kMostChannels, static_cast<int>(count) * 2);
      Mix_AllocateChannels(grown);
      std::lock_guard<std::mutex> lock(table->mutex);
      table->soundOnChannel.resize(static_cast<size_t>(grown), kNoSound);
    }
  }

  // Starts `chunk` for the sound on a fresh channel; false (channel released) when that fails.
  bool start(Sound& s, int audioId, Mix_Chunk* chunk, bool looped) {
    int channel = acquireChannel(audioId);
    if (channel < 0) return false;
    s.channel = channel;
    Mix_Volume(channel, mixerVolume(s.volume));
    if (Mix_PlayChannel(channel, chunk, looped ? -1 : 0) < 0) {
      std::lock_guard<std::mutex> lock(table->mutex);
      table->soundOnChannel[static_cast<size_t>(channel)] = kNoSound;
      return false;
    }
    s.playsLooped = looped;
    s.isExpiring = false;
    return true;
  }

  std::shared_ptr<Mix_Chunk> loadChunk(const std::string& file, const std::string& fullPath) {
    if (auto it = cache.find(fullPath); it != cache.end()) return it->second;
    std::string bytes;
    if (!FileUtils::shared().readFile(fullPath, &bytes, FileUtils::FileKind::Sound))
      return nullptr;  // readFile logs why
    if (bytes.size() > static_cast<size_t>(INT_MAX)) {
      logWarningOnce("audio:decode:" + fullPath, "audio %s: file too large", file.c_str());
      return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    Mix_Chunk* chunk = rw == nullptr ? nullptr : Mix_LoadWAV_RW(rw, 1);
    if (chunk == nullptr) {
      logWarningOnce("audio:decode:" + fullPath, "audio %s: cannot decode: %s", file.c_str(),
                     Mix_GetError());
      return nullptr;
    }
    std::shared_ptr<Mix_Chunk> shared(chunk, Mix_FreeChunk);
    cache[fullPath] = shared;
    return shared;
  }
};

namespace {
bool isOpen = false;  // one SDL_mixer device per process; game thread only
}  // namespace

std::unique_ptr<SdlMixerAudioBackend> SdlMixerAudioBackend::open(const Options& options,
                                                                 std::string* error) {
  auto fail = [error](const std::string& reason) {
    if (error) *error = reason;
    return nullptr;
  };
  if (isOpen) return fail("the SDL_mixer backend is already open");
  if (!options.driver.empty())
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, options.driver.c_str(), SDL_HINT_OVERRIDE);
  int initialised = SDL_InitSubSystem(SDL_INIT_AUDIO);
  if (!options.driver.empty()) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  if (initialised != 0) return fail(SDL_GetError());
  // A decoder that is missing only matters for the files that need it.
  Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3 | MIX_INIT_FLAC | MIX_INIT_OPUS);
  if (Mix_OpenAudio(options.frequency, MIX_DEFAULT_FORMAT, options.outputChannels,
                    options.bufferFrames) != 0) {
    std::string reason = Mix_GetError();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return fail(reason);
  }
  auto impl = std::make_unique<Impl>();
  Uint16 format = 0;
  int channels = 0;
  Mix_QuerySpec(&impl->frequency, &format, &channels);
  impl->bytesPerFrame = channels * (SDL_AUDIO_BITSIZE(format) / 8);
  Mix_AllocateChannels(kFirstChannelCount);
  impl->table->soundOnChannel.assign(kFirstChannelCount, kNoSound);
  {
    std::lock_guard<std::mutex> lock(tableMutex());
    openTable() = impl->table;
  }
  Mix_ChannelFinished(onChannelFinished);
  isOpen = true;
  std::unique_ptr<SdlMixerAudioBackend> backend(new SdlMixerAudioBackend(std::move(impl)));
  SdlMixerAudioBackend* raw = backend.get();
  raw->impl_->table->onDone = [raw](int channel, int audioId) {
    raw->onChannelDone(channel, audioId);
  };
  return backend;
}

SdlMixerAudioBackend::SdlMixerAudioBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SdlMixerAudioBackend::~SdlMixerAudioBackend() {
  {
    std::lock_guard<std::mutex> lock(impl_->table->mutex);
    std::fill(impl_->table->soundOnChannel.begin(), impl_->table->soundOnChannel.end(), kNoSound);
  }
  Mix_HaltChannel(-1);
  impl_->sounds.clear();
  impl_->cache.clear();
  impl_->table->onDone = nullptr;
  {
    std::lock_guard<std::mutex> lock(tableMutex());
    openTable().reset();
  }
  Mix_ChannelFinished(nullptr);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  isOpen = false;
}

std::string SdlMixerAudioBackend::driverName() const {
  const char* driver = SDL_GetCurrentAudioDriver();
  return driver ? driver : "";
}

void SdlMixerAudioBackend::onChannelDone(int channel, int audioId) {
  auto it = impl_->sounds.find(audioId);
  if (it == impl_->sounds.end() || it->second.channel != channel) return;  // stopped meanwhile
  Impl::Sound& s = it->second;
  s.tail.reset();
  if (s.loop) {
    // The pass ended without the channel repeating it (after setCurrentTime, or looping was
    // turned on late): go round again, looping from now on.
    s.playedBefore = 0.0;
    s.resumedAt = nowMicroseconds();
    if (impl_->start(s, audioId, s.chunk.get(), true)) {
      if (s.isPaused) Mix_Pause(s.channel);  // paused while its end was on the way here
      return;
    }
  }
  impl_->sounds.erase(it);
  reportFinished(audioId);
}

bool SdlMixerAudioBackend::play(int audioId, const AudioPlayRequest& request) {
  std::shared_ptr<Mix_Chunk> chunk = impl_->loadChunk(request.file, request.fullPath);
  if (!chunk) return false;
  Impl::Sound s;
  s.chunk = chunk;
  s.loop = request.loop;
  s.volume = request.level.volume;
  s.duration = impl_->chunkSeconds(*chunk);
  s.resumedAt = nowMicroseconds();
  if (!impl_->start(s, audioId, chunk.get(), request.loop)) {
    logWarning("audio %s: no mixer channel: %s", request.file.c_str(), Mix_GetError());
    return false;
  }
  impl_->sounds[audioId] = std::move(s);
  return true;
}

void SdlMixerAudioBackend::stop(int audioId) {
  auto it = impl_->sounds.find(audioId);
  if (it == impl_->sounds.end()) return;
  impl_->release(it->second, audioId);
  impl_->sounds.erase(it);  // after the halt: the channel no longer reads the chunk
}

void SdlMixerAudioBackend::pause(int audioId) {
  auto it = impl_->sounds.find(audioId);
  if (it == impl_->sounds.end() || it->second.isPaused) return;
  Impl::Sound& s = it->second;
  s.playedBefore = impl_->played(s);
  s.isPaused = true;
  if (impl_->holds(s, audioId)) Mix_Pause(s.channel);
}

void SdlMixerAudioBackend::resume(int audioId) {
  auto it = impl_->sounds.find(audioId);
  if (it == impl_->sounds.end() || !it->second.isPaused) return;
  Impl::Sound& s = it->second;
  s.isPaused = false;
  s.resumedAt = nowMicroseconds();
  if (impl_->holds(s, audioId)) Mix_Resume(s.channel);
}

void SdlMixerAudioBackend::setLevel(int audioId, const AudioLevel& level) {
  auto it = impl_->sounds.find(audioId);
  if (it == impl_->sounds.end()) return;
  it->second.volume = level.volume;
  if (impl_->holds(it->second, audioId)) Mix_Volume(it->second.channel, mixerVolume(level.volume));
}

void SdlMixerAudioBackend::setLoop(int audioId, bool loop) {
  auto it = impl_->sounds.find(audioId);
  if (it == impl_->sounds.end() || it->second.loop == loop) return;
  Impl::Sound& s = it->second;
  s.loop = loop;
  if (!s.playsLooped || !impl_->holds(s, audioId)) return;
  if (!loop && s.duration > 0.0) {
    // End the channel when the pass in progress is over (the mixer moves this on a pause).
    double remaining = s.duration - std::fmod(impl_->played(s), s.duration);
    Mix_ExpireChannel(s.channel, std::max(1, static_cast<int>(std::lround(remaining * 1000.0))));
    s.isExpiring = true;
  } else if (loop && s.isExpiring) {
    Mix_ExpireChannel(s.channel, 0);
    s.isExpiring = false;
  }
}

float SdlMixerAudioBackend::getDuration(int audioId) const {
  auto it = impl_->sounds.find(audioId);
  return it == impl_->sounds.end() ? -1.0f : static_cast<float>(it->second.duration);
}

float SdlMixerAudioBackend::getCurrentTime(int audioId) const {
  auto it = impl_->sounds.find(audioId);
  if (it == impl_->sounds.end() || it->second.duration <= 0.0) return 0.0f;
  const Impl::Sound& s = it->second;
  double played = impl_->played(s);
  return static_cast<float>(s.playsLooped ? std::fmod(played, s.duration)
                                          : std::min(played, s.duration));
}

bool SdlMixerAudioBackend::setCurrentTime(int audioId, float seconds) {
  auto it = impl_->sounds.find(audioId);
  if (it == impl_->sounds.end()) return false;
  Impl::Sound& s = it->second;
  if (!(seconds >= 0.0f) || static_cast<double>(seconds) >= s.duration) return false;
  Uint32 frames = static_cast<Uint32>(static_cast<double>(seconds) * impl_->frequency);
  Uint32 offset = frames * static_cast<Uint32>(impl_->bytesPerFrame);
  if (offset >= s.chunk->alen) return false;
  auto tail = std::make_unique<Mix_Chunk>();
  tail->allocated = 0;  // the bytes belong to `chunk`
  tail->abuf = s.chunk->abuf + offset;
  tail->alen = s.chunk->alen - offset;
  tail->volume = s.chunk->volume;
  impl_->release(s, audioId);
  s.tail = std::move(tail);  // the old tail is off the channel now
  s.playedBefore = static_cast<double>(seconds);
  s.resumedAt = nowMicroseconds();
  if (!impl_->start(s, audioId, s.tail.get(), false)) {
    impl_->sounds.erase(it);
    reportFinished(audioId);
    return false;
  }
  if (s.isPaused) Mix_Pause(s.channel);
  return true;
}

bool SdlMixerAudioBackend::preload(const std::string& file, const std::string& fullPath) {
  return impl_->loadChunk(file, fullPath) != nullptr;
}

void SdlMixerAudioBackend::uncache(const std::string& fullPath) {
  impl_->cache.erase(fullPath);
}

void SdlMixerAudioBackend::uncacheAll() {
  impl_->cache.clear();
}

}  // namespace engine
