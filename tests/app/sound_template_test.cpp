// The sound table: its rows, look-ups that plant nothing, group listing, and the rebuild when
// the language changes.
#include <gtest/gtest.h>

#include "app/config_data_template.h"
#include "app/config_language_setting.h"
#include "app/sound_template.h"
#include "tests/app/app_fixture.h"

namespace {

using Table = ConfigDataTemplate<SoundTemplate>;
using app_testing::AppTest;

// Adds nothing to AppTest. The tests rely on the table being filled when they begin, since they
// read it without calling InitData first.
class SoundTable : public AppTest {};

TEST_F(SoundTable, RowsCarryTheirSettings) {
  // Changes with every row added or removed; the rebuild test below expects the same number.
  EXPECT_EQ(Table::mapdata.size(), 112u);
  for (const auto& [key, t] : Table::mapdata) {
    EXPECT_EQ(t.key, key);
    EXPECT_EQ(t.mode, "NoRepetitionRandom") << key;
    EXPECT_FLOAT_EQ(t.volume, 1.0f) << key;
  }
  struct Case {
    const char* key;
    const char* files;
    bool loop;
    float duration;
    float delay;
    const char* exclusions;
  };
  // Picks rows with unusual settings: several files joined by colons, one list with a colon at its
  // end that must be kept, rows without files, sounds that exclude their own key, and a P006 key
  // that plays a P005 file.
  const Case cases[] = {
      {"General:shake_tao", "sound/General_shake.mp3", false, 0.0f, 3.5f, ""},
      {"General:step", "", false, 0.0f, 0.0f, ""},
      {"Common:camera", "sound/camera.wav", false, 0.0f, 0.0f, ""},
      {"MainScene:nurse_more", "sound/nurse_more.mp3", false, 7.0f, 0.0f, "MainScene:nurse_more"},
      {"Game:gamewin_nurse",
       "sound/gamewin_nurse_1.mp3:sound/gamewin_nurse_2.mp3:sound/gamewin_nurse_3.mp3:", false,
       0.0f, 0.0f, ""},
      {"P001:Shaveing", "sound/P001_Razor_1.mp3:sound/P001_Razor_2.mp3:sound/P001_Razor_3.mp3",
       false, 0.7f, 0.0f, "P001:Shaveing"},
      {"P004:Electricity", "sound/P004_electricity.mp3", true, 0.6f, 0.0f, ""},
      {"P004:move_gear", "", true, 0.0f, 0.0f, ""},
      {"P005:comb", "sound/P005_comb.mp3", true, 0.7f, 0.0f, "P005:comb"},
      {"P006:bath_towel", "sound/P005_bath_towel.mp3", false, 0.0f, 0.0f, ""},
      {"P009:frisbee", "sound/sfx_livingroom_1.mp3", false, 0.4f, 0.0f, ""},
      {"BGM:BGM_4", "sound/BGM_outdoors.mp3", false, 0.0f, 0.0f, ""},
      // the room's "taken away" and the sleeping puppy's snore, which plays until stopped
      {"General:correct02", "sound/general_correct2.mp3", false, 0.0f, 0.0f, ""},
      {"General:dog_zzz", "sound/General_dog_zzz.mp3", true, 0.0f, 0.0f, ""},
  };
  for (const Case& c : cases) {
    std::optional<SoundTemplate> t = Table::Tem(c.key);
    // Stops here on a missing key, because reading through an empty optional is undefined.
    ASSERT_TRUE(t.has_value()) << c.key;
    EXPECT_EQ(t->files, c.files) << c.key;
    EXPECT_EQ(t->loop, c.loop) << c.key;
    EXPECT_FLOAT_EQ(t->duration, c.duration) << c.key;
    EXPECT_FLOAT_EQ(t->delay, c.delay) << c.key;
    EXPECT_EQ(t->exclusions, c.exclusions) << c.key;
  }
}

TEST_F(SoundTable, UnknownKeyPlantsNothing) {
  size_t rows = Table::mapdata.size();
  EXPECT_FALSE(Table::Tem("P004:nope").has_value());
  EXPECT_FALSE(Table::has("P004:nope"));
  // A look-up through a map's operator[] would add an empty row for the unknown key; the unchanged
  // size rules that out.
  EXPECT_EQ(Table::mapdata.size(), rows);
  EXPECT_TRUE(Table::has("P004:pull"));
}

TEST_F(SoundTable, GroupsListInKeyOrderWithTheColonAdded) {
  std::vector<SoundTemplate> common = Table::Lis("Common");
  ASSERT_EQ(common.size(), 5u);
  EXPECT_EQ(common.front().key, "Common:button");
  EXPECT_EQ(common.back().key, "Common:popup");
  EXPECT_EQ(Table::Lis("Common:").size(), 5u);
  EXPECT_EQ(Table::Lis("BGM").size(), 4u);
  // Keys such as P004:pull start with P00, yet "P00" becomes "P00:" before matching, so none of
  // them belongs to it.
  EXPECT_EQ(Table::Lis("P00").size(), 0u);  // a group is a whole prefix up to the colon
  EXPECT_EQ(Table::Lis("Nope").size(), 0u);
}

TEST_F(SoundTable, RebuiltWhenTheLanguageChanges) {
  // A marker row that no rebuild would produce: as long as it is there, the table has not been
  // filled again.
  Table::mapdata["Test:extra"] = SoundTemplate{};
  SoundTemplate::InitData();
  EXPECT_TRUE(Table::has("Test:extra"));  // same language: kept
  // The change of language alone must rebuild the table; the test does not call InitData again.
  ConfigLanguageSetting::instance()->setCurLanguage(2);
  EXPECT_FALSE(Table::has("Test:extra"));
  EXPECT_EQ(Table::lastLoadLanguage, "French");
  // Back to 112 and not 113, so the rebuild cleared the old rows and did not just write over them.
  EXPECT_EQ(Table::mapdata.size(), 112u);
}

}  // namespace
