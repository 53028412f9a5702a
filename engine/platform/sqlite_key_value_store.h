// The key-value store kept in an SQLite file: one table of (key, value) texts, every flush
// one committed transaction. A damaged file is replaced by a fresh one holding every row that
// could still be read; a file that cannot be written for now is shown as it is and written
// when it can be.
#pragma once

#include <memory>
#include <string>

#include "engine/platform/key_value_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqliteKeyValueStore final : public KeyValueStore {
 public:
  /// Opens (or creates) the store at `path` and reads every value into the cache.
  /// - A file that is damaged (not a database, a header SQLite refuses to read or write, a
  ///   failed integrity check, an unreadable table, no read permission) or that can be read
  ///   but not written has every row that can still be read copied into a fresh store made in
  ///   its place; the old file is renamed to "<path>.corrupt-YYYYMMDD-HHMMSS" (with its -wal,
  ///   -shm and -journal files). One log line gives the rows saved and lost.
  /// - A file that cannot be written for now (a read-only or full folder, another process's
  ///   lock, a missing folder) is read as it is: its values are shown, every change stays
  ///   pending, and each flush tries to open it again (one warning until it works).
  /// Null, logged, only when `path` cannot name a file (empty, a NUL byte, a folder).
  static std::unique_ptr<SqliteKeyValueStore> open(const std::string& path);
  ~SqliteKeyValueStore() override;

  /// The file this store lives in.
  const std::string& path() const { return path_; }
  /// Whether the file is open for writing; false while changes wait for it.
  bool isWritable() const { return db_ != nullptr; }

 protected:
  /// Never waits more than a few milliseconds for another process: a busy file keeps the
  /// changes pending. A failure the file itself causes (damage, a header that forbids writing)
  /// replaces the file once, as at open, with every cached value.
  bool commitChanges(const std::vector<Change>& changes) override;

 private:
  enum class OpenResult : int;

  explicit SqliteKeyValueStore(std::string path) : path_(std::move(path)) {}
  // Opens the file for writing, waiting at most `busyTimeoutMs` for another process's lock;
  // reads every row (into the cache when `intoCache`). On failure says why and whether the file
  // is to blame.
  OpenResult openFile(std::string* reason, int busyTimeoutMs, bool intoCache);
  // Prepares the upsert and the delete; an SQLite result code.
  int prepareStatements();
  // Reads every row of the table, into the cache when `intoCache`.
  OpenResult loadValues(std::string* reason, bool intoCache);
  // Writes `changes` in one transaction; an SQLite result code, with the failing step and the
  // message on failure.
  int writeChanges(const std::vector<Change>& changes, std::string* failure);
  // Whether a write failure with result code `rc` comes from the file itself.
  bool isFileFault(int rc) const;
  // Puts the file's rows, as far as they can be read straight from its bytes, into the cache;
  // says how many were saved and lost, for the log.
  std::string loadSalvagedRows();
  // Moves the file aside and opens a fresh one in its place, every cached value pending for
  // it; `saved` says what it will hold, for the log line. False (logged, the store then
  // waiting) when that cannot be done.
  bool replaceFile(const std::string& reason, const std::string& saved);
  // Shows the file as it can be read and waits to write it (at open).
  void startWaiting(const std::string& reason);
  // What trying again to open a file that could not be written gave.
  enum class Reconnect { Open, Waiting, Replaced };
  Reconnect reconnect();
  // Writes every cached value (to a fresh file); false, noted, when that fails.
  bool writeEverything();
  // Notes why the changes stay pending, logging only a new reason.
  void notePending(const std::string& reason, size_t changeCount);
  void close();

  std::string path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* remove_ = nullptr;
  // Why changes are pending ("" while every flush works); a reason is logged once.
  std::string pendingReason_;
  // The file has been replaced in this run: later faults are not repaired again, so that a
  // store that keeps failing cannot fill the folder with moved-aside copies.
  bool replaced_ = false;
};

}  // namespace engine
