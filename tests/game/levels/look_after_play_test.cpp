// The look-after level played in the desktop player, headless and in-process, by the scripts in
// tests/data/scripts/ (the guide's order, the other way round, a child's wrong moves): each
// script checks, by node name, the screenshot after every task (a probed pixel or node), the
// result card and the hub after it; here the run must end with every check held, no error in
// the log, and the progress stored: a medal, and the dog's second level open.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/platform/sqlite_key_value_store.h"
#include "engine/render/headless_gl_view.h"
#include "tests/game/player_run.h"
#include "tests/harness/temp_folder.h"

namespace {

namespace fs = std::filesystem;

struct Script {
  const char* name;
  const char* file;
  /// The screenshots it takes, each after the task it names.
  std::vector<const char*> shots;
};

void PrintTo(const Script& script, std::ostream* out) {
  *out << script.file;
}

class LookAfterPlay : public ::testing::TestWithParam<Script> {
 protected:
  void SetUp() override {
    if (!engine::HeadlessGLView::isAvailable())
      GTEST_SKIP() << engine::HeadlessGLView::unavailableReason();
    dir_ = whelpwise_testing::processTempFolder(std::string("look_after_play_") + GetParam().name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (HasFailure()) {
      std::printf("look-after play: screenshots and log kept in %s\n", dir_.c_str());
    } else {
      fs::remove_all(dir_);
    }
  }
  fs::path dir_;
};

TEST_P(LookAfterPlay, TheLevelIsPlayedToItsResultAndTheHubOpensTheNextLevel) {
  const Script& script = GetParam();
  game_testing::PlayerRun run(dir_, "shots");
  run.options.startScene = "LookAfter";
  run.options.startDog = "Bruce";
  ASSERT_EQ(run.run(std::string(WHELPWISE_TEST_DATA_DIR) + "scripts/" + script.file), 0)
      << "every check of the script holds (see shots/failed-line-*.png)";
  for (const std::string& line : run.errors())
    ADD_FAILURE() << "error in the log: " << line;
  EXPECT_FALSE(run.logged("P001_LookAfter:")) << "the level logs nothing wrong";
  for (const char* shot : script.shots)
    EXPECT_TRUE(fs::exists(dir_ / "shots" / (std::string(shot) + ".png"))) << shot;

  // What the hub stored after the level: the heart became a medal, the examination is open.
  std::unique_ptr<engine::SqliteKeyValueStore> store =
      engine::SqliteKeyValueStore::open((run.dataDir() / "UserData.sqlite").string());
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->getIntegerForKey("medalCount", -1), 1);
  EXPECT_EQ(store->getStringForKey("Bruce"), "1,1,0,0,0,0,0,0,0");
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, LookAfterPlay,
    ::testing::Values(Script{"GuideOrder",
                             "look_after_guide_order.txt",
                             {"1_food_in_bowl", "2_tufts_gone", "3_lens_dialog", "4_radio_playing",
                              "5_claws_cut", "6_fruit_eaten", "7_result", "9_hub_level_choice"}},
                      Script{"OtherOrder",
                             "look_after_other_order.txt",
                             {"1_fruit_eaten", "2_claws_cut", "3_radio_playing", "4_lens_dialog",
                              "5_tufts_gone", "6_food_in_bowl", "7_result", "9_hub_level_choice"}},
                      Script{"WrongMoves",
                             "look_after_wrong_moves.txt",
                             {"1_tufts_gone", "3_radio_playing", "4_claws_cut", "5_fruit_eaten",
                              "7_result", "9_hub_level_choice"}}),
    [](const ::testing::TestParamInfo<Script>& param) { return std::string(param.param.name); });

}  // namespace
