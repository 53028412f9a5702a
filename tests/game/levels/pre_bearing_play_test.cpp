// The pre-bearing level played in the desktop player, headless and in-process, by the scripts in
// tests/data/scripts/ (the guide's order, the other way round, a child's wrong moves; the first
// also on a 4:3 screen and a tall phone): each script checks, by node name, the screenshot after
// every task (a probed pixel or node), the result card, and the hub after it with her puppy
// beside her and the bath level open; here the run must end with every check held, no error in
// the log, and the progress stored: three medals, and the dog's sixth level open.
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
  /// The frame, pixels (the same design area at any size; the shape of the screen matters).
  int width;
  int height;
  /// The screenshots it takes, each after the task it names.
  std::vector<const char*> shots;
};

void PrintTo(const Script& script, std::ostream* out) {
  *out << script.file << " at " << script.width << "x" << script.height;
}

class PreBearingPlay : public ::testing::TestWithParam<Script> {
 protected:
  void SetUp() override {
    if (!engine::HeadlessGLView::isAvailable())
      GTEST_SKIP() << engine::HeadlessGLView::unavailableReason();
    dir_ = whelpwise_testing::processTempFolder(std::string("pre_bearing_play_") + GetParam().name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (HasFailure()) {
      std::printf("pre-bearing play: screenshots and log kept in %s\n", dir_.c_str());
    } else {
      fs::remove_all(dir_);
    }
  }
  fs::path dir_;
};

TEST_P(PreBearingPlay, TheLevelIsPlayedToItsResultAndHerPuppyJoinsHerInTheHub) {
  const Script& script = GetParam();
  game_testing::PlayerRun run(dir_, "shots");
  run.options.startScene = "PreBearing";
  run.options.startDog = "Bruce";
  run.options.storeValues = {{"Bruce", "1,1,1,1,1,0,0,0,0"}};
  run.options.width = script.width;
  run.options.height = script.height;
  ASSERT_EQ(run.run(std::string(WHELPWISE_TEST_DATA_DIR) + "scripts/" + script.file), 0)
      << "every check of the script holds (see shots/failed-line-*.png)";
  for (const std::string& line : run.errors())
    ADD_FAILURE() << "error in the log: " << line;
  EXPECT_FALSE(run.logged("P005_PreBearing:")) << "the level logs nothing wrong";
  EXPECT_FALSE(run.logged("P005MedicineDialog:")) << "nor its dialog";
  for (const char* shot : script.shots)
    EXPECT_TRUE(fs::exists(dir_ / "shots" / (std::string(shot) + ".png"))) << shot;

  // What the hub stored after the level: three hearts became medals, the bath is open.
  std::unique_ptr<engine::SqliteKeyValueStore> store =
      engine::SqliteKeyValueStore::open((run.dataDir() / "UserData.sqlite").string());
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->getIntegerForKey("medalCount", -1), 3);
  EXPECT_EQ(store->getStringForKey("Bruce"), "1,1,1,1,1,1,0,0,0");
}

const std::vector<const char*> kGuideShots = {
    "0_light",     "1_room",    "2_ointment", "3_towel",   "4_comb",       "5_pouring",   "6_spoon",
    "7_injection", "8_wrapped", "9_pinned",   "10_result", "11_hub_puppy", "12_bath_open"};

INSTANTIATE_TEST_SUITE_P(
    Scripts, PreBearingPlay,
    ::testing::Values(
        Script{"GuideOrder", "pre_bearing_guide_order.txt", 682, 384, kGuideShots},
        Script{"GuideOrderOn4To3", "pre_bearing_guide_order.txt", 512, 384, kGuideShots},
        Script{"GuideOrderOnATallPhone", "pre_bearing_guide_order.txt", 1218, 563, kGuideShots},
        Script{"OtherOrder", "pre_bearing_other_order.txt", 682, 384, kGuideShots},
        Script{"WrongMoves",
               "pre_bearing_wrong_moves.txt",
               682,
               384,
               {"0_light", "1_cloth_refused", "2_ointment", "5_pouring", "7_injection", "9_pinned",
                "10_result", "11_hub_puppy", "12_bath_open"}}),
    [](const ::testing::TestParamInfo<Script>& param) { return std::string(param.param.name); });

}  // namespace
