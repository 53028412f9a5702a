// The journey killed mid-play: the player (the real executable) plays the journey's next day and
// is killed with SIGKILL at a seeded random moment, then started again on the same data folder,
// carrying on from the day the store says. After every kill the store opens as it should and
// no figure of the child's progress has gone back from what was read before; the journey still
// ends complete, with the medals of every level won. WHELPWISE_KILL_TRIALS sets the kills
// (default 6; tools/soak runs 200), WHELPWISE_KILL_SEED their moments.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/render/headless_gl_view.h"
#include "game/app/scene_table.h"
#include "tests/game/journey.h"
#include "tests/game/journey_store_figures.h"
#include "tests/harness/child_process.h"
#include "tests/harness/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using game_testing::Journey;
using game_testing::JourneyDay;
using game_testing::StoreFigures;

int environmentNumber(const char* name, int fallback) {
  const char* text = std::getenv(name);
  const int value = text != nullptr ? std::atoi(text) : 0;
  return value > 0 ? value : fallback;
}

/// The day the store says comes next: the first whose level Bruce has not finished; none when
/// she has finished them all.
const JourneyDay* nextDay(const Journey& journey, const std::optional<StoreFigures>& figures) {
  for (const JourneyDay& day : journey.days) {
    if (!figures) return &day;
    auto list = figures->levels.find("Bruce");
    const size_t entry = static_cast<size_t>(day.scene) + 1;
    if (list == figures->levels.end() || entry >= list->second.size() || list->second[entry] == 0)
      return &day;
  }
  return nullptr;
}

class JourneyKilled : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!engine::HeadlessGLView::isAvailable())
      GTEST_SKIP() << engine::HeadlessGLView::unavailableReason();
    dir_ = whelpwise_testing::processTempFolder("journey_killed");
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (HasFailure())
      std::printf("journey killed: runs kept in %s\n", dir_.c_str());
    else
      fs::remove_all(dir_);
  }

  /// Starts the player on the day's script in `dataDir`.
  bool startDay(whelpwise_testing::ChildProcess* player, const JourneyDay& day,
                const fs::path& dataDir, int run) {
    lastLog_ = (dir_ / ("run_" + std::to_string(run) + "_" + day.name + ".log")).string();
    return player->start(
        WHELPWISE_PLAYER_PATH,
        {"--headless", "--size", "320x180", "--seed", "1", "--language", "en", "--data-dir",
         dataDir.string(), "--screenshot-dir", (dir_ / "shots").string(), "--script", day.script},
        lastLog_);
  }

  fs::path dir_;
  std::string lastLog_;
};

TEST_F(JourneyKilled, ProgressNeverGoesBackAndTheJourneyStillEndsComplete) {
  const Journey journey = game_testing::plannedJourney();
  ASSERT_FALSE(journey.days.empty());
  const int trials = environmentNumber("WHELPWISE_KILL_TRIALS", 6);
  std::mt19937 random(static_cast<uint32_t>(environmentNumber("WHELPWISE_KILL_SEED", 25)));
  // A day takes up to half a minute here; a kill lands anywhere in it, the start included.
  std::uniform_real_distribution<double> moment(0.05, 30.0);
  constexpr double kDayLimitSeconds = 600.0;

  int kills = 0;
  int runs = 0;
  int journeys = 0;
  std::vector<std::string> losses;
  fs::path dataDir = dir_ / "journey_0";
  fs::create_directories(dataDir);
  std::optional<StoreFigures> last;

  // Reads the store after a run and compares it with the reading before.
  auto check = [&](const std::string& after) {
    std::string why;
    std::optional<StoreFigures> now = game_testing::readStoreFigures(dataDir, &why);
    if (!now) {
      // Killed before the welcome scene first wrote it, the store may not be there yet.
      if (!last && !fs::exists(dataDir / "UserData.sqlite")) return;
      losses.push_back(after + ": " + why);
      return;
    }
    if (last)
      for (const std::string& loss : game_testing::wentBack(*last, *now))
        losses.push_back(after + ": " + loss);
    last = now;
  };
  // The medals a finished journey has won: every level's hearts.
  int journeyHearts = 0;
  for (const JourneyDay& day : journey.days)
    journeyHearts += findSceneRow(day.scene)->hearts;
  auto finishJourney = [&]() {
    // Hearts still waiting become medals at the next start (the welcome scene credits them).
    const int medals = last ? last->medalsEarned() : 0;
    if (medals != journeyHearts)
      losses.push_back("journey " + std::to_string(journeys) + " ended with " +
                       std::to_string(medals) + " medals, not " + std::to_string(journeyHearts));
    ++journeys;
    dataDir = dir_ / ("journey_" + std::to_string(journeys));
    fs::create_directories(dataDir);
    last.reset();
  };

  while (kills < trials) {
    const JourneyDay* day = nextDay(journey, last);
    if (day == nullptr) {
      finishJourney();
      continue;
    }
    whelpwise_testing::ChildProcess player;
    ASSERT_TRUE(startDay(&player, *day, dataDir, ++runs)) << WHELPWISE_PLAYER_PATH;
    const double killAt = moment(random);
    std::optional<int> code = player.waitFor(killAt);
    std::string what = "run " + std::to_string(runs) + " (" + day->name + ")";
    if (code) {
      if (*code != 0)
        losses.push_back(what + " ended with exit code " + std::to_string(*code) + " (see " +
                         lastLog_ + ")");
    } else {
      player.kill();
      ++kills;
      what += " killed after " + std::to_string(killAt).substr(0, 5) + " s";
    }
    check(what);
  }
  // The journey played out to its end after the last kill.
  while (const JourneyDay* day = nextDay(journey, last)) {
    whelpwise_testing::ChildProcess player;
    ASSERT_TRUE(startDay(&player, *day, dataDir, ++runs));
    std::optional<int> code = player.waitFor(kDayLimitSeconds);
    ASSERT_TRUE(code) << day->name << " did not end";
    const std::string what = "run " + std::to_string(runs) + " (" + day->name + ", to its end)";
    if (*code != 0)
      losses.push_back(what + " ended with exit code " + std::to_string(*code) + " (see " +
                       lastLog_ + ")");
    check(what);
    if (*code != 0) break;
  }
  ASSERT_TRUE(last);
  for (const JourneyDay& day : journey.days)
    EXPECT_EQ(last->levels["Bruce"].at(static_cast<size_t>(day.scene) + 1), 1) << day.name;
  finishJourney();

  std::printf("journey killed: %d kills in %d runs over %d journeys; %zu losses\n", kills, runs,
              journeys, losses.size());
  for (const std::string& loss : losses)
    ADD_FAILURE() << loss;
}

}  // namespace
