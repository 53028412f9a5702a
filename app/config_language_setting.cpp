// The language singleton and its table of English names.
#include "app/config_language_setting.h"

#include <array>

#include "engine/platform/key_value_store.h"
#include "engine/platform/language.h"

namespace {

ConfigLanguageSetting* g_instance = nullptr;

// By the engine's language number; Dutch (6) has no name of its own.
constexpr std::array<const char*, 13> kLanguageNames = {
    "English", "Chinese", "French",   "Italian",   "German",     "Spanish", "Default",
    "Russian", "Korean",  "Japanese", "Hungarian", "Portuguese", "Arabic"};

}  // namespace

ConfigLanguageSetting* ConfigLanguageSetting::instance() {
  if (g_instance == nullptr) {
    g_instance = new ConfigLanguageSetting();
    g_instance->queryUsedLanguage();
  }
  return g_instance;
}

void ConfigLanguageSetting::release() {
  delete g_instance;
  g_instance = nullptr;
}

void ConfigLanguageSetting::setCurLanguage(int language) {
  engine::KeyValueStore& store = engine::KeyValueStore::shared();
  store.setIntegerForKey(kLanguageKey, language);
  store.flush();
  setLanguage(language);
}

void ConfigLanguageSetting::queryUsedLanguage() {
  int language = engine::KeyValueStore::shared().getIntegerForKey(kLanguageKey, -1);
  // -1 means "follow the device"; no language number is negative, so any other negative
  // value is damage and is read the same way.
  if (language < 0) language = static_cast<int>(engine::currentLanguage());
  setLanguage(language);
}

std::string ConfigLanguageSetting::calcLanguageName(int language) {
  if (language < 0 || language >= static_cast<int>(kLanguageNames.size())) return "Default";
  return kLanguageNames[static_cast<size_t>(language)];
}

void ConfigLanguageSetting::setLanguage(int language) {
  curLanguage_ = language;
  curLanguageName_ = calcLanguageName(language);
}
