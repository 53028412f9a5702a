// SoundTemplate: one row of the sound table: what stands behind a sound key ("P004:pull"), how
// one of its files is chosen, and how it plays.
#pragma once

#include <string>

struct SoundTemplate {
  /// Group and name joined by a colon; the group is the part before the colon.
  std::string key;
  /// "Order", "NoRepetitionRandom", or anything else for plain random.
  std::string mode;
  /// One or more file paths joined by ":"; empty pieces stay in the list and play nothing.
  std::string files;
  /// Above 0: the sound is stopped after this long, seconds.
  float duration = 0.0f;
  /// Above 0: the sound starts this long after the call, seconds.
  float delay = 0.0f;
  /// Passed to the player.
  bool loop = false;
  /// Keys joined by ","; while one of them plays, this sound does not start.
  std::string exclusions;
  /// 0-1, passed to the player.
  float volume = 1.0f;

  /// Builds the table in ConfigDataTemplate<SoundTemplate> unless it was built for the current
  /// language (the language name of ConfigLanguageSetting). Game thread only.
  static void InitData();
};
