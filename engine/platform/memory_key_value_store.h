// A key-value store without a file, for tests and headless runs: a flush copies the pending
// changes into a second map that stands for what a restart would find.
#pragma once

#include <map>
#include <string>

#include "engine/platform/key_value_store.h"

namespace engine {

class MemoryKeyValueStore final : public KeyValueStore {
 public:
  /// Starts with `stored` as both the cache and the flushed state, as if reopened.
  explicit MemoryKeyValueStore(std::map<std::string, std::string> stored = {});

  /// Number of flush calls so far, failed ones and ones with nothing pending included.
  int flushCount() const { return flushCount_; }
  /// The values as of the last successful flush: what a restart would read.
  const std::map<std::string, std::string>& flushedValues() const { return flushed_; }
  /// Makes the following flushes fail (true) or succeed again (false), to test retries.
  void setFlushFails(bool fails) { flushFails_ = fails; }

 protected:
  bool commitChanges(const std::vector<Change>& changes) override;

 private:
  std::map<std::string, std::string> flushed_;
  int flushCount_ = 0;
  bool flushFails_ = false;
};

}  // namespace engine
