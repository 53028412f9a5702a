// The journey in the desktop player, headless and in-process: from an empty data folder Bruce
// plays every level the game has built, one day a run, each run started again on the same data
// folder; every day's checks hold (her level list, the medals, what the level stores, the other
// dogs' lists untouched) and nothing is logged as an error. The contact sheet of the whole journey
// is kept in the build folder (artefacts/journey_contact_sheet.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/ref_ptr.h"
#include "engine/platform/file_utils.h"
#include "engine/render/headless_gl_view.h"
#include "engine/render/image.h"
#include "host/desktop/contact_sheet.h"
#include "host/desktop/player.h"
#include "tests/game/journey.h"
#include "tests/game/player_run.h"
#include "tests/harness/image_file.h"
#include "tests/harness/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using game_testing::PlayerRun;

TEST(Journey, EveryBuiltLevelInTurnEachDayAfterARestartOnTheSameStore) {
  if (!engine::HeadlessGLView::isAvailable())
    GTEST_SKIP() << engine::HeadlessGLView::unavailableReason();
  const game_testing::Journey journey = game_testing::plannedJourney();
  ASSERT_FALSE(journey.days.empty()) << "the look-after level opens the journey";
  std::string left;
  for (int level : journey.levelsLeft)
    left += " " + std::to_string(level);
  std::printf("journey: %zu days played; levels waiting to be built:%s\n", journey.days.size(),
              left.empty() ? " none" : left.c_str());

  const fs::path dir = whelpwise_testing::processTempFolder("journey");
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::vector<std::string> shots;
  for (const game_testing::JourneyDay& day : journey.days) {
    SCOPED_TRACE(day.name);
    PlayerRun run(dir, day.name);
    ASSERT_EQ(run.run(day.script), 0) << "see " << (dir / (day.name + ".log"));
    for (const std::string& line : run.errors())
      ADD_FAILURE() << "logged an error: " << line;
    std::vector<fs::path> dayShots;
    for (const auto& entry : fs::directory_iterator(dir / day.name))
      if (entry.path().extension() == ".png") dayShots.push_back(entry.path());
    // In the order the day wrote them.
    std::sort(dayShots.begin(), dayShots.end(), [](const fs::path& a, const fs::path& b) {
      return std::pair(fs::last_write_time(a), a) < std::pair(fs::last_write_time(b), b);
    });
    EXPECT_FALSE(dayShots.empty());
    for (const fs::path& shot : dayShots)
      shots.push_back(shot.string());
  }

  // One picture of the whole journey, its tiles in the days' order, for a person to look at.
  const fs::path sheet = fs::path(WHELPWISE_TEST_ARTEFACT_DIR) / "journey_contact_sheet.png";
  fs::create_directories(sheet.parent_path());
  ContactSheetOptions options;
  options.fontFile = contactSheetFont();
  engine::FileUtils::shared().setSearchPaths({builtInGeneratedAssetsDir()});
  const bool written = writeContactSheet(shots, sheet.string(), options);
  engine::FileUtils::resetShared();
  ASSERT_TRUE(written);
  engine::RefPtr<engine::Image> image = engine::Image::create();
  ASSERT_TRUE(engine::testing::readImageFile(image.get(), sheet.string()));
  EXPECT_EQ(image->getWidth(), 6 + 5 * (options.tileWidth + 6));
  if (HasFailure())
    std::printf("journey: runs kept in %s\n", dir.c_str());
  else
    fs::remove_all(dir);
  std::printf("journey: contact sheet %s\n", sheet.c_str());
}

}  // namespace
