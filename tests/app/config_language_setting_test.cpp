// The language: the stored choice or the device's, and the table of English names.
#include <gtest/gtest.h>

#include "app/config_language_setting.h"
#include "engine/platform/language.h"
#include "tests/app/app_fixture.h"

namespace {

using app_testing::AppTest;

// Checks how the language number is chosen, named and stored. A stored number of zero or more
// wins, otherwise the device language set through the override is used. The setting reads these
// sources when its instance is built, so tests call fresh() after changing them.
class LanguageSetting : public AppTest {
 protected:
  ConfigLanguageSetting* fresh() {
    // Without the release, instance() would hand back the object that already fixed its language,
    // and the changed store or device would not show.
    ConfigLanguageSetting::release();
    return ConfigLanguageSetting::instance();
  }
};

TEST_F(LanguageSetting, NamesByLanguageNumber) {
  // Number 6 and numbers outside 0 to 12 must fall back to "Default" without reading past the
  // table.
  const std::pair<int, const char*> cases[] = {
      {0, "English"},    {1, "Chinese"},     {2, "French"},  {3, "Italian"},  {4, "German"},
      {5, "Spanish"},    {6, "Default"},     {7, "Russian"}, {8, "Korean"},   {9, "Japanese"},
      {10, "Hungarian"}, {11, "Portuguese"}, {12, "Arabic"}, {13, "Default"}, {18, "Default"},
      {-1, "Default"},   {1000, "Default"},
  };
  for (const auto& [number, name] : cases)
    EXPECT_EQ(ConfigLanguageSetting::calcLanguageName(number), name) << number;
}

TEST_F(LanguageSetting, StoredChoiceElseTheDevice) {
  struct Case {
    const char* stored;  // null: no key
    engine::LanguageType device;
    int language;
    const char* name;
  };
  const Case cases[] = {
      {nullptr, engine::LanguageType::Japanese, 9, "Japanese"},
      {"-1", engine::LanguageType::Korean, 8, "Korean"},
      {"6", engine::LanguageType::English, 6, "Default"},
      {"1", engine::LanguageType::German, 1, "Chinese"},
      {"-7", engine::LanguageType::French, 2, "French"},  // damage reads as "follow the device"
      {"40", engine::LanguageType::French, 40, "Default"},
  };
  for (const Case& c : cases) {
    // Clears the previous row's value, so a row without a key really tests the device language.
    store().deleteValueForKey("LanguageType");
    if (c.stored != nullptr) store().setStringForKey("LanguageType", c.stored);
    engine::setLanguageOverride(c.device);
    ConfigLanguageSetting* setting = fresh();
    EXPECT_EQ(setting->getCurLanguage(), c.language) << (c.stored ? c.stored : "none");
    EXPECT_EQ(setting->getCurLanguageName(), c.name) << (c.stored ? c.stored : "none");
  }
}

TEST_F(LanguageSetting, TheLanguageIsFixedUntilSetAndSettingStoresIt) {
  engine::setLanguageOverride(engine::LanguageType::Italian);
  ConfigLanguageSetting* setting = fresh();
  engine::setLanguageOverride(engine::LanguageType::Spanish);
  // The device changed to Spanish after the instance was built, yet Italian stays.
  EXPECT_EQ(ConfigLanguageSetting::instance()->getCurLanguageName(), "Italian");
  setting->setCurLanguage(11);
  EXPECT_EQ(setting->getCurLanguage(), 11);
  EXPECT_EQ(setting->getCurLanguageName(), "Portuguese");
  EXPECT_EQ(store().flushedValues().at("LanguageType"), "11");
  // A rebuilt instance reads the stored 11, although the device override is still Spanish.
  EXPECT_EQ(fresh()->getCurLanguage(), 11);
}

}  // namespace
