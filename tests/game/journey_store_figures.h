// What the journey's store says of a child's progress, read straight from the data folder's
// store file: each dog's level list, the medals, the decorations owned, the outfits; and the
// ways a later reading can have gone back from an earlier one.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_data_manager.h"
#include "engine/platform/sqlite_key_value_store.h"

namespace game_testing {

struct StoreFigures {
  /// Each dog's level list ("1,1,0,..." as numbers); a dog without a list is left out.
  std::map<std::string, std::vector<int>> levels;
  int medals = 0;
  /// Hearts of a level won that wait to become medals (at the hub, or at the next start).
  int pendingHearts = 0;
  /// What the child has earned: the medals and the hearts that will be medals.
  int medalsEarned() const { return medals + pendingHearts; }
  /// The decoration items owned (1) or not (0).
  std::vector<int> decorationsOwned;
  /// What each dog wears, as stored (the dress-up level's keys).
  std::map<std::string, std::string> outfits;
};

inline const std::vector<std::string>& journeyDogs() {
  static const std::vector<std::string> dogs = {"Bruce", "Buck", "Cara", "Kuby", "Molly", "Yomi"};
  return dogs;
}

inline std::vector<int> numberList(const std::string& text) {
  std::vector<int> numbers;
  std::stringstream in(text);
  for (std::string item; std::getline(in, item, ',');)
    numbers.push_back(item.empty() ? 0 : std::atoi(item.c_str()));
  return numbers;
}

/// Reads the store of `dataDir`; none, with `*why`, when it does not open as it should (missing
/// after a first run, damaged and salvaged, or not writable).
inline std::optional<StoreFigures> readStoreFigures(const std::filesystem::path& dataDir,
                                                    std::string* why) {
  const std::filesystem::path path = dataDir / "UserData.sqlite";
  for (const auto& entry : std::filesystem::directory_iterator(dataDir)) {
    if (entry.path().filename().string().find(".corrupt-") != std::string::npos) {
      *why = "a damaged store was put aside: " + entry.path().filename().string();
      return std::nullopt;
    }
  }
  std::unique_ptr<engine::SqliteKeyValueStore> store =
      engine::SqliteKeyValueStore::open(path.string());
  if (!store || !store->isWritable()) {
    *why = "the store " + path.string() + " does not open for writing";
    return std::nullopt;
  }
  StoreFigures figures;
  for (const std::string& dog : journeyDogs()) {
    if (store->hasKey(dog)) figures.levels[dog] = numberList(store->getStringForKey(dog));
    const std::string outfit = GameDataManager::getDressUpKey(dog, false);
    if (store->hasKey(outfit)) figures.outfits[dog] = store->getStringForKey(outfit);
  }
  figures.medals = store->getIntegerForKey(GameDataManager::kMedalCountKey, 0);
  figures.pendingHearts = store->getIntegerForKey(GameDataManager::kPendingHeartsKey, 0);
  figures.decorationsOwned =
      numberList(store->getStringForKey(GameDataManager::kOrnamentPurchaseKey, ""));
  return figures;
}

/// How `later` went back from `earlier`: a finished level no longer finished, a decoration no
/// longer owned, an outfit gone, fewer medals earned without a decoration bought. Empty when it
/// did not.
inline std::vector<std::string> wentBack(const StoreFigures& earlier, const StoreFigures& later) {
  std::vector<std::string> losses;
  for (const auto& [dog, list] : earlier.levels) {
    auto now = later.levels.find(dog);
    for (size_t i = 0; i < list.size(); ++i) {
      if (list[i] == 0) continue;
      if (now == later.levels.end() || i >= now->second.size() || now->second[i] == 0)
        losses.push_back(dog + "'s level list lost entry " + std::to_string(i));
    }
  }
  bool bought = false;
  for (size_t i = 0; i < earlier.decorationsOwned.size(); ++i) {
    const bool ownedNow = i < later.decorationsOwned.size() && later.decorationsOwned[i] != 0;
    if (earlier.decorationsOwned[i] != 0 && !ownedNow)
      losses.push_back("decoration " + std::to_string(i) + " no longer owned");
  }
  for (size_t i = 0; i < later.decorationsOwned.size(); ++i)
    if (later.decorationsOwned[i] != 0 &&
        (i >= earlier.decorationsOwned.size() || earlier.decorationsOwned[i] == 0))
      bought = true;
  if (later.medalsEarned() < earlier.medalsEarned() && !bought)
    losses.push_back("medals (with the hearts waiting) went from " +
                     std::to_string(earlier.medalsEarned()) + " to " +
                     std::to_string(later.medalsEarned()) + " with nothing bought");
  for (const auto& [dog, outfit] : earlier.outfits)
    if (later.outfits.find(dog) == later.outfits.end()) losses.push_back(dog + "'s outfit is gone");
  return losses;
}

}  // namespace game_testing
