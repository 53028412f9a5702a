// The progress store. Stored lists are outside input: a list that is shorter than its shape is
// padded with zeros before an entry is set, and an entry outside the shape is refused, so a
// write never drops or shifts what the player has earned.
#include "app/game_data_manager.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "app/game_strings.h"
#include "app/p_utils.h"
#include "engine/base/log.h"
#include "engine/platform/key_value_store.h"

namespace {

// The name is built from the position alone, so entry 3 is "layer_ornamental_3". setItemValue
// relies on this: the place where it finds a name in the cache is also the place of that entry in
// the stored list.
std::string itemName(size_t index) {
  return GameDataManager::kOrnamentItemPrefix + std::to_string(index);
}

// The count must not be negative, since the cast would turn it into a huge size.
std::string zeros(int count) {
  return PUtils::joinIntList(std::vector<int>(static_cast<size_t>(count), 0));
}

}  // namespace

GameDataManager* GameDataManager::getInstance() {
  // Built on the first call and kept at one address. reset() assigns over it, so pointers handed
  // out earlier stay valid.
  static GameDataManager instance;
  return &instance;
}

void GameDataManager::initMainSceneData() {
  engine::KeyValueStore& store = engine::KeyValueStore::shared();
  const std::pair<const char*, int> ornamentLists[] = {
      {kOrnamentVisibleKey, kOrnamentCount},
      {kOrnamentPurchaseKey, kOrnamentItemCount},
      {kOrnamentInUseKey, kOrnamentItemCount},
  };
  // Only an empty or missing list gets the default here. A short one keeps its entries and is
  // padded when it is read.
  for (const auto& [key, count] : ornamentLists)
    if (store.getStringForKey(key, "").empty()) store.setStringForKey(key, zeros(count));
  if (dogNames_.empty()) dogNames_.assign(kDogNames.begin(), kDogNames.end());
  for (const std::string& dog : dogNames_)
    if (store.getStringForKey(dog, "").empty()) store.setStringForKey(dog, kDefaultDogLevels);
  isShowMedalAni_ = false;
  isShowLevelChooseLayer_ = false;
  // Hearts won just before the game stopped (or left waiting with the medal animation's flag,
  // which this clears) become medals here instead of being lost.
  // Both are stored values: the sum is kept within an int whatever they hold.
  const int waiting = store.getIntegerForKey(kPendingHeartsKey, 0);
  // A negative stored value earns nothing, yet it is still cleared to 0 below.
  if (waiting > 0) {
    engine::logDebug("%s: %s %d", "GameDataManager", "hearts won before become medals:", waiting);
    // Widened before adding: 2147483647 medals and 5 hearts would overflow an int, while here the
    // sum is cut back to 2147483647.
    const int64_t medals = int64_t{store.getIntegerForKey(kMedalCountKey, 0)} + waiting;
    store.setIntegerForKey(kMedalCountKey, static_cast<int>(std::min<int64_t>(medals, INT32_MAX)));
  }
  if (waiting != 0) store.setIntegerForKey(kPendingHeartsKey, 0);
  heartNum_ = 0;
  store.flush();
}

// ---- medals ----

int GameDataManager::getMedalCount() {
  medalCount_ = engine::KeyValueStore::shared().getIntegerForKey(kMedalCountKey, 0);
  return medalCount_;
}

void GameDataManager::setMedalCount(int count) {
  medalCount_ = count;
  engine::KeyValueStore& store = engine::KeyValueStore::shared();
  store.setIntegerForKey(kMedalCountKey, count);
  store.flush();
}

// Replaces the waiting hearts instead of adding to them: 3 followed by 5 leaves 5 waiting, in
// memory and in the store.
void GameDataManager::setHeartNum(int hearts) {
  heartNum_ = hearts;
  engine::KeyValueStore& store = engine::KeyValueStore::shared();
  store.setIntegerForKey(kPendingHeartsKey, hearts);
  store.flush();
}

// With 10 medals and 5 hearts waiting, a count of 2 leaves 12 medals and 3 hearts. A count of zero
// or less changes nothing, so hearts can't be turned back out of medals.
void GameDataManager::creditHearts(int count) {
  if (count <= 0) return;
  engine::KeyValueStore& store = engine::KeyValueStore::shared();
  medalCount_ = static_cast<int>(std::min<int64_t>(int64_t{getMedalCount()} + count, INT32_MAX));
  heartNum_ = std::max(0, heartNum_ - count);
  store.setIntegerForKey(kMedalCountKey, medalCount_);
  store.setIntegerForKey(kPendingHeartsKey, heartNum_);
  store.flush();
}

// ---- dogs and levels ----

std::vector<int> GameDataManager::readList(const std::string& key, int count, int first) {
  return padList(PUtils::getUnLockInfoVecByKey(key), key, count, first);
}

std::vector<int> GameDataManager::padList(std::vector<int> list, const std::string& key, int count,
                                          int first) {
  // A longer list is returned whole, so callers may rely on at least `count` entries but not on
  // exactly that many.
  if (list.size() >= static_cast<size_t>(count)) return list;
  // An empty list counts as a fresh start and is not logged. For nine entries with `first` 1 it
  // becomes 1 and eight zeros. The write to entry 0 needs `count` to be at least 1.
  if (list.empty()) {
    list.assign(static_cast<size_t>(count), 0);
    list[0] = first;
    return list;
  }
  engine::logWarningOnce("short list " + key, "GameDataManager: %s %s %zu of %d entries",
                         key.c_str(), "holds", list.size(), count);
  list.resize(static_cast<size_t>(count), 0);
  return list;
}

std::vector<int> GameDataManager::getDogLevelVec(const std::string& name) const {
  std::vector<int> stored = PUtils::getUnLockInfoVecByKey(name);
  // Tested before padding, because padList would turn an empty list into a valid-looking default
  // and the caller could no longer tell that nothing is stored.
  if (stored.empty()) return {};
  return padList(std::move(stored), name, kDogLevelCount, 1);
}

std::vector<int> GameDataManager::getCurrentDogLevelVec() {
  currentDogLevels_ = getDogLevelVec(currentDogName_);
  return currentDogLevels_;
}

bool GameDataManager::writeLevelFinished(int number) {
  if (currentDogName_.empty()) {
    engine::logWarning("%s: %s %d", "setDogLevelUp", "no current dog for level", number);
    return false;
  }
  // Level n uses entry n + 1, so level 7 sets entry 8, the last of the nine, and level 8 is
  // refused.
  if (number < 0 || number + 1 >= kDogLevelCount) {
    engine::logWarning("%s: %s %d", "setDogLevelUp", "no level flag for level", number);
    return false;
  }
  // Read from the store again instead of trusting the cache, which may belong to a dog chosen
  // earlier.
  currentDogLevels_ = readList(currentDogName_, kDogLevelCount, 1);
  // A reference into the cached list, so setting it also changes the list that is joined and
  // stored below.
  int& flag = currentDogLevels_[static_cast<size_t>(number) + 1];
  if (flag != 0) return false;
  flag = 1;
  engine::KeyValueStore::shared().setStringForKey(currentDogName_,
                                                  PUtils::joinIntList(currentDogLevels_));
  return true;
}

void GameDataManager::setDogLevelUp(int number) {
  if (writeLevelFinished(number)) engine::KeyValueStore::shared().flush();
}

// The result of the level write is ignored on purpose of the hearts: they are stored even when the
// level was already finished or its number was refused.
void GameDataManager::finishLevel(int number, int hearts) {
  writeLevelFinished(number);
  heartNum_ = hearts;
  engine::KeyValueStore& store = engine::KeyValueStore::shared();
  store.setIntegerForKey(kPendingHeartsKey, hearts);
  store.flush();
}

// ---- skeleton paths ----

std::string GameDataManager::getDogSkeletonFilePath(const std::string& name) {
  return "game/skeleton/Dog/" + name + "/" + name;
}

std::string GameDataManager::getPuppySkeletonFilePath(const std::string& name) {
  return "game/skeleton/Puppy/" + name + "/" + name;
}

std::string GameDataManager::getPuppyReclineSkeletonfilePath(const std::string& name) {
  return "game/skeleton/PuppyRecline/" + name + "/" + name;
}

std::string GameDataManager::getP002PropsSkeletonPath(const std::string& name,
                                                      const std::string& prop) {
  // `prop` is appended with no separator, so it must bring its own: "Bruce" and "_a" give
  // "game/skeleton/p002/Bruce/Bruce_a".
  return "game/skeleton/p002/" + name + "/" + name + prop;
}

std::string GameDataManager::getP004PropsSkeletonPath(const std::string& name,
                                                      const std::string& prop) {
  return "game/skeleton/p004/" + name + "/" + name + prop;
}

std::string GameDataManager::getDressUpKey(const std::string& dogName, bool puppy) {
  return std::string("Whelpling_p008_") + dogName + (puppy ? "_small" : "");
}

// ---- ornaments ----

std::map<int, int> GameDataManager::getOrnamentalVisibleStatus() {
  // An empty map means "not loaded yet". readList returns at least 13 entries, so one load is
  // enough until reset().
  if (ornamentVisible_.empty()) {
    std::vector<int> list = readList(kOrnamentVisibleKey, kOrnamentCount);
    for (size_t i = 0; i < list.size(); ++i)
      ornamentVisible_.emplace(kFirstOrnamentTag + static_cast<int>(i), list[i]);
  }
  return ornamentVisible_;
}

void GameDataManager::setOrnamentalVisibleStatus(int tag, int value) {
  if (tag < kFirstOrnamentTag || tag >= kFirstOrnamentTag + kOrnamentCount) {
    engine::logWarning("%s: %s %d", "setOrnamentalVisibleStatus", "no ornament has tag", tag);
    return;
  }
  // Loads the cache before the assignment. Setting one tag in an empty map would make it look
  // loaded, and the other ornaments would be missing from it.
  getOrnamentalVisibleStatus();
  ornamentVisible_[tag] = value;
  std::vector<int> list = readList(kOrnamentVisibleKey, kOrnamentCount);
  // Tag 5001 is entry 0 and tag 5013 entry 12. The range check above and the padding in readList
  // keep this index inside the list.
  list[static_cast<size_t>(tag - kFirstOrnamentTag)] = value;
  PUtils::setDataByKey(kOrnamentVisibleKey, list);
}

void GameDataManager::loadItemCache(ItemList& cache, const char* key) {
  // As with the visibility map, an empty cache means it has not been loaded.
  if (!cache.empty()) return;
  std::vector<int> list = readList(key, kOrnamentItemCount);
  for (size_t i = 0; i < list.size(); ++i)
    cache.emplace_back(itemName(i), list[i]);
}

std::vector<std::pair<std::string, int>> GameDataManager::getOrnamentalItemPurchaseStatus() {
  loadItemCache(ornamentPurchased_, kOrnamentPurchaseKey);
  return ornamentPurchased_;
}

std::vector<std::pair<std::string, int>> GameDataManager::getOrnamentalItemInUseStatus() {
  loadItemCache(ornamentInUse_, kOrnamentInUseKey);
  return ornamentInUse_;
}

void GameDataManager::setItemValue(ItemList& cache, const char* key, const std::string& layerName,
                                   int value) {
  // The name is searched for in the cache, so an unloaded cache would make every item look
  // unknown.
  loadItemCache(cache, key);
  size_t index = 0;
  while (index < cache.size() && cache[index].first != layerName)
    ++index;
  if (index == cache.size()) {
    engine::logWarning("%s: %s %s", key, "no decoration item named", layerName.c_str());
    return;
  }
  cache[index].second = value;
  std::vector<int> list = readList(key, kOrnamentItemCount);
  // The cache can be longer than the list just read if a list of more than 20 entries was cached
  // and the store has since changed. Index 22 with 20 entries grows the list to 23.
  if (index >= list.size()) list.resize(index + 1, 0);
  list[index] = value;
  PUtils::setDataByKey(key, list);
}

void GameDataManager::setOrnamentItemPurchased(const std::string& layerName) {
  setItemValue(ornamentPurchased_, kOrnamentPurchaseKey, layerName, 1);
}

// Ownership is not checked and `value` is stored as given, so callers decide whether the item may
// be used.
void GameDataManager::setOrnamentItemInUsed(const std::string& layerName, int value) {
  setItemValue(ornamentInUse_, kOrnamentInUseKey, layerName, value);
}

// The store is left alone, so progress is read back on the next look-up. The dog names stay empty
// until initMainSceneData() runs again.
void GameDataManager::reset() {
  *this = GameDataManager();
}
