// The silent backend: timing on the engine clock, lengths measured from the files.
#include "engine/audio/silent_audio_backend.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/audio/sound_file_info.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/platform/file_utils.h"

namespace engine {

namespace {
int64_t nowMicroseconds() {
  return Clock::current().nowMicroseconds();
}
double toSeconds(int64_t us) {
  return static_cast<double>(us) / 1e6;
}
}  // namespace

// Returns copies in ascending audio id order, the order of the map, so the caller can keep them
// while sounds end or the history is cleared.
std::vector<SilentSoundRecord> SilentAudioBackend::activeSounds() const {
  std::vector<SilentSoundRecord> out;
  for (const auto& [id, live] : live_)
    out.push_back(recordOf(live));
  return out;
}

// The pointer leads into `history_`: a later play() can move the records and clearHistory()
// replaces them, so use it before either call. If an id was used twice, the older record is found.
const SilentSoundRecord* SilentAudioBackend::findSound(int audioId) const {
  for (const auto& record : history_)
    if (record.audioId == audioId) return &record;
  return nullptr;
}

// Drops the records of ended sounds only. Live entries refer to their record by index, so each
// index is rewritten as its record moves: live sounds at 1 and 4 of five records end up at 0 and
// 1, in audio id order.
void SilentAudioBackend::clearHistory() {
  std::vector<SilentSoundRecord> kept;
  for (auto& [id, live] : live_) {
    kept.push_back(std::move(history_[live.record]));
    live.record = kept.size() - 1;
  }
  history_ = std::move(kept);
}

void SilentAudioBackend::setDuration(const std::string& file, float seconds) {
  // Zero, negative and NaN lengths all become 0; a non-looping sound of that length ends at the
  // next update(). Sounds already started keep the duration in their record.
  durations_[file] = seconds > 0.0f ? seconds : 0.0f;
  // A length measured before no longer stands.
  cache_.erase(file);
  // lengthOf() caches by full path, while `file` may be the short name, so the entry is erased
  // under both.
  std::string fullPath = FileUtils::shared().fullPathForFilename(file);
  if (!fullPath.empty()) cache_.erase(fullPath);
}

bool SilentAudioBackend::isCached(const std::string& file) const {
  if (cache_.count(file) != 0) return true;
  std::string fullPath = FileUtils::shared().fullPathForFilename(file);
  return !fullPath.empty() && cache_.count(fullPath) != 0;
}

// Looks in the cache, then for a length set under `file`, then under `fullPath`, and only then
// measures the file. Returns -1 on failure without caching it, so the next call tries again.
float SilentAudioBackend::lengthOf(const std::string& file, const std::string& fullPath) {
  if (auto it = cache_.find(fullPath); it != cache_.end()) return it->second;
  float length = -1.0f;
  auto set = durations_.find(file);
  if (set == durations_.end()) set = durations_.find(fullPath);
  if (set != durations_.end()) {
    // A set length does not stand in for the file: a missing one fails here as it would when
    // measured.
    if (!FileUtils::shared().isFileExist(fullPath)) {
      logWarningOnce("audio:missing:" + fullPath, "audio %s: file not found", file.c_str());
      return -1.0f;
    }
    length = set->second;
  } else {
    std::string bytes;
    if (!FileUtils::shared().readFile(fullPath, &bytes, FileUtils::FileKind::Sound))
      return -1.0f;  // readFile logs why
    SoundFileInfo info;
    std::string error;
    if (!probeSoundFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &info,
                        &error)) {
      logWarningOnce("audio:decode:" + fullPath, "audio %s: cannot decode: %s", file.c_str(),
                     error.c_str());
      return -1.0f;
    }
    if (!info.damage.empty())
      logWarningOnce("audio:damage:" + fullPath, "audio %s: %s; playing what it holds",
                     file.c_str(), info.damage.c_str());
    length =
        info.durationSeconds >= 0.0 ? static_cast<float>(info.durationSeconds) : kDefaultDuration;
  }
  cache_[fullPath] = length;
  return length;
}

// Not wrapped for loops, so callers fold it themselves. With 2.0 s played before and a resume at
// 5.0 s, a `now` of 6.5 s gives 3.5 s; when paused it stays at `playedBefore`.
double SilentAudioBackend::playedSeconds(const Live& live, int64_t now) const {
  if (recordOf(live).state != AudioState::Playing) return live.playedBefore;
  return live.playedBefore + toSeconds(now - live.resumedAt);
}

bool SilentAudioBackend::play(int audioId, const AudioPlayRequest& request) {
  float length = lengthOf(request.file, request.fullPath);
  if (length < 0.0f) return false;
  int64_t now = nowMicroseconds();
  SilentSoundRecord record;
  record.audioId = audioId;
  record.file = request.file;
  record.fullPath = request.fullPath;
  record.loop = request.loop;
  record.level = request.level;
  record.startLevel = request.level;
  record.startSeconds = toSeconds(now);
  record.state = AudioState::Playing;
  record.duration = length;
  history_.push_back(std::move(record));
  // The record is held by index because a later push_back may reallocate `history_`.
  live_[audioId] = Live{history_.size() - 1, 0.0, now};
  return true;
}

// The record stays in `history_`; only the live entry goes, which makes `it` invalid for the
// caller. Stopped and finished sounds both get the state Error, and `ending` tells them apart.
void SilentAudioBackend::end(std::map<int, Live>::iterator it, SilentSoundEnd ending,
                             double endSeconds) {
  SilentSoundRecord& record = recordOf(it->second);
  record.state = AudioState::Error;
  record.ending = ending;
  record.endSeconds = endSeconds;
  live_.erase(it);
}

void SilentAudioBackend::stop(int audioId) {
  auto it = live_.find(audioId);
  if (it != live_.end()) end(it, SilentSoundEnd::Stopped, toSeconds(nowMicroseconds()));
}

void SilentAudioBackend::pause(int audioId) {
  auto it = live_.find(audioId);
  if (it == live_.end() || recordOf(it->second).state != AudioState::Playing) return;
  // Must come before the state changes: once Paused, playedSeconds() returns the old
  // `playedBefore` and the time since the last resume would be lost.
  it->second.playedBefore = playedSeconds(it->second, nowMicroseconds());
  recordOf(it->second).state = AudioState::Paused;
}

void SilentAudioBackend::resume(int audioId) {
  auto it = live_.find(audioId);
  if (it == live_.end() || recordOf(it->second).state != AudioState::Paused) return;
  // Restarting the clock here keeps the paused time out of the played time.
  it->second.resumedAt = nowMicroseconds();
  recordOf(it->second).state = AudioState::Playing;
}

void SilentAudioBackend::setLevel(int audioId, const AudioLevel& level) {
  auto it = live_.find(audioId);
  if (it != live_.end()) recordOf(it->second).level = level;
}

void SilentAudioBackend::setLoop(int audioId, bool loop) {
  auto it = live_.find(audioId);
  if (it == live_.end()) return;
  SilentSoundRecord& record = recordOf(it->second);
  if (record.loop == loop) return;
  if (!loop && record.duration > 0.0f) {
    // A sound that stops looping plays out the pass it is in.
    int64_t now = nowMicroseconds();
    // Without the fold, the earlier passes would count against the length: a 3 s sound at 7.5 s
    // would end at the next update(). Folded to 1.5 s, it plays 1.5 s more.
    it->second.playedBefore =
        std::fmod(playedSeconds(it->second, now), static_cast<double>(record.duration));
    it->second.resumedAt = now;
  }
  record.loop = loop;
}

float SilentAudioBackend::getDuration(int audioId) const {
  auto it = live_.find(audioId);
  return it == live_.end() ? -1.0f : recordOf(it->second).duration;
}

float SilentAudioBackend::getCurrentTime(int audioId) const {
  auto it = live_.find(audioId);
  if (it == live_.end()) return 0.0f;
  const SilentSoundRecord& record = recordOf(it->second);
  double played = playedSeconds(it->second, nowMicroseconds());
  double duration = static_cast<double>(record.duration);
  // Also keeps a zero divisor from fmod, which would give NaN.
  if (duration <= 0.0) return 0.0f;
  return static_cast<float>(record.loop ? std::fmod(played, duration) : std::min(played, duration));
}

bool SilentAudioBackend::setCurrentTime(int audioId, float seconds) {
  auto it = live_.find(audioId);
  if (it == live_.end()) return false;
  // The negated comparison refuses NaN as well as negative positions. The exact end is refused
  // too, so a zero-length sound accepts no position.
  if (!(seconds >= 0.0f) || seconds >= recordOf(it->second).duration) return false;
  it->second.playedBefore = static_cast<double>(seconds);
  it->second.resumedAt = nowMicroseconds();
  return true;
}

bool SilentAudioBackend::preload(const std::string& file, const std::string& fullPath) {
  return lengthOf(file, fullPath) >= 0.0f;
}

void SilentAudioBackend::uncache(const std::string& fullPath) {
  cache_.erase(fullPath);
}

void SilentAudioBackend::uncacheAll() {
  cache_.clear();
}

void SilentAudioBackend::update() {
  int64_t now = nowMicroseconds();
  // Collect first: a finish callback may start or stop sounds.
  std::vector<int> finished;
  for (auto it = live_.begin(); it != live_.end();) {
    const SilentSoundRecord& record = recordOf(it->second);
    double duration = static_cast<double>(record.duration);
    if (record.loop || record.state != AudioState::Playing ||
        playedSeconds(it->second, now) < duration) {
      ++it;
      continue;
    }
    // The end is worked out from the clock, not taken from when update() runs: 3 s long, 1 s
    // played before, resumed at 10 s gives 12 s, even if this call comes at 12.01 s.
    double endSeconds = toSeconds(it->second.resumedAt) + (duration - it->second.playedBefore);
    int id = it->first;
    auto next = std::next(it);
    end(it, SilentSoundEnd::Finished, endSeconds);
    it = next;
    finished.push_back(id);
  }
  // Every finished sound has left `live_` by now, so a callback that stops one of them changes
  // nothing and its finish is still reported.
  for (int id : finished)
    reportFinished(id);
}

}  // namespace engine
