// ConfigDataTemplate<T>: a table of records keyed by name, built on first use by T::InitData()
// (and again when T decides it is stale). Records are handed out by value, so a rebuild never
// leaves a caller holding a freed record.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

/// T provides `static void InitData()`, which fills `mapdata` when the table needs building.
template <class T>
class ConfigDataTemplate {
 public:
  ConfigDataTemplate() = delete;

  // ---- the table (class-wide; game thread only) ----

  /// The records by key, in key order.
  static inline std::map<std::string, T> mapdata;
  /// Whether the table has been built.
  static inline bool isInstance = false;
  /// The language name the table was built for; "None" before the first build.
  static inline std::string lastLoadLanguage = "None";

  // ---- look-ups (each builds the table first when needed) ----

  /// A copy of the record for `key`, or nothing for a key that is not in the table (the table
  /// is left as it was).
  static std::optional<T> Tem(const std::string& key) {
    T::InitData();
    auto it = mapdata.find(key);
    if (it == mapdata.end()) return std::nullopt;
    return it->second;
  }

  /// Whether `key` is in the table.
  static bool has(const std::string& key) {
    T::InitData();
    return mapdata.count(key) != 0;
  }

  /// Copies of every record whose key begins with the group `prefix` (":" is appended unless it
  /// already ends with one), in key order.
  static std::vector<T> Lis(std::string prefix) {
    T::InitData();
    if (prefix.empty() || prefix.back() != ':') prefix += ':';
    std::vector<T> out;
    for (auto it = mapdata.lower_bound(prefix); it != mapdata.end(); ++it) {
      if (it->first.compare(0, prefix.size(), prefix) != 0) break;
      out.push_back(it->second);
    }
    return out;
  }

  /// Marks the table as not built, so the next look-up builds it again (tests).
  static void invalidate() {
    isInstance = false;
    lastLoadLanguage = "None";
  }
};
