// The bath level in the desktop player, headless and in-process, played by touch from its
// scripts (tests/data/scripts/bath_room_*.txt) for a dog whose bath is open: the foam over her
// patches, the bubbles in the tub, the rinsed dog, a toy after the throw and the result card in
// their screenshots; the store afterwards (checked by the scripts: her babysitting level open,
// the hearts medals) and a log without errors; at the three shapes of screen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/base/color.h"
#include "engine/render/headless_gl_view.h"
#include "engine/render/image.h"
#include "tests/game/player_run.h"
#include "tests/game/player_shots.h"
#include "tests/harness/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using engine::Color4B;
using game_testing::near;
using game_testing::PlayerRun;
using game_testing::regionShare;

// Where things are on the screen (design points, y up), as the layout puts them.
constexpr float kDogX = 680.0f;  // her back, where the dirty patches are
constexpr float kDogY = 285.0f;
constexpr float kTubX = 680.0f;  // the water of the tub around her
constexpr float kTubY = 150.0f;

const Color4B kFoam{0xFF, 0xFF, 0xFF, 255};
const Color4B kFur{0xC8, 0x87, 0x4A, 255};
const Color4B kDuck{0xFF, 0xEB, 0x3B, 255};
const Color4B kHeart{0xFF, 0x4F, 0x7B, 255};

class BathRoomFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!engine::HeadlessGLView::isAvailable())
      GTEST_SKIP() << engine::HeadlessGLView::unavailableReason();
    dir_ = whelpwise_testing::processTempFolder(
        "bath_room_flow_" +
        std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  // A failed run keeps its screenshots, log and store for a look.
  void TearDown() override {
    if (HasFailure()) {
      std::printf("bath flow: screenshots kept in %s\n", dir_.c_str());
    } else {
      fs::remove_all(dir_);
    }
  }

  /// Runs a script from the level, for Bruce with her bath open, at `width` x `height`.
  void play(PlayerRun& run, const char* script, int width = 0, int height = 0) {
    run.options.startScene = "BathRoom";
    run.options.startDog = "Bruce";
    run.options.storeValues = {{"Bruce", "1,1,1,1,1,1,0,0,0"}};
    if (width > 0) {
      run.options.width = width;
      run.options.height = height;
    }
    ASSERT_EQ(run.run(std::string(WHELPWISE_TEST_DATA_DIR) + "scripts/" + script), 0);
    for (const std::string& line : run.errors())
      ADD_FAILURE() << "logged an error: " << line;
  }

  fs::path dir_;
};

float share(const engine::Image* shot, float x, float y, float halfW, float halfH, Color4B colour,
            int tolerance = 24) {
  return regionShare(shot, x, y, halfW, halfH,
                     [colour, tolerance](Color4B c) { return near(c, colour, tolerance); });
}

/// The middle of the duck's yellow across the tub, or -1 when none shows.
float duckX(const engine::Image* shot) {
  float sum = 0.0f;
  int count = 0;
  for (float x = 280.0f; x <= 1080.0f; x += 4.0f)
    for (float y = 40.0f; y <= 330.0f; y += 4.0f)
      if (near(game_testing::pixelAt(shot, x, y), kDuck, 30)) {
        sum += x;
        ++count;
      }
  return count > 0 ? sum / static_cast<float>(count) : -1.0f;
}

/// What every play-through shows: foam over her, bubbles in the tub, her fur again once rinsed,
/// and the result card's hearts.
void expectTheBathsEffects(const PlayerRun& run) {
  engine::RefPtr<engine::Image> soaped = run.shot("1_soaped");
  EXPECT_GT(share(soaped.get(), kDogX, kDogY, 80, 25, kFoam, 40), 0.5f) << "foam over her";
  engine::RefPtr<engine::Image> bubbles = run.shot("2_bubbles");
  EXPECT_GT(share(bubbles.get(), kTubX, kTubY, 250, 50, kFoam, 40), 0.2f) << "bubbles in the tub";
  engine::RefPtr<engine::Image> rinsed = run.shot("3_rinsed");
  EXPECT_LT(share(rinsed.get(), kDogX, kDogY, 80, 25, kFoam, 20), 0.05f) << "no foam left";
  EXPECT_GT(share(rinsed.get(), kDogX, kDogY, 80, 25, kFur, 30), 0.3f) << "her clean fur";
  engine::RefPtr<engine::Image> result = run.shot("7_result");
  EXPECT_GT(share(result.get(), 681, 384, 400, 200, kHeart, 40), 0.01f) << "the hearts won";
}

TEST_F(BathRoomFlow, InTheGuidesOrderEachTaskShowsAndHerBabysittingLevelOpens) {
  PlayerRun run(dir_, "shots");
  play(run, "bath_room_guide_order.txt");
  if (HasFatalFailure()) return;
  EXPECT_FALSE(run.logged("is left out")) << "every task is there";
  expectTheBathsEffects(run);
  // The duck was thrown: it lies in the tub somewhere else.
  const float before = duckX(run.shot("0_level").get());
  const float after = duckX(run.shot("0_toy_thrown").get());
  ASSERT_GT(before, 0.0f);
  ASSERT_GT(after, 0.0f);
  EXPECT_GT(std::abs(after - before), 60.0f);
}

TEST_F(BathRoomFlow, TheTowelDriesInsteadOfTheDryer) {
  PlayerRun run(dir_, "shots");
  play(run, "bath_room_towel.txt");
  if (HasFatalFailure()) return;
  expectTheBathsEffects(run);
}

TEST_F(BathRoomFlow, TheWrongMovesStillEndTheLevel) {
  PlayerRun run(dir_, "shots");
  play(run, "bath_room_wrong_moves.txt");
  if (HasFatalFailure()) return;
  expectTheBathsEffects(run);
}

// Shapes of screen other than the design's: a 4:3 tablet and a tall phone (at half size).
TEST_F(BathRoomFlow, TheGuidesOrderPlaysOnA43Screen) {
  PlayerRun run(dir_, "shots");
  play(run, "bath_room_guide_order.txt", 512, 384);
}

TEST_F(BathRoomFlow, TheGuidesOrderPlaysOnATallPhone) {
  PlayerRun run(dir_, "shots");
  play(run, "bath_room_guide_order.txt", 1218, 563);
}

}  // namespace
