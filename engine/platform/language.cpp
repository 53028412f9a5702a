// Locale names to language numbers, and the process-wide override.
#include "engine/platform/language.h"

#include <atomic>
#include <cstdlib>
#include <iterator>

namespace engine {

namespace {

// The override's number, or -1 for none.
std::atomic<int> overrideValue{-1};

struct LanguageEntry {
  const char* code;
  LanguageType language;
};

// Indexed by the language number; the code is what currentLanguageCode reports.
constexpr LanguageEntry kLanguages[] = {
    {"en", LanguageType::English},   {"zh", LanguageType::Chinese},
    {"fr", LanguageType::French},    {"it", LanguageType::Italian},
    {"de", LanguageType::German},    {"es", LanguageType::Spanish},
    {"nl", LanguageType::Dutch},     {"ru", LanguageType::Russian},
    {"ko", LanguageType::Korean},    {"ja", LanguageType::Japanese},
    {"hu", LanguageType::Hungarian}, {"pt", LanguageType::Portuguese},
    {"ar", LanguageType::Arabic},    {"nb", LanguageType::Norwegian},
    {"pl", LanguageType::Polish},    {"tr", LanguageType::Turkish},
    {"uk", LanguageType::Ukrainian}, {"ro", LanguageType::Romanian},
    {"bg", LanguageType::Bulgarian},
};

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

LanguageType languageFromLocale(std::string_view locale) {
  // The language is what comes before the territory, the encoding or the modifier.
  size_t end = locale.find_first_of("_-.@");
  std::string code;
  for (char c : locale.substr(0, end))
    code += lower(c);
  // Norwegian comes as Bokmål, Nynorsk or the plain macro-language code.
  if (code == "no" || code == "nn") return LanguageType::Norwegian;
  for (const LanguageEntry& entry : kLanguages) {
    if (code == entry.code) return entry.language;
  }
  return LanguageType::English;
}

const char* languageCode(LanguageType language) {
  auto index = static_cast<size_t>(static_cast<int>(language));
  return index < std::size(kLanguages) ? kLanguages[index].code : "en";
}

LanguageType currentLanguage() {
  int forced = overrideValue.load(std::memory_order_relaxed);
  if (forced >= 0) return static_cast<LanguageType>(forced);
  // The order in which POSIX lets these variables decide the language of messages.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && value[0] != '\0') return languageFromLocale(value);
  }
  return LanguageType::English;
}

std::string currentLanguageCode() {
  return languageCode(currentLanguage());
}

void setLanguageOverride(std::optional<LanguageType> language) {
  overrideValue.store(language ? static_cast<int>(*language) : -1, std::memory_order_relaxed);
}

}  // namespace engine
