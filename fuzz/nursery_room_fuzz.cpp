// The nursery's stored furniture and the room level's category keys read from any text: the
// input is split at newlines into the stored values of the seven kinds and a bar key. Whatever
// is stored, every kind reads as no piece or one of its styles, what is read stores and reads
// back the same, and a bar key parses to a category 1-7 or is refused.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/ref_ptr.h"
#include "engine/platform/key_value_store.h"
#include "engine/platform/memory_key_value_store.h"
#include "game/levels/room/p003_item.h"
#include "game/nursery_room.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> values;
  size_t begin = 0;
  while (values.size() < NurseryRoom::kKindCount + 1) {
    const size_t end = text.find('\n', begin);
    values.push_back(text.substr(begin, end == std::string::npos ? end : end - begin));
    if (end == std::string::npos) break;
    begin = end + 1;
  }
  values.resize(NurseryRoom::kKindCount + 1);

  engine::KeyValueStore::install(std::make_unique<engine::MemoryKeyValueStore>());
  engine::KeyValueStore& store = engine::KeyValueStore::shared();
  for (int kind = 1; kind <= NurseryRoom::kKindCount; ++kind) {
    // An empty value stands for a key never written.
    if (!values[static_cast<size_t>(kind - 1)].empty())
      store.setStringForKey(NurseryRoom::storeKey(kind), values[static_cast<size_t>(kind - 1)]);
  }
  const NurseryRoom::Styles room = NurseryRoom::read();
  for (int kind = 1; kind <= NurseryRoom::kKindCount; ++kind)
    if (!NurseryRoom::isStyleOf(kind, room[static_cast<size_t>(kind)])) __builtin_trap();
  NurseryRoom::write(room);
  if (NurseryRoom::read() != room) __builtin_trap();

  const std::string& key = values[NurseryRoom::kKindCount];
  const int type = P003Item::parseType(key);
  if (type != -1 && NurseryRoom::kindInfo(type) == nullptr) __builtin_trap();
  engine::RefPtr<P003Item> item = P003Item::create(key);
  if ((item != nullptr) != (type != -1)) __builtin_trap();
  if (item != nullptr && item->getType() != type) __builtin_trap();
  item = nullptr;
  engine::KeyValueStore::install(nullptr);
  return 0;
}
