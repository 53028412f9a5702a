// ConfigLanguageSetting: the language the game runs in: the stored choice ("LanguageType") when
// there is one, else the device's, with the English name every other part compares against.
#pragma once

#include <string>

class ConfigLanguageSetting {
 public:
  /// The key of the stored language number in the key-value store.
  static constexpr const char* kLanguageKey = "LanguageType";

  /// The singleton, created (and the language queried) on first call. Game thread only.
  static ConfigLanguageSetting* instance();
  /// Destroys the singleton; the next instance() queries the language again.
  static void release();

  /// The engine's language number (0 English, 1 Chinese, ...).
  int getCurLanguage() const { return curLanguage_; }
  /// The English name of the language ("English", "Chinese", ..., "Default").
  std::string getCurLanguageName() const { return curLanguageName_; }
  /// Stores the number under "LanguageType", flushes, and switches to it.
  void setCurLanguage(int language);
  /// Reads "LanguageType"; when nothing (or no valid number) is stored, takes the device's.
  void queryUsedLanguage();
  /// The English name of a language number; "Default" for numbers without one.
  static std::string calcLanguageName(int language);

 private:
  ConfigLanguageSetting() = default;
  void setLanguage(int language);

  int curLanguage_ = 0;
  std::string curLanguageName_ = "English";
};
