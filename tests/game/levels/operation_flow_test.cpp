// The operation level in the desktop player, headless and in-process, played by its scripts the
// way a child plays it (tests/data/scripts/operation.txt and operation_another_order.txt): the
// screenshots after the tasks show their effects, the store afterwards holds the dog's next level
// and the medals the hearts became, and nothing went wrong in the log.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/game_data_manager.h"
#include "engine/base/color.h"
#include "engine/platform/key_value_store.h"
#include "engine/platform/sqlite_key_value_store.h"
#include "engine/render/headless_gl_view.h"
#include "tests/game/player_run.h"
#include "tests/game/player_shots.h"
#include "tests/harness/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using game_testing::describe;
using game_testing::near;
using game_testing::pixelAt;
using game_testing::PlayerRun;

// Colours of the pack's pictures (assets/manifest/operation.txt).
const engine::Color4B kTick{0x4C, 0xAF, 0x50, 255};
const engine::Color4B kBlood{0xC6, 0x28, 0x28, 255};
const engine::Color4B kSlide{0x4D, 0xD0, 0xE1, 255};
const engine::Color4B kTowel{0xF8, 0xBB, 0xD0, 255};
const engine::Color4B kGear{0xFF, 0xC1, 0x07, 255};
const engine::Color4B kBlueWire{0x1E, 0x88, 0xE5, 255};
const engine::Color4B kBrokenPanel{0x8D, 0x9B, 0xA3, 255};
const engine::Color4B kPanel3{0xFF, 0xEE, 0x58, 255};
const engine::Color4B kPanel7{0x7E, 0x57, 0xC2, 255};
const engine::Color4B kField{0xF6, 0xD5, 0xD5, 255};
const engine::Color4B kCard{0xFF, 0xF6, 0xE0, 255};

// Places on the screen, design points: the ticks beside the toolbar's tools (in the order of
// the records), the front panel, the syringe's blood over the slide, the slide, the towel come
// up, the first gear, the middle of the blue wire's cut, a red cell outside the view's start.
constexpr float kTickX = 1275.0f;
constexpr float kTickY[] = {636.0f, 531.0f, 426.0f, 321.0f, 216.0f, 111.0f};
const engine::Vec2 kPanelPoint{880.0f, 335.0f};
const engine::Vec2 kBloodPoint{491.0f, 395.0f};
const engine::Vec2 kSlidePoint{440.0f, 140.0f};
const engine::Vec2 kTowelPoint{640.0f, 130.0f};
const engine::Vec2 kGearPoint{431.5f, 554.0f};
const engine::Vec2 kWireCutPoint{851.5f, 534.0f};
const engine::Vec2 kCardPoint{380.0f, 600.0f};

/// What the data folder's store says about the dog and the medals, read as the game reads it.
struct StoredProgress {
  std::string levels;
  int medals = -1;
};

StoredProgress readStore(const fs::path& dataDir, const std::string& dog) {
  StoredProgress progress;
  std::unique_ptr<engine::SqliteKeyValueStore> store =
      engine::SqliteKeyValueStore::open((dataDir / "UserData.sqlite").string());
  if (store == nullptr) return progress;
  progress.levels = store->getStringForKey(dog.c_str(), "");
  progress.medals = store->getIntegerForKey("medalCount", -1);
  return progress;
}

class OperationFlow : public game_testing::PlayerRunTest {
 protected:
  OperationFlow() : PlayerRunTest("operation_flow") {}

  /// The level started for `dog` with its first four levels open, and the script played.
  int play(PlayerRun& run, const std::string& dog, const char* script) {
    run.options.startScene = "Operation";
    run.options.startDog = dog;
    run.options.storeValues = {{dog, "1,1,1,1,0,0,0,0,0"}};
    return run.run(std::string(WHELPWISE_TEST_DATA_DIR) + "scripts/" + script);
  }

  /// Whether a tick shows beside the tool of record `index`: a good part of the square around its
  /// middle is its green (its name is written on it, it pops as it comes, and a later tick's
  /// mark may still sparkle over the top of it).
  static bool ticked(const engine::Image* shot, int index) {
    return game_testing::regionShare(shot, kTickX, kTickY[index], 16.0f, 16.0f,
                                     [](engine::Color4B c) { return near(c, kTick); }) > 0.3f;
  }

  /// Pixels of the band the view runs along at the top of the field that show a ring (yellow).
  static int ringPixels(const engine::Image* shot) {
    int count = 0;
    for (float y = 560.0f; y < 650.0f; y += 2.0f) {
      for (float x = 240.0f; x < 1130.0f; x += 2.0f) {
        engine::Color4B c = pixelAt(shot, x, y);
        count += c.r > 230 && c.g > 190 && c.b < 200 ? 1 : 0;
      }
    }
    return count;
  }

  static void expectCleanLog(const PlayerRun& run) {
    EXPECT_TRUE(run.errors().empty()) << run.errors().front();
    EXPECT_FALSE(run.logged("P004_Operation")) << "the level built and played without a fault";
    EXPECT_FALSE(run.logged("is not a sound key"));
  }
};

TEST_F(OperationFlow, EveryTreatmentInTheToolbarsOrderFromTheClinicToTheHub) {
  PlayerRun run(dir_, "shots");
  ASSERT_EQ(play(run, "Bruce", "operation.txt"), 0);
  expectCleanLog(run);

  // The clinic: no tick yet, the broken panel, the slide out of sight.
  engine::RefPtr<engine::Image> clinic = run.shot("1_clinic");
  ASSERT_EQ(clinic->getWidth(), 682);
  for (int i = 0; i < 6; ++i)
    EXPECT_FALSE(ticked(clinic.get(), i)) << i;
  EXPECT_TRUE(near(pixelAt(clinic.get(), kPanelPoint.x, kPanelPoint.y), kBrokenPanel))
      << describe(pixelAt(clinic.get(), kPanelPoint.x, kPanelPoint.y));
  EXPECT_FALSE(near(pixelAt(clinic.get(), kSlidePoint.x, kSlidePoint.y), kSlide));

  // The blood drawn into the syringe over the risen slide.
  engine::RefPtr<engine::Image> drawn = run.shot("2_blood_drawn");
  EXPECT_TRUE(near(pixelAt(drawn.get(), kBloodPoint.x, kBloodPoint.y), kBlood))
      << describe(pixelAt(drawn.get(), kBloodPoint.x, kBloodPoint.y));
  EXPECT_TRUE(near(pixelAt(drawn.get(), kSlidePoint.x, kSlidePoint.y), kSlide))
      << describe(pixelAt(drawn.get(), kSlidePoint.x, kSlidePoint.y));

  // Under the microscope a found cell is ringed where the view stopped, and the cells outside
  // the round view are not seen.
  engine::RefPtr<engine::Image> micro = run.shot("3_microscope_ringed");
  EXPECT_GT(ringPixels(micro.get()), 100);
  EXPECT_TRUE(near(pixelAt(micro.get(), 621.5f, 394.0f), kField))
      << describe(pixelAt(micro.get(), 621.5f, 394.0f));

  // Each task ticks its tool off.
  struct Step {
    const char* shot;
    int ticks;
  };
  const Step steps[] = {{"4_transfused", 2},
                        {"6_dry", 3},
                        {"7_disinfected", 4},
                        {"8_injected", 5},
                        {"11_new_panel", 6}};
  for (const Step& step : steps) {
    engine::RefPtr<engine::Image> shot = run.shot(step.shot);
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(ticked(shot.get(), i), i < step.ticks) << step.shot << " tick " << i;
  }
  // The towel came up once she was clean.
  engine::RefPtr<engine::Image> wet = run.shot("5_clean_and_wet");
  EXPECT_TRUE(near(pixelAt(wet.get(), kTowelPoint.x, kTowelPoint.y), kTowel))
      << describe(pixelAt(wet.get(), kTowelPoint.x, kTowelPoint.y));

  // The repair: the cover off, the gears on their axles and turning, the blue wire joined.
  engine::RefPtr<engine::Image> open = run.shot("9_cover_off");
  engine::RefPtr<engine::Image> turning = run.shot("10_gears_turning");
  EXPECT_FALSE(near(pixelAt(open.get(), kWireCutPoint.x, kWireCutPoint.y), kBlueWire));
  EXPECT_TRUE(near(pixelAt(turning.get(), kWireCutPoint.x, kWireCutPoint.y), kBlueWire))
      << describe(pixelAt(turning.get(), kWireCutPoint.x, kWireCutPoint.y));
  EXPECT_TRUE(near(pixelAt(turning.get(), kGearPoint.x, kGearPoint.y), kGear))
      << describe(pixelAt(turning.get(), kGearPoint.x, kGearPoint.y));
  // The new front panel, and the result card.
  engine::RefPtr<engine::Image> panel = run.shot("11_new_panel");
  EXPECT_TRUE(near(pixelAt(panel.get(), kPanelPoint.x, kPanelPoint.y), kPanel3))
      << describe(pixelAt(panel.get(), kPanelPoint.x, kPanelPoint.y));
  engine::RefPtr<engine::Image> result = run.shot("12_result");
  EXPECT_TRUE(near(pixelAt(result.get(), kCardPoint.x, kCardPoint.y), kCard))
      << describe(pixelAt(result.get(), kCardPoint.x, kCardPoint.y));

  // The pre-bearing level is open, and the two hearts are medals in the hub.
  const StoredProgress stored = readStore(dir_ / "data", "Bruce");
  EXPECT_EQ(stored.levels, "1,1,1,1,1,0,0,0,0");
  EXPECT_EQ(stored.medals, 2);
}

TEST_F(OperationFlow, AnotherOrderWithTheWrongMovesOnTheWayStillFinishes) {
  PlayerRun run(dir_, "shots");
  ASSERT_EQ(play(run, "Cara", "operation_another_order.txt"), 0);
  expectCleanLog(run);
  engine::RefPtr<engine::Image> turning = run.shot("1_gears_turning");
  EXPECT_TRUE(near(pixelAt(turning.get(), kWireCutPoint.x, kWireCutPoint.y), kBlueWire));
  EXPECT_TRUE(near(pixelAt(turning.get(), kGearPoint.x, kGearPoint.y), kGear));
  engine::RefPtr<engine::Image> panel = run.shot("2_new_panel");
  EXPECT_TRUE(near(pixelAt(panel.get(), kPanelPoint.x, kPanelPoint.y), kPanel7))
      << describe(pixelAt(panel.get(), kPanelPoint.x, kPanelPoint.y));
  EXPECT_TRUE(ticked(panel.get(), 5));
  EXPECT_FALSE(ticked(panel.get(), 0));
  engine::RefPtr<engine::Image> result = run.shot("3_result");
  EXPECT_TRUE(near(pixelAt(result.get(), kCardPoint.x, kCardPoint.y), kCard));
  const StoredProgress stored = readStore(dir_ / "data", "Cara");
  EXPECT_EQ(stored.levels, "1,1,1,1,1,0,0,0,0");
  EXPECT_EQ(stored.medals, 2);
}

}  // namespace
