// The device language: the numbers the game stores for each language, and the language the
// environment's locale asks for.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// The numbers are stored by the game ("LanguageType") and must not change.
enum class LanguageType : int {
  English = 0,
  Chinese = 1,
  French = 2,
  Italian = 3,
  German = 4,
  Spanish = 5,
  Dutch = 6,
  Russian = 7,
  Korean = 8,
  Japanese = 9,
  Hungarian = 10,
  Portuguese = 11,
  Arabic = 12,
  Norwegian = 13,
  Polish = 14,
  Turkish = 15,
  Ukrainian = 16,
  Romanian = 17,
  Bulgarian = 18,
};

/// The override when one is set, otherwise the language of the first of LC_ALL, LC_MESSAGES
/// and LANG that is set and not empty; English for "C", "POSIX", nothing set or a language
/// without a number. Safe from any thread (as long as nobody changes the environment).
LanguageType currentLanguage();
/// The two-letter code of `currentLanguage()` ("en", "zh", ...). Safe from any thread.
std::string currentLanguageCode();
/// Makes `currentLanguage()` answer `language` (nullopt: follow the environment again); for
/// tests and the player's language option. Safe from any thread.
void setLanguageOverride(std::optional<LanguageType> language);

/// The language of a locale name such as "fr_FR.UTF-8", "zh_CN" or "pt-BR"; English when
/// there is none.
LanguageType languageFromLocale(std::string_view locale);
/// The two-letter code of a language ("nb" for Norwegian); "en" for a number out of range.
const char* languageCode(LanguageType language);

}  // namespace engine
