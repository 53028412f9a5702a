// The key-value store the game keeps its progress and settings in: typed values over text,
// cached in memory, written out only by flush, which commits every pending change at once.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace engine {

/// Every member is for the game thread only: the store has no lock of its own.
class KeyValueStore {
 public:
  virtual ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  /// The installed store. When none is installed, the SQLite store in the writable folder
  /// ("UserData.sqlite") is opened on first use; only if its path cannot name a file is an
  /// in-memory store used for the run (logged). The reference is valid until the next
  /// `install`.
  static KeyValueStore& shared();
  /// Replaces the process-wide store (null: the next `shared()` opens the default one). The
  /// old store is destroyed without flushing.
  static void install(std::unique_ptr<KeyValueStore> store);

  // typed values: a getter returns `defaultValue` when the key is missing, and also (with one
  // log line per key) when the stored text does not read as the asked type; a setter changes
  // the cache at once and leaves the key pending until the next flush (setting the value a
  // key already has is no change)

  /// Stored as "true" / "false"; "1" and "0" are read too.
  bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
  void setBoolForKey(const std::string& key, bool value);
  /// Stored as decimal digits; a value outside the range of int counts as the wrong type.
  int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
  void setIntegerForKey(const std::string& key, int value);
  /// Stored as the shortest decimal text that reads back to the same float.
  float getFloatForKey(const std::string& key, float defaultValue = 0.f) const;
  void setFloatForKey(const std::string& key, float value);
  /// Stored as the shortest decimal text that reads back to the same double.
  double getDoubleForKey(const std::string& key, double defaultValue = 0.0) const;
  void setDoubleForKey(const std::string& key, double value);
  /// Any stored value reads as a string.
  std::string getStringForKey(const std::string& key, const std::string& defaultValue = "") const;
  void setStringForKey(const std::string& key, const std::string& value);

  /// Whether the key has a value (flushed or not).
  bool hasKey(const std::string& key) const;
  /// Removes the key; the removal reaches the file with the next flush.
  void deleteValueForKey(const std::string& key);

  /// Writes every change since the last successful flush in one committed transaction.
  /// False (logged by the store) when that fails: the changes then stay pending and the next
  /// flush tries them again.
  bool flush();
  /// Number of keys changed or removed since the last successful flush.
  size_t pendingChangeCount() const { return dirty_.size(); }

 protected:
  KeyValueStore() = default;

  /// One pending change: a new text for the key, or its removal.
  struct Change {
    std::string key;
    const std::string* value;  // null: remove the key
  };
  /// Makes `changes` (possibly none) durable all together or not at all. Called by flush.
  virtual bool commitChanges(const std::vector<Change>& changes) = 0;
  /// Puts a value read from the backing file into the cache without marking it pending.
  void loadValue(std::string key, std::string text);
  /// Every value of the cache, flushed or not.
  const std::map<std::string, std::string>& cachedValues() const { return values_; }
  /// Marks every cached value as pending, so that the next flush writes them all (to a file
  /// that replaced the one they were read from).
  void markAllPending();

 private:
  // Reads the text under `key` as T into `out`; false when missing or not a T (then logged).
  template <class T>
  bool readAs(const std::string& key, const char* typeName, T* out) const;
  void setText(const std::string& key, std::string text);

  std::map<std::string, std::string> values_;
  std::set<std::string> dirty_;                 // changed or removed since the last flush
  mutable std::set<std::string> reportedKeys_;  // keys whose wrong-typed text was logged
};

}  // namespace engine
