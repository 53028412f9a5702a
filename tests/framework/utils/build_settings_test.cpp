// The build settings: the key=value reader, environment overrides, the shipped placeholder
// file, and no value ever written to the log.
#include "framework/utils/build_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/platform/file_utils.h"
#include "tests/harness/headless_test.h"

namespace {

// Drives the shared BuildSettings object through in-memory text, an environment variable and
// files, then reads the values back through its getters. Since the tests share that one object,
// the fixture empties it before and after each of them, so a value loaded by one test cannot
// satisfy the next. The captured log is the second thing checked: bad input has to be reported
// there by line number, key or path, while the value itself must stay out of it.
class BuildSettingsTest : public engine::testing::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    BuildSettings::shared().clear();
  }
  void TearDown() override {
    ::unsetenv("WHELPWISE_BANNER_AD_UNIT");
    BuildSettings::shared().clear();
    // The shipped-file test moves the shared FileUtils to another asset root; without this reset,
    // later tests would look for their files there.
    engine::FileUtils::resetShared();
    HeadlessTest::TearDown();
  }
  // Matches a substring anywhere in a captured line, so a negative check also catches a value
  // buried inside a longer message.
  bool logHolds(const std::string& text) const {
    for (const auto& line : logLines())
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(BuildSettingsTest, ReadsKeyValueLines) {
  BuildSettings& s = BuildSettings::shared();
  s.loadFromText(
      "# comment\n"
      "  more_games_key = ABCDEFGHIJ1234  \r\n"
      "\n"
      "store_page_link=https://x/y?a=b=c\n"
      "empty=\n"
      "this line has no equals SECRET123\n"
      "=novalue\n"
      "banner_ad_unit=unit-1",
      "test");
  EXPECT_EQ(s.moreGamesKey(), "ABCDEFGHIJ1234");
  EXPECT_EQ(s.storePageLink(), "https://x/y?a=b=c");  // split at the first "="
  EXPECT_EQ(s.get("empty"), "");
  EXPECT_EQ(s.bannerAdUnit(), "unit-1");  // the last line needs no newline
  // An absent key reads the same as one set to nothing, so a caller cannot tell the two apart with
  // get.
  EXPECT_EQ(s.get("absent"), "");
  EXPECT_TRUE(logHolds("line 6 is not key=value"));
  EXPECT_TRUE(logHolds("line 7 is not key=value"));
  EXPECT_FALSE(logHolds("SECRET123"));
}

TEST_F(BuildSettingsTest, EnvironmentOverridesTheFile) {
  BuildSettings& s = BuildSettings::shared();
  s.loadFromText("banner_ad_unit=from-file\n", "test");
  EXPECT_EQ(BuildSettings::environmentName("banner_ad_unit"), "WHELPWISE_BANNER_AD_UNIT");
  ::setenv("WHELPWISE_BANNER_AD_UNIT", "from-env", 1);
  // The file text was loaded before the variable was set, so the environment is looked up when the
  // value is read. Unsetting it brings the file's value back without a reload.
  EXPECT_EQ(s.bannerAdUnit(), "from-env");
  ::unsetenv("WHELPWISE_BANNER_AD_UNIT");
  EXPECT_EQ(s.bannerAdUnit(), "from-file");
}

TEST_F(BuildSettingsTest, MalformedMoreGamesKeyIsReportedWithoutItsValue) {
  BuildSettings::shared().loadFromText("more_games_key=lower-case-key\n", "test");
  EXPECT_TRUE(logHolds("more_games_key is not 14 upper-case letters and digits"));
  EXPECT_FALSE(logHolds("lower-case-key"));
  struct Case {
    const char* key;
    bool ok;
  } cases[] = {{"ABCDEFGHIJ1234", true},
               {"ABCDEFGHIJ123", false},
               {"ABCDEFGHIJ12345", false},
               {"abcdefghij1234", false},
               {"ABCDEFGHIJ123-", false}};
  // The bad keys have 13 characters, 15 characters, lower-case letters, and a hyphen as the 14th
  // character.
  for (const auto& c : cases)
    EXPECT_EQ(BuildSettings::isWellFormedMoreGamesKey(c.key), c.ok);
}

TEST_F(BuildSettingsTest, ShippedFileHasEverySettingInShape) {
  engine::FileUtils::shared().setAssetRoot(WHELPWISE_ASSETS_DIR);
  BuildSettings& s = BuildSettings::shared();
  ASSERT_TRUE(s.load());
  EXPECT_TRUE(BuildSettings::isWellFormedMoreGamesKey(s.moreGamesKey()));
  for (const std::string& value : {s.storePageLink(), s.storeSearchLink(), s.developerPageLink(),
                                   s.bannerAdUnit(), s.fullScreenAdUnit(), s.photoSharingId(),
                                   s.feedbackAddress(), s.socialPageLink(), s.parentsPageLink()})
    EXPECT_FALSE(value.empty());
  // find returns 0 for an empty text, so an empty ad unit would fail here on any logged line as
  // well.
  for (const auto& line : logLines())
    EXPECT_EQ(line.find(s.bannerAdUnit()), std::string::npos);
}

TEST_F(BuildSettingsTest, MissingFileLeavesEmptyValues) {
  BuildSettings& s = BuildSettings::shared();
  EXPECT_FALSE(s.load("ConfigData/none.txt"));
  // The message has to name the path that was tried.
  EXPECT_TRUE(logHolds("ConfigData/none.txt"));
  EXPECT_EQ(s.moreGamesKey(), "");
}

}  // namespace
