// The examination level in the desktop player, headless and in-process, played by touch from its
// scripts (tests/data/scripts/examine_in_order.txt, examine_wrong_moves.txt) for a dog that has
// been looked after: each instrument's read-out in its screenshot, the hints of the wrong moves,
// the result card, the store afterwards (the room level open, the heart a medal) and a log
// without errors.
#include <gtest/gtest.h>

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
using game_testing::describe;
using game_testing::near;
using game_testing::pixelAt;
using game_testing::PlayerRun;
using game_testing::regionShare;

// Where things are on the screen (design points, y up), as the layout puts them.
constexpr float kMonitorX = 721.0f;  // "img_body": where the screens pop up
constexpr float kMonitorY = 560.0f;
constexpr float kGelSpotX = 401.0f;  // the gel spot on her belly
constexpr float kGelSpotY = 208.0f;
constexpr float kReadingX = 731.0f;  // the read-out's temperature, above its writing
constexpr float kReadingY = 405.0f;
constexpr float kVitaminTickX = 1275.0f;  // the vitamins' tick, below its "ok"
constexpr float kVitaminTickY = 636.0f;

bool isNear(Color4B expected, Color4B actual, int tolerance = 24) {
  return near(actual, expected, tolerance);
}

class ExamineFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!engine::HeadlessGLView::isAvailable())
      GTEST_SKIP() << engine::HeadlessGLView::unavailableReason();
    dir_ = whelpwise_testing::processTempFolder(
        "examine_flow_" +
        std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  // A failed run keeps its screenshots, log and store for a look.
  void TearDown() override {
    if (HasFailure()) {
      std::printf("examine flow: screenshots kept in %s\n", dir_.c_str());
    } else {
      fs::remove_all(dir_);
    }
  }

  /// Runs a script of tests/data/scripts/ from the level, for Bruce after the look-after level.
  void play(PlayerRun& run, const char* script) {
    run.options.startScene = "Examine";
    run.options.startDog = "Bruce";
    run.options.storeValues = {{"Bruce", "1,1,0,0,0,0,0,0,0"}};
    ASSERT_EQ(run.run(std::string(WHELPWISE_TEST_DATA_DIR) + "scripts/" + script), 0);
    for (const std::string& line : run.errors())
      ADD_FAILURE() << "logged an error: " << line;
  }

  fs::path dir_;
};

/// The share of the screen's pixels near `colour` in a box around a point.
float shareNear(const engine::Image* shot, float x, float y, float half, Color4B colour,
                int tolerance = 24) {
  return regionShare(shot, x, y, half, half,
                     [colour, tolerance](Color4B c) { return isNear(colour, c, tolerance); });
}

/// The share of the blood-pressure dial's reading that shows `colour` (green normal, red high).
float dialReading(const engine::Image* shot, Color4B colour) {
  return regionShare(shot, kMonitorX, kMonitorY - 75, 55, 16,
                     [colour](Color4B c) { return isNear(colour, c); });
}

const Color4B kNormalReading{0x43, 0xA0, 0x47, 255};
const Color4B kHighReading{0xE5, 0x39, 0x35, 255};

TEST_F(ExamineFlow, InTheGuidesOrderEachInstrumentShowsItsReadOutAndTheRoomLevelOpens) {
  PlayerRun run(dir_, "shots");
  play(run, "examine_in_order.txt");
  if (HasFatalFailure()) return;
  EXPECT_FALSE(run.logged("is left out")) << "every examination is there";

  // The clinic: the monitor waits empty, the belly shows no gel.
  engine::RefPtr<engine::Image> clinic = run.shot("0_clinic");
  const Color4B monitor{0xB0, 0xBE, 0xC5, 255};
  EXPECT_GT(shareNear(clinic.get(), kMonitorX, kMonitorY - 80, 25, monitor), 0.9f);
  const Color4B belly = pixelAt(clinic.get(), kGelSpotX, kGelSpotY);

  // The vitamins' tick once the third pill is down (its sparkles may still be over it).
  engine::RefPtr<engine::Image> vitamins = run.shot("1_vitamins");
  EXPECT_GT(shareNear(vitamins.get(), kVitaminTickX, kVitaminTickY, 4, {0x4C, 0xAF, 0x50, 255}),
            0.6f);
  EXPECT_LT(shareNear(clinic.get(), kVitaminTickX, kVitaminTickY, 4, {0x4C, 0xAF, 0x50, 255}),
            0.1f);

  // The read-out: an orange temperature (100 to 102 F), then the green all-clear.
  engine::RefPtr<engine::Image> temperature = run.shot("2_temperature");
  EXPECT_GT(regionShare(temperature.get(), kReadingX, kReadingY, 60, 3,
                        [](Color4B c) { return c.r > 230 && c.g > 120 && c.g < 200 && c.b < 60; }),
            0.8f)
      << describe(pixelAt(temperature.get(), kReadingX, kReadingY));
  engine::RefPtr<engine::Image> allClear = run.shot("3_all_clear");
  EXPECT_GT(regionShare(allClear.get(), kReadingX, kReadingY, 60, 3,
                        [](Color4B c) {
                          return isNear({0x66, 0xBB, 0x6A, 255}, c, 40);
                        }),
            0.8f)
      << describe(pixelAt(allClear.get(), kReadingX, kReadingY));

  // The gel on her belly: bluer than her coat was.
  engine::RefPtr<engine::Image> gel = run.shot("4_gel");
  const Color4B gelled = pixelAt(gel.get(), kGelSpotX, kGelSpotY);
  EXPECT_GT(gelled.b, belly.b + 50) << describe(belly) << " then " << describe(gelled);

  // The ultrasound window on the monitor: dark, with the two puppies in it.
  engine::RefPtr<engine::Image> scan = run.shot("5_ultrasound");
  EXPECT_GT(shareNear(scan.get(), kMonitorX, kMonitorY + 80, 25, {0x26, 0x32, 0x38, 255}), 0.8f);
  EXPECT_GT(regionShare(scan.get(), kMonitorX, kMonitorY - 60, 160, 30,
                        [](Color4B c) {
                          return isNear({0xF5, 0xDE, 0xB3, 255}, c);
                        }),
            0.15f)
      << "the puppies";

  // The electrocardiogram: the dark screen with its trace band.
  engine::RefPtr<engine::Image> ecg = run.shot("6_electrocardiogram");
  EXPECT_GT(shareNear(ecg.get(), kMonitorX, kMonitorY + 80, 25, {0x1F, 0x3B, 0x2C, 255}), 0.8f);
  EXPECT_GT(regionShare(ecg.get(), kMonitorX, kMonitorY - 70, 150, 25,
                        [](Color4B c) {
                          return isNear({0x2E, 0x7D, 0x4F, 255}, c);
                        }),
            0.6f);

  // The blood pressure after the vitamins: the dial reads normal (green).
  engine::RefPtr<engine::Image> pressure = run.shot("7_blood_pressure");
  EXPECT_GT(shareNear(pressure.get(), kMonitorX - 60, kMonitorY + 50, 15, {0xEC, 0xEF, 0xF1, 255}),
            0.8f);
  EXPECT_GT(dialReading(pressure.get(), kNormalReading), 0.5f);

  // The result card, and the hub's level choice with the room level open (blue, not grey).
  engine::RefPtr<engine::Image> result = run.shot("8_result");
  EXPECT_TRUE(isNear({0xFF, 0xF6, 0xE0, 255}, pixelAt(result.get(), 420, 250)))
      << describe(pixelAt(result.get(), 420, 250));
  engine::RefPtr<engine::Image> choice = run.shot("9_room_level_open");
  EXPECT_TRUE(isNear({126, 196, 235, 255}, pixelAt(choice.get(), 940, 560)))
      << describe(pixelAt(choice.get(), 940, 560));
  EXPECT_TRUE(isNear({154, 154, 154, 255}, pixelAt(choice.get(), 420, 390)))
      << "the operation level stays locked: " << describe(pixelAt(choice.get(), 420, 390));
}

TEST_F(ExamineFlow, WrongMovesAreRefusedOrCountNothingAndTheLevelStillFinishes) {
  PlayerRun run(dir_, "shots");
  play(run, "examine_wrong_moves.txt");
  if (HasFatalFailure()) return;
  const Color4B arrow{0xFF, 0x5A, 0x5A, 255};

  // The blood pressure before the vitamins: the dial reads too high (red), and the hand points
  // at the vitamins.
  engine::RefPtr<engine::Image> high = run.shot("1_pressure_too_high");
  EXPECT_GT(dialReading(high.get(), kHighReading), 0.5f);
  engine::RefPtr<engine::Image> vitaminsShown = run.shot("2_vitamins_shown");
  EXPECT_GT(shareNear(vitaminsShown.get(), 1123, 614, 30, arrow), 0.15f);

  // The probe before the gel: the hand points at the gel instead.
  engine::RefPtr<engine::Image> gelFirst = run.shot("3_gel_first");
  EXPECT_GT(shareNear(gelFirst.get(), 1133, 424, 30, arrow), 0.15f);
  EXPECT_LT(shareNear(gelFirst.get(), kMonitorX, kMonitorY + 80, 25, {0x26, 0x32, 0x38, 255}), 0.1f)
      << "no ultrasound window";

  // Done right afterwards: the dial reads normal, the card comes.
  engine::RefPtr<engine::Image> normal = run.shot("4_pressure_normal");
  EXPECT_GT(dialReading(normal.get(), kNormalReading), 0.5f);
  engine::RefPtr<engine::Image> result = run.shot("5_result");
  EXPECT_TRUE(isNear({0xFF, 0xF6, 0xE0, 255}, pixelAt(result.get(), 420, 250)));
}

}  // namespace
