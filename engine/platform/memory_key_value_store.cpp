// The in-memory key-value store.
#include "engine/platform/memory_key_value_store.h"

#include "engine/base/log.h"

namespace engine {

// Seeds both the inherited cache and flushed_ with the same values; afterwards only a successful
// commitChanges alters flushed_, so a failed flush leaves it as it was.
MemoryKeyValueStore::MemoryKeyValueStore(std::map<std::string, std::string> stored)
    : flushed_(std::move(stored)) {
  for (const auto& [key, value] : flushed_)
    loadValue(key, value);
}

bool MemoryKeyValueStore::commitChanges(const std::vector<Change>& changes) {
  ++flushCount_;
  if (flushFails_) {
    logWarning(
        "key-value store (memory): flush failed: failure requested; %zu changes stay "
        "pending",
        changes.size());
    return false;
  }
  for (const Change& change : changes) {
    if (change.value == nullptr) {
      // A key added and deleted between flushes is not in flushed_; erase then does nothing.
      flushed_.erase(change.key);
    } else {
      flushed_.insert_or_assign(change.key, *change.value);
    }
  }
  return true;
}

}  // namespace engine
