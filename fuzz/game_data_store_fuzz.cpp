// The progress store's readers and setters on stored lists of any content: the first byte
// picks the operations, the rest is split at newlines into the stored values of the three
// ornament lists, one dog, the medals and the hearts waiting. Whatever is stored, nothing
// crashes, a setter that writes leaves its list at least its full length, no entry but the one
// set changes, and the start turns the hearts waiting into medals without losing any.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/game_data_manager.h"
#include "app/p_utils.h"
#include "engine/platform/key_value_store.h"
#include "engine/platform/memory_key_value_store.h"

namespace {

/// Every entry of `before` but `index` is unchanged in `after`, which is at least `count` long
/// and no shorter than `before`.
void checkOnlyOneChanged(const std::vector<int>& before, const std::vector<int>& after,
                         size_t index, size_t count) {
  if (after.size() < count || after.size() < before.size()) __builtin_trap();
  for (size_t i = 0; i < before.size(); ++i)
    if (i != index && after[i] != before[i]) __builtin_trap();
}

/// The stored list as a setter sees it: padded with zeros to `count`.
std::vector<int> padded(const std::string& key, size_t count, int first) {
  std::vector<int> list = PUtils::getUnLockInfoVecByKey(key);
  if (list.empty()) {
    list.assign(count, 0);
    list[0] = first;
  } else if (list.size() < count) {
    list.resize(count, 0);
  }
  return list;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t ops = data[0];
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::vector<std::string> values;
  size_t begin = 0;
  while (values.size() < 6) {
    size_t end = text.find('\n', begin);
    values.push_back(text.substr(begin, end == std::string::npos ? end : end - begin));
    if (end == std::string::npos) break;
    begin = end + 1;
  }
  values.resize(6);

  engine::KeyValueStore::install(std::make_unique<engine::MemoryKeyValueStore>());
  engine::KeyValueStore& store = engine::KeyValueStore::shared();
  store.setStringForKey(GameDataManager::kOrnamentVisibleKey, values[0]);
  store.setStringForKey(GameDataManager::kOrnamentPurchaseKey, values[1]);
  store.setStringForKey(GameDataManager::kOrnamentInUseKey, values[2]);
  store.setStringForKey("Bruce", values[3]);
  store.setStringForKey(GameDataManager::kMedalCountKey, values[4]);
  store.setStringForKey(GameDataManager::kPendingHeartsKey, values[5]);
  const int medalsBefore = store.getIntegerForKey(GameDataManager::kMedalCountKey, 0);

  GameDataManager& manager = *GameDataManager::getInstance();
  manager.reset();
  if ((ops & 1) != 0) {
    manager.initMainSceneData();
    // Medals never go down at the start, and no heart is left waiting.
    if (store.getIntegerForKey(GameDataManager::kMedalCountKey, 0) < medalsBefore) __builtin_trap();
    if (store.getIntegerForKey(GameDataManager::kPendingHeartsKey, 0) > 0) __builtin_trap();
  }
  (void)manager.getOrnamentalVisibleStatus();
  (void)manager.getOrnamentalItemPurchaseStatus();
  (void)manager.getOrnamentalItemInUseStatus();
  (void)manager.getDogLevelVec("Bruce");

  const int level = (ops >> 1) % 10 - 1;  // -1 to 8: two of them are refused
  manager.setCurrentDogName("Bruce");
  std::vector<int> before = padded("Bruce", GameDataManager::kDogLevelCount, 1);
  manager.setDogLevelUp(level);
  if (level >= 0 && level <= 7) {
    checkOnlyOneChanged(before, padded("Bruce", GameDataManager::kDogLevelCount, 1),
                        static_cast<size_t>(level) + 1, GameDataManager::kDogLevelCount);
  }

  const int item = ops % 21;  // 20 is not an item
  before = padded(GameDataManager::kOrnamentPurchaseKey, GameDataManager::kOrnamentItemCount, 0);
  manager.setOrnamentItemPurchased(GameDataManager::kOrnamentItemPrefix + std::to_string(item));
  if (item < GameDataManager::kOrnamentItemCount) {
    checkOnlyOneChanged(before,
                        PUtils::getUnLockInfoVecByKey(GameDataManager::kOrnamentPurchaseKey),
                        static_cast<size_t>(item), GameDataManager::kOrnamentItemCount);
  }
  manager.setOrnamentItemInUsed(GameDataManager::kOrnamentItemPrefix + std::to_string(item), 2);

  const int tag = GameDataManager::kFirstOrnamentTag + (ops >> 3) % 14;
  before = padded(GameDataManager::kOrnamentVisibleKey, GameDataManager::kOrnamentCount, 0);
  manager.setOrnamentalVisibleStatus(tag, 1);
  if (tag < GameDataManager::kFirstOrnamentTag + GameDataManager::kOrnamentCount) {
    checkOnlyOneChanged(before, PUtils::getUnLockInfoVecByKey(GameDataManager::kOrnamentVisibleKey),
                        static_cast<size_t>(tag - GameDataManager::kFirstOrnamentTag),
                        GameDataManager::kOrnamentCount);
  }
  engine::KeyValueStore::install(nullptr);
  return 0;
}
