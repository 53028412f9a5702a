// ZRUtils: the registry of sound effects by key, their playback, the background music and the
// two mute switches.
#pragma once

#include <string>

namespace ZRUtils {

// ---- sound effects and music ----

/// Registers a file under a key and preloads it; a missing file is logged and skipped.
void addEffect(const std::string& key, const std::string& file);
/// The key is the file name without folder and extension.
void addEffect(const std::string& file);
void addEffectOnce(const std::string& file);
/// Index of the first entry with the key, or -1.
int getEffectIndexByKey(const std::string& key);
std::string getEffectFileNameByKey(const std::string& key);
/// Plays a registered effect at `volume` (0-1), silenced when effects are muted; the audio
/// id or -1.
int playEffect(const std::string& key, bool loop, float volume);
int playEffectByIndex(int index, bool loop, float volume);
/// Plays subject to the master volume only; the audio id or -1.
int playEffectForce(const std::string& key, bool loop, float volume);
int playEffectForceByIndex(int index, bool loop, float volume);
/// One sound by its audio id.
void stopEffect(int audioId);
void pauseEffect(int audioId);
void resumeEffect(int audioId);
/// Every sound but the background music.
void stopAllEffect();
void pauseAllEffect();
void resumeAllEffect();
/// Every sound, music included (background and foreground).
void pauseSound3x();
void resumeSound();
/// Playing (or starting); paused; either of them.
bool isEffectPlaying(int audioId);
bool isEffectPaused(int audioId);
bool isEffectPlayingOrPaused(int audioId);
void releaseEffect(const std::string& file);
void releaseEffectByKey(const std::string& key);
void clearEffect();
/// Loops the file as background music at `volume` (0-1); not restarted when it already
/// plays. Its audio id.
int playBackgroundMusic(const std::string& file, float volume);
void stopBackgroundMusic();
void pauseBackgroundMusic();
void resumeBackgroundMusic();
/// 0-1; applied at once unless the music is muted.
void setBackgroundMusicVolume(float volume);
float getBackgroundMusicVolume();
int getBackgroundMusicId();
bool getIsBGMusicMute();
bool getIsEffectMute();
/// Persisted under "isBGMusicMute".
void setIsBGMusicMute(bool muted);
/// Persisted under "isEffectMute"; applied at once to every sound but the music.
void setIsEffectMute(bool muted);

}  // namespace ZRUtils
