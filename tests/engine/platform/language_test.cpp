// Locale names from the environment to the game's language numbers, and the override.
#include "engine/platform/language.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

namespace engine {
namespace {

// Clears the override and the three locale variables, and restores all of them afterwards.
class LanguageTest : public ::testing::Test {
 protected:
  // Slot i of saved_ belongs to name i here, so adding a variable means enlarging that array too.
  static constexpr const char* kVariables[] = {"LC_ALL", "LC_MESSAGES", "LANG"};

  void SetUp() override {
    for (size_t i = 0; i < std::size(kVariables); ++i) {
      // The value is copied into a string before unsetenv, because the pointer from getenv may not
      // survive a change to the environment. A variable that was not set leaves its slot without a
      // value, which is different from one set to "".
      if (const char* value = std::getenv(kVariables[i])) saved_[i] = value;
      unsetenv(kVariables[i]);
    }
    setLanguageOverride(std::nullopt);
  }
  void TearDown() override {
    for (size_t i = 0; i < std::size(kVariables); ++i) {
      // A variable that was set to "" comes back as "", and one that was absent is removed again,
      // even if the test set it.
      if (saved_[i]) {
        setenv(kVariables[i], saved_[i]->c_str(), 1);
      } else {
        unsetenv(kVariables[i]);
      }
    }
    setLanguageOverride(std::nullopt);
  }

  std::optional<std::string> saved_[3];
};

TEST_F(LanguageTest, LangValuesGiveTheGamesLanguageNumbers) {
  struct Case {
    const char* lang;
    LanguageType language;
    int number;
    const char* code;
  };
  // Region, charset and modifier must not matter: "de_DE.ISO-8859-1" and plain "de" both give 4.
  // Case and "-" as the separator are covered by "FR_fr" and "pt-BR". The three Norwegian names
  // share number 13 and all report "nb", and names without a match end at English, 0.
  const Case cases[] = {
      {"en_US.UTF-8", LanguageType::English, 0, "en"},
      {"zh_CN", LanguageType::Chinese, 1, "zh"},
      {"zh_TW.UTF-8", LanguageType::Chinese, 1, "zh"},
      {"fr_FR.UTF-8", LanguageType::French, 2, "fr"},
      {"it_IT", LanguageType::Italian, 3, "it"},
      {"de_DE.ISO-8859-1", LanguageType::German, 4, "de"},
      {"es_ES@euro", LanguageType::Spanish, 5, "es"},
      {"nl_NL", LanguageType::Dutch, 6, "nl"},
      {"ru_RU.KOI8-R", LanguageType::Russian, 7, "ru"},
      {"ko_KR.UTF-8", LanguageType::Korean, 8, "ko"},
      {"ja_JP.eucJP", LanguageType::Japanese, 9, "ja"},
      {"hu_HU", LanguageType::Hungarian, 10, "hu"},
      {"pt_BR.UTF-8", LanguageType::Portuguese, 11, "pt"},
      {"ar_EG", LanguageType::Arabic, 12, "ar"},
      {"nb_NO.UTF-8", LanguageType::Norwegian, 13, "nb"},
      {"nn_NO", LanguageType::Norwegian, 13, "nb"},
      {"no", LanguageType::Norwegian, 13, "nb"},
      {"pl_PL", LanguageType::Polish, 14, "pl"},
      {"tr_TR", LanguageType::Turkish, 15, "tr"},
      {"uk_UA", LanguageType::Ukrainian, 16, "uk"},
      {"ro_RO", LanguageType::Romanian, 17, "ro"},
      {"bg_BG", LanguageType::Bulgarian, 18, "bg"},
      {"FR_fr", LanguageType::French, 2, "fr"},
      {"pt-BR", LanguageType::Portuguese, 11, "pt"},
      {"de", LanguageType::German, 4, "de"},
      {"C", LanguageType::English, 0, "en"},
      {"C.UTF-8", LanguageType::English, 0, "en"},
      {"POSIX", LanguageType::English, 0, "en"},
      {"sv_SE.UTF-8", LanguageType::English, 0, "en"},  // no number for Swedish
      {"klingon", LanguageType::English, 0, "en"},
      {"_", LanguageType::English, 0, "en"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    // SetUp removed the two variables that rank above LANG, so LANG alone decides. Each round
    // changes it within one process, so a language remembered from the first call would fail the
    // second row.
    setenv("LANG", c.lang, 1);
    EXPECT_EQ(currentLanguage(), c.language);
    // Checks the numeric value apart from the enumerator, so reordering the enum fails here even
    // though the line above still passes.
    EXPECT_EQ(static_cast<int>(currentLanguage()), c.number);
    EXPECT_EQ(currentLanguageCode(), c.code);
  }
}

TEST_F(LanguageTest, LcAllThenLcMessagesThenLang) {
  EXPECT_EQ(currentLanguage(), LanguageType::English);  // nothing set
  setenv("LANG", "de_DE.UTF-8", 1);
  setenv("LC_MESSAGES", "", 1);  // empty counts as unset
  EXPECT_EQ(currentLanguage(), LanguageType::German);
  setenv("LC_MESSAGES", "ja_JP.UTF-8", 1);
  EXPECT_EQ(currentLanguage(), LanguageType::Japanese);
  setenv("LC_ALL", "ko_KR.UTF-8", 1);
  EXPECT_EQ(currentLanguage(), LanguageType::Korean);
  // "C" is a real choice and ends the search: LC_MESSAGES still says Japanese and LANG German, yet
  // the result is English.
  setenv("LC_ALL", "C", 1);
  EXPECT_EQ(currentLanguage(), LanguageType::English);
}

TEST_F(LanguageTest, OverrideWinsUntilCleared) {
  setenv("LANG", "fr_FR.UTF-8", 1);
  setLanguageOverride(LanguageType::Arabic);
  EXPECT_EQ(currentLanguage(), LanguageType::Arabic);
  EXPECT_EQ(currentLanguageCode(), "ar");
  setLanguageOverride(std::nullopt);
  // LANG was left alone while the override was active, so clearing it brings French back.
  EXPECT_EQ(currentLanguage(), LanguageType::French);
  // 99 is outside the numbers 0 to 18 in the table above, and such a value must still give a
  // usable code.
  EXPECT_STREQ(languageCode(static_cast<LanguageType>(99)), "en");
}

}  // namespace
}  // namespace engine
