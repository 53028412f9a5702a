// The room and babysitting levels in the desktop player, headless and in-process, played by the
// scripts of tests/data/scripts/ the way a child plays them: the nursery furnished and stored,
// then, after the player starts again on the same data folder, the puppy's routine in exactly
// that nursery to the level's end; and the routine in another order in a room never furnished.
// Each script checks what the screen shows after every task; here the runs' exit codes, the
// store they leave and their logs are checked, and the nursery's first screenshot is probed.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/ref_ptr.h"
#include "engine/platform/sqlite_key_value_store.h"
#include "engine/render/headless_gl_view.h"
#include "engine/render/image.h"
#include "tests/game/player_run.h"
#include "tests/game/player_shots.h"
#include "tests/harness/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using game_testing::describe;
using game_testing::near;
using game_testing::pixelAt;

class NurseryFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!engine::HeadlessGLView::isAvailable())
      GTEST_SKIP() << engine::HeadlessGLView::unavailableReason();
    dir_ = whelpwise_testing::processTempFolder(
        "nursery_flow_" +
        std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  // A failed run keeps its screenshots and store for a look.
  void TearDown() override {
    if (HasFailure()) {
      std::printf("nursery flow: screenshots kept in %s\n", dir_.c_str());
    } else {
      fs::remove_all(dir_);
    }
  }

  /// Runs a script of tests/data/scripts/ from `scene` with `dog`, the store values written
  /// first; screenshots go to the folder `shots`. The run, for its log and screenshots.
  std::unique_ptr<game_testing::PlayerRun> play(
      const char* script, const char* scene, const char* dog,
      std::vector<std::pair<std::string, std::string>> store, const std::string& shots,
      int* exitCode) {
    auto run = std::make_unique<game_testing::PlayerRun>(dir_, shots);
    run->options.startScene = scene;
    run->options.startDog = dog;
    run->options.storeValues = std::move(store);
    *exitCode = run->run(std::string(WHELPWISE_TEST_DATA_DIR) + "scripts/" + script);
    return run;
  }

  /// What the data folder's store holds under `key` ("" for nothing).
  std::string stored(const std::string& key) const {
    std::unique_ptr<engine::SqliteKeyValueStore> store =
        engine::SqliteKeyValueStore::open((dir_ / "data" / "UserData.sqlite").string());
    return store != nullptr ? store->getStringForKey(key) : "";
  }

  fs::path dir_;
};

TEST_F(NurseryFlow, TheBabysittingLevelShowsTheRoomFurnishedBeforeARestart) {
  int exitCode = -1;
  auto room =
      play("room_furnish.txt", "Room", "Cara", {{"Cara", "1,1,1,0,0,0,0,0,0"}}, "room", &exitCode);
  ASSERT_EQ(exitCode, 0);
  EXPECT_EQ(room->errors(), std::vector<std::string>{});
  const std::pair<const char*, const char*> furnished[] = {
      {"Whelpling_p003_infanette", "3"}, {"Whelpling_p003_carpet", "4"},
      {"Whelpling_p003_mattess", "2"},   {"Whelpling_p003_lamp", "2"},
      {"Whelpling_p003_pendant", "1"},   {"Whelpling_p003_toy", "3"},
      {"Whelpling_p003_quilt", "4"},
  };
  for (const auto& [key, value] : furnished)
    EXPECT_EQ(stored(key), value) << key;
  EXPECT_EQ(stored("Cara"), "1,1,1,1,0,0,0,0,0");
  EXPECT_EQ(stored("medalCount"), "2");

  // The player started again on the same data folder, straight into the babysitting level.
  auto babysitting = play("babysitting_routine.txt", "Babysitting", "Cara",
                          {{"Cara", "1,1,1,1,1,1,1,0,0"}}, "babysitting", &exitCode);
  ASSERT_EQ(exitCode, 0);
  EXPECT_EQ(babysitting->errors(), std::vector<std::string>{});
  for (const auto& [key, value] : furnished)
    EXPECT_EQ(stored(key), value) << key;
  EXPECT_EQ(stored("Cara"), "1,1,1,1,1,1,1,1,0");
  EXPECT_EQ(stored("medalCount"), "6");
  // The green cradle and the orange lamp chosen in the room, as its first picture shows them.
  engine::RefPtr<engine::Image> nursery = babysitting->shot("1_nursery");
  const engine::Color4B cradle = pixelAt(nursery.get(), 401.5f, 304.0f);
  const engine::Color4B lamp = pixelAt(nursery.get(), 261.5f, 114.0f);
  EXPECT_TRUE(near(cradle, {0x81, 0xC7, 0x84, 255})) << describe(cradle);
  EXPECT_TRUE(near(lamp, {0xFF, 0x8A, 0x65, 255})) << describe(lamp);
}

TEST_F(NurseryFlow, TheRoutineInAnotherOrderEndsTheLevelInAnUnfurnishedRoom) {
  int exitCode = -1;
  auto run = play("babysitting_milk_first.txt", "Babysitting", "Bruce",
                  {{"Bruce", "1,1,1,1,1,1,1,0,0"}}, "shots", &exitCode);
  ASSERT_EQ(exitCode, 0);
  EXPECT_EQ(run->errors(), std::vector<std::string>{});
  EXPECT_EQ(stored("Bruce"), "1,1,1,1,1,1,1,1,0");
  EXPECT_EQ(stored("Whelpling_p003_infanette"), "") << "the level reads the room, never writes it";
}

}  // namespace
