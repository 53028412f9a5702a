// Typed accessors over the text cache, pending-change tracking and the process-wide store.
#include "engine/platform/key_value_store.h"

#include <charconv>
#include <system_error>
#include <type_traits>

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/memory_key_value_store.h"
#include "engine/platform/sqlite_key_value_store.h"

namespace engine {

namespace {

// The static is built on the first call and handed out by reference, so shared() and install()
// work on the same pointer. It starts null, which shared() takes as "not opened yet".
std::unique_ptr<KeyValueStore>& installedStore() {
  static std::unique_ptr<KeyValueStore> store;
  return store;
}

// Whole-text number parsing: trailing characters or an out-of-range value fail.
template <class T>
bool parseNumber(const std::string& text, T* out) {
  const char* end = text.data() + text.size();
  auto [ptr, error] = std::from_chars(text.data(), end, *out);
  // Both checks are needed: from_chars stops without an error at the first character it cannot
  // use, so "12abc" yields 12 with `ptr` at the "a". Empty text fails through the error code.
  return error == std::errc() && ptr == end;
}

// The match is exact and case-sensitive, so "True" or "yes" fails and leaves `out` untouched.
bool parseBool(const std::string& text, bool* out) {
  if (text == "true" || text == "1") {
    *out = true;
  } else if (text == "false" || text == "0") {
    *out = false;
  } else {
    return false;
  }
  return true;
}

// to_chars without a precision writes the shortest text that parses back to the same value and
// ignores the locale, so parseNumber restores exactly what was set. The type matters: 0.1f gives
// "0.1", while the same value widened to double would give a long tail of digits.
template <class T>
std::string formatNumber(T value) {
  char buffer[64];
  auto [ptr, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (error != std::errc()) return "0";
  return std::string(buffer, ptr);
}

}  // namespace

KeyValueStore::~KeyValueStore() = default;

KeyValueStore& KeyValueStore::shared() {
  std::unique_ptr<KeyValueStore>& store = installedStore();
  if (!store) {
    std::string path = FileUtils::shared().getWritablePath() + "UserData.sqlite";
    store = SqliteKeyValueStore::open(path);
    if (!store) {
      logError("key-value store %s: unusable; this run keeps its values in memory only",
               path.c_str());
      // The fallback stays installed, so later calls do not try the database again until install()
      // changes the store.
      store = std::make_unique<MemoryKeyValueStore>();
    }
  }
  return *store;
}

// The previous store is destroyed here, so references obtained from shared() before this call
// dangle. Installing null makes the next shared() open the default store again.
void KeyValueStore::install(std::unique_ptr<KeyValueStore> store) {
  installedStore() = std::move(store);
}

// ---- typed values ----

template <class T>
bool KeyValueStore::readAs(const std::string& key, const char* typeName, T* out) const {
  auto it = values_.find(key);
  if (it == values_.end()) return false;
  bool parsed = false;
  if constexpr (std::is_same_v<T, bool>) {
    parsed = parseBool(it->second, out);
  } else {
    parsed = parseNumber(it->second, out);
  }
  // insert() reports true only the first time, so a key read every frame logs one warning until
  // setText or deleteValueForKey clears its mark. A missing key has returned earlier, without a
  // warning.
  if (!parsed && reportedKeys_.insert(key).second) {
    // Long texts are cut: the line only has to show what kind of value is there.
    std::string shown = it->second.substr(0, 40);
    logWarning("key-value store: key \"%s\": \"%s%s\" is not %s; using the default", key.c_str(),
               shown.c_str(), it->second.size() > shown.size() ? "..." : "", typeName);
  }
  return parsed;
}

bool KeyValueStore::getBoolForKey(const std::string& key, bool defaultValue) const {
  bool value = false;
  return readAs(key, "a boolean", &value) ? value : defaultValue;
}

void KeyValueStore::setBoolForKey(const std::string& key, bool value) {
  setText(key, value ? "true" : "false");
}

int KeyValueStore::getIntegerForKey(const std::string& key, int defaultValue) const {
  int value = 0;
  return readAs(key, "an integer", &value) ? value : defaultValue;
}

void KeyValueStore::setIntegerForKey(const std::string& key, int value) {
  setText(key, formatNumber(value));
}

float KeyValueStore::getFloatForKey(const std::string& key, float defaultValue) const {
  float value = 0.f;
  return readAs(key, "a float", &value) ? value : defaultValue;
}

void KeyValueStore::setFloatForKey(const std::string& key, float value) {
  setText(key, formatNumber(value));
}

double KeyValueStore::getDoubleForKey(const std::string& key, double defaultValue) const {
  double value = 0.0;
  return readAs(key, "a double", &value) ? value : defaultValue;
}

void KeyValueStore::setDoubleForKey(const std::string& key, double value) {
  setText(key, formatNumber(value));
}

// The stored text is returned without parsing, so a key set as the integer 42 reads here as "42".
std::string KeyValueStore::getStringForKey(const std::string& key,
                                           const std::string& defaultValue) const {
  auto it = values_.find(key);
  return it == values_.end() ? defaultValue : it->second;
}

void KeyValueStore::setStringForKey(const std::string& key, const std::string& value) {
  setText(key, value);
}

bool KeyValueStore::hasKey(const std::string& key) const {
  return values_.count(key) != 0;
}

void KeyValueStore::deleteValueForKey(const std::string& key) {
  if (values_.erase(key) == 0) return;
  dirty_.insert(key);
  reportedKeys_.erase(key);
}

void KeyValueStore::setText(const std::string& key, std::string text) {
  // try_emplace leaves `text` unmoved when the key already exists, which is why it can still be
  // compared and moved below.
  auto [it, inserted] = values_.try_emplace(key, std::move(text));
  if (!inserted) {
    // An unchanged value does not become pending, so the next flush does not write it again.
    if (it->second == text) return;
    it->second = std::move(text);
  }
  dirty_.insert(key);
  // A new value gets its own report if it is wrong-typed as well.
  reportedKeys_.erase(key);
}

// ---- flushing ----

bool KeyValueStore::flush() {
  std::vector<Change> changes;
  changes.reserve(dirty_.size());
  for (const std::string& key : dirty_) {
    auto it = values_.find(key);
    // A pending key with no value left was deleted, which the null pointer tells commitChanges.
    // The other pointers refer into `values_`, so the map must not change until the commit
    // returns.
    changes.push_back(Change{key, it == values_.end() ? nullptr : &it->second});
  }
  // On failure the keys stay pending, and the next flush sends them again with their values of
  // that moment.
  if (!commitChanges(changes)) return false;
  dirty_.clear();
  return true;
}

// Unlike setText, this does not mark the key as pending.
void KeyValueStore::loadValue(std::string key, std::string text) {
  values_.insert_or_assign(std::move(key), std::move(text));
}

void KeyValueStore::markAllPending() {
  for (const auto& [key, text] : values_)
    dirty_.insert(key);
}

}  // namespace engine
