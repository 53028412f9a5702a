// The sound-effect registry (keys and files in registration order), the background music and
// the two persisted mute switches, on top of the engine's audio playback.
#include <string>
#include <vector>

#include "engine/audio/audio_engine.h"
#include "engine/base/log.h"
#include "engine/platform/key_value_store.h"
#include "framework/utils/zr_utils.h"
#include "framework/utils/zr_utils_internal.h"

using engine::AudioEngine;
using engine::AudioState;

namespace {

// Plays effects by looking a key up in two parallel lists and handing the file at that index to
// the audio engine, while the music is tracked apart by its own audio id. All calls work on one
// SoundState, so those that act on all effects can spare the music by that id. The mute switches
// are read from the key-value store on first use and written back when they change. A key has to
// be registered before it can be played: an unknown one becomes index -1, and playing that returns
// -1.
const char* const kMusicMuteKey = "isBGMusicMute";
const char* const kEffectMuteKey = "isEffectMute";

/// The registry and the music; game thread only.
struct SoundState {
  std::vector<std::string> effectKeys;
  std::vector<std::string> effectFiles;  // the file of each key, at the same index
  std::string currentMusic;
  int musicId = AudioEngine::kInvalidAudioId;
  bool isMusicPlaying = false;
  float musicVolume = 1.0f;
  int musicMute = -1;   // -1: not loaded from the store yet
  int effectMute = -1;  // -1: not loaded from the store yet
};

SoundState& sound() {
  // Created on first use and never deleted, so it stays valid even while other statics are
  // destroyed at exit.
  static auto* state = new SoundState;
  return *state;
}

int loadedFlag(int* flag, const char* key) {
  // The store is asked while the flag is still -1; after that the cached 0 or 1 answers.
  if (*flag == -1) *flag = engine::KeyValueStore::shared().getIntegerForKey(key, 0);
  return *flag;
}

bool hasMusicId() {
  return sound().musicId != AudioEngine::kInvalidAudioId;
}

/// The key of a file: its name without folder and without the part from its last ".".
std::string keyOfFile(const std::string& file) {
  std::string name = ZRUtils::getFileName(file);
  // Only the last "." counts: "hit.v2.mp3" gives the key "hit.v2".
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

namespace zr_utils_detail {

void resetSoundState() {
  // Both mute flags go back to -1, so the next query reads the store again. Sounds already playing
  // are not stopped here.
  sound() = SoundState{};
}

void restoreEffectVolume() {
  if (!ZRUtils::getIsEffectMute()) AudioEngine::setMasterEffectVolume(1.0f, sound().musicId);
}

}  // namespace zr_utils_detail

// ---- the registry ----

void ZRUtils::addEffect(const std::string& key, const std::string& file) {
  if (!fileExists(file)) {
    engine::logWarning("WARNING addEffect: Not found sound file: %s", file.c_str());
    return;
  }
  // Both lists grow together to keep the indices paired. A repeated key is stored again, but
  // lookups by key keep finding the first entry.
  sound().effectKeys.push_back(key);
  sound().effectFiles.push_back(file);
  AudioEngine::preload(file);
}

void ZRUtils::addEffect(const std::string& file) {
  addEffect(keyOfFile(file), file);
}

void ZRUtils::addEffectOnce(const std::string& file) {
  // Keys are compared, not paths: after "a/hit.mp3", a call with "b/hit.wav" adds nothing, as both
  // have the key "hit".
  if (getEffectIndexByKey(keyOfFile(file)) < 0) addEffect(file);
}

int ZRUtils::getEffectIndexByKey(const std::string& key) {
  const auto& keys = sound().effectKeys;
  for (size_t i = 0; i < keys.size(); ++i)
    if (keys[i] == key) return static_cast<int>(i);
  return -1;
}

std::string ZRUtils::getEffectFileNameByKey(const std::string& key) {
  int index = getEffectIndexByKey(key);
  return index < 0 ? std::string() : sound().effectFiles[static_cast<size_t>(index)];
}

// ---- effects ----

int ZRUtils::playEffect(const std::string& key, bool loop, float volume) {
  return playEffectByIndex(getEffectIndexByKey(key), loop, volume);
}

// Mute does not skip the sound: it is still started, and the caller gets an audio id as usual.
int ZRUtils::playEffectByIndex(int index, bool loop, float volume) {
  if (getIsEffectMute()) AudioEngine::setMasterEffectVolume(0.0f);  // for sounds from now on
  return playEffectForceByIndex(index, loop, volume);
}

int ZRUtils::playEffectForce(const std::string& key, bool loop, float volume) {
  return playEffectForceByIndex(getEffectIndexByKey(key), loop, volume);
}

int ZRUtils::playEffectForceByIndex(int index, bool loop, float volume) {
  // Also catches the -1 that getEffectIndexByKey returns for an unknown key.
  if (index < 0 || static_cast<size_t>(index) >= sound().effectFiles.size()) return -1;
  int id = AudioEngine::play2d(sound().effectFiles[static_cast<size_t>(index)], loop, volume);
  return id == AudioEngine::kInvalidAudioId ? -1 : id;
}

void ZRUtils::stopEffect(int audioId) {
  AudioEngine::stop(audioId);
}

void ZRUtils::pauseEffect(int audioId) {
  AudioEngine::pause(audioId);
}

void ZRUtils::resumeEffect(int audioId) {
  AudioEngine::resume(audioId);
}

void ZRUtils::stopAllEffect() {
  AudioEngine::stopAllExcept(sound().musicId);
}

void ZRUtils::pauseAllEffect() {
  AudioEngine::pauseAllExcept(sound().musicId);
}

void ZRUtils::resumeAllEffect() {
  AudioEngine::resumeAllExcept(sound().musicId);
}

void ZRUtils::pauseSound3x() {
  // Includes the music, unlike pauseAllEffect.
  AudioEngine::pauseAll();
}

void ZRUtils::resumeSound() {
  AudioEngine::resumeAll();
}

bool ZRUtils::isEffectPlaying(int audioId) {
  AudioState state = AudioEngine::getState(audioId);
  // A sound still being initialised counts as playing, so a query right after playEffect does not
  // take it for finished.
  return state == AudioState::Initializing || state == AudioState::Playing;
}

bool ZRUtils::isEffectPaused(int audioId) {
  return AudioEngine::getState(audioId) == AudioState::Paused;
}

bool ZRUtils::isEffectPlayingOrPaused(int audioId) {
  return AudioEngine::getState(audioId) != AudioState::Error;
}

void ZRUtils::releaseEffect(const std::string& file) {
  // Only the cached audio is dropped; the registry entry stays, so the key can still be played.
  AudioEngine::uncache(file);
}

void ZRUtils::releaseEffectByKey(const std::string& key) {
  int index = getEffectIndexByKey(key);
  if (index >= 0) AudioEngine::uncache(sound().effectFiles[static_cast<size_t>(index)]);
}

void ZRUtils::clearEffect() {
  // Uncaching comes before clearing, because the list is what tells which files to uncache.
  // Indices obtained earlier are no longer valid afterwards.
  for (const std::string& file : sound().effectFiles)
    AudioEngine::uncache(file);
  sound().effectKeys.clear();
  sound().effectFiles.clear();
}

// ---- background music ----

int ZRUtils::playBackgroundMusic(const std::string& file, float volume) {
  SoundState& s = sound();
  // Paused music counts as current too, and this return leaves its pause state and volume
  // untouched. Music that has ended fails the last test and is started again.
  if (file == s.currentMusic && hasMusicId() && isEffectPlayingOrPaused(s.musicId))
    return s.musicId;  // already playing: not restarted
  s.currentMusic = file;
  s.isMusicPlaying = true;
  s.musicVolume = volume;
  // The wanted volume is kept apart from the heard one: music started at 0.6 while muted plays at
  // 0, and unmuting brings back 0.6.
  float heard = getIsBGMusicMute() ? 0.0f : s.musicVolume;
  // The old music must be stopped before its id is overwritten below, or nothing could address it
  // any more.
  if (hasMusicId()) AudioEngine::stop(s.musicId);
  s.musicId = AudioEngine::play2d(file, true, heard, true);
  return s.musicId;
}

void ZRUtils::stopBackgroundMusic() {
  SoundState& s = sound();
  if (hasMusicId()) AudioEngine::stop(s.musicId);
  // With id and file name forgotten, playing the same file again starts it from the beginning.
  s.musicId = AudioEngine::kInvalidAudioId;
  s.isMusicPlaying = false;
  s.currentMusic.clear();
}

void ZRUtils::pauseBackgroundMusic() {
  if (hasMusicId()) AudioEngine::pause(sound().musicId);
}

void ZRUtils::resumeBackgroundMusic() {
  if (hasMusicId()) AudioEngine::resume(sound().musicId);
}

void ZRUtils::setBackgroundMusicVolume(float volume) {
  sound().musicVolume = volume;
  // While muted the new volume is only remembered; setIsBGMusicMute(false) applies it later.
  if (!getIsBGMusicMute() && hasMusicId()) AudioEngine::setVolume(sound().musicId, volume, true);
}

float ZRUtils::getBackgroundMusicVolume() {
  return sound().musicVolume;
}

int ZRUtils::getBackgroundMusicId() {
  return sound().musicId;
}

// ---- mute switches ----

bool ZRUtils::getIsBGMusicMute() {
  return loadedFlag(&sound().musicMute, kMusicMuteKey) == 1;
}

bool ZRUtils::getIsEffectMute() {
  return loadedFlag(&sound().effectMute, kEffectMuteKey) == 1;
}

void ZRUtils::setIsBGMusicMute(bool muted) {
  SoundState& s = sound();
  int value = muted ? 1 : 0;
  // Loading the flag first compares with the persisted value, so setting the same state again
  // causes no write or flush.
  if (value == loadedFlag(&s.musicMute, kMusicMuteKey)) return;
  s.musicMute = value;
  engine::KeyValueStore& store = engine::KeyValueStore::shared();
  store.setIntegerForKey(kMusicMuteKey, value);
  store.flush();
  if (s.isMusicPlaying && hasMusicId())
    AudioEngine::setVolume(s.musicId, muted ? 0.0f : s.musicVolume, true);
}

void ZRUtils::setIsEffectMute(bool muted) {
  SoundState& s = sound();
  int value = muted ? 1 : 0;
  // An unchanged switch also leaves the master effect volume as it is.
  if (value == loadedFlag(&s.effectMute, kEffectMuteKey)) return;
  s.effectMute = value;
  engine::KeyValueStore& store = engine::KeyValueStore::shared();
  store.setIntegerForKey(kEffectMuteKey, value);
  store.flush();
  AudioEngine::setMasterEffectVolume(muted ? 0.0f : 1.0f, s.musicId);
}
