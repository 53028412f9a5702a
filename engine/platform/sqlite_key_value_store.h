// The key-value store kept in an SQLite file: one table of (key, value) texts, every flush
// one committed transaction, and a damaged file moved aside for a fresh one.
#pragma once

#include <memory>
#include <string>

#include "engine/platform/key_value_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqliteKeyValueStore final : public KeyValueStore {
 public:
  /// Opens (or creates) the store at `path` and reads every value into the cache. A file
  /// that is not a database, fails the integrity check, has an unreadable table or cannot be
  /// read is renamed to "<path>.corrupt-YYYYMMDD-HHMMSS" (with its -wal, -shm and -journal
  /// files) and a fresh store made in its place, with one log line; the values of a file
  /// that can be read but not written are carried over into the fresh one. Null, logged,
  /// when no usable store can be had (folder missing or read-only, file locked by another
  /// process for too long, ...).
  static std::unique_ptr<SqliteKeyValueStore> open(const std::string& path);
  ~SqliteKeyValueStore() override;

  /// The file this store lives in.
  const std::string& path() const { return path_; }

 protected:
  bool commitChanges(const std::vector<Change>& changes) override;

 private:
  enum class OpenResult : int;

  explicit SqliteKeyValueStore(std::string path) : path_(std::move(path)) {}
  // Opens the file and fills the cache; on failure says why and whether the file is to blame.
  OpenResult openFile(std::string* reason);
  // Prepares the upsert and the delete; an SQLite result code.
  int prepareStatements();
  // Reads every row of the table into the cache.
  OpenResult loadValues(std::string* reason);
  void close();

  std::string path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* remove_ = nullptr;
};

}  // namespace engine
