// The journey: one dog played through the levels in the order her level choice opens them, one
// script a day in tests/data/scripts/journey/ ("N_name.txt", N the level's scene number), the
// player started again on the same data folder for each. The levels open one after another, so
// the journey goes as far as the first level the game has not built yet.
#pragma once

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "app/scene_row.h"
#include "game/app/scene_table.h"

namespace game_testing {

struct JourneyDay {
  /// The level's scene number (0 the look-after level ... 8 the outdoor level).
  int scene = -1;
  /// The script's full path.
  std::string script;
  /// Its file name without ".txt" ("0_look_after").
  std::string name;
};

struct Journey {
  /// The days the game can play, in order.
  std::vector<JourneyDay> days;
  /// The levels after them that wait to be built (their scripts may be there already).
  std::vector<int> levelsLeft;
};

/// The journey's folder of scripts.
inline std::filesystem::path journeyFolder() {
  return std::filesystem::path(WHELPWISE_TEST_DATA_DIR) / "scripts" / "journey";
}

/// The days of the journey the game has built, from the scripts in journeyFolder().
inline Journey plannedJourney() {
  std::vector<JourneyDay> scripts;
  for (const auto& entry : std::filesystem::directory_iterator(journeyFolder())) {
    const std::string file = entry.path().filename().string();
    if (entry.path().extension() != ".txt" || file.empty() ||
        !std::isdigit(static_cast<unsigned char>(file[0])))
      continue;
    scripts.push_back({std::stoi(file), entry.path().string(), entry.path().stem().string()});
  }
  std::sort(scripts.begin(), scripts.end(),
            [](const JourneyDay& a, const JourneyDay& b) { return a.scene < b.scene; });
  Journey journey;
  constexpr int kLevels = 9;
  for (int level = 0; level < kLevels; ++level) {
    const SceneRow* row = findSceneRow(level);
    auto script = std::find_if(scripts.begin(), scripts.end(),
                               [level](const JourneyDay& day) { return day.scene == level; });
    const bool playable = row != nullptr && row->isBuilt() && script != scripts.end();
    if (playable && journey.levelsLeft.empty())
      journey.days.push_back(*script);
    else
      journey.levelsLeft.push_back(level);
  }
  return journey;
}

}  // namespace game_testing
