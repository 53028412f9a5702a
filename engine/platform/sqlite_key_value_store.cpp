// The SQLite key-value store: opening with the damage checks, moving a damaged file aside,
// and flushing as one transaction.
//
// Journal: write-ahead log with synchronous=FULL. A commit is one append to the log and one
// fsync, which keeps the game's flush-after-every-write cheap, and a process killed at any
// point leaves either the old or the new state: the log is replayed or ignored frame by
// frame on the next open. FULL (rather than NORMAL) makes a commit survive a power cut too,
// so a flush that returned true is never lost. If the file system cannot hold a log (no
// shared memory), SQLite stays in its rollback journal, which gives the same guarantees.
#include "engine/platform/sqlite_key_value_store.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <utility>
#include <vector>

#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/platform/errno_text.h"

namespace engine {

enum class SqliteKeyValueStore::OpenResult : int {
  Ok,
  Damaged,   // the file is to blame: move it aside and start afresh
  ReadOnly,  // readable but not writable: move aside, carrying its values over
  Failed,    // something else is wrong (folder, locks, disk): leave the file alone
};

namespace {

// How long opening waits for another process that holds the file locked, milliseconds.
constexpr int kBusyTimeoutMs = 5000;

// Companion files of a store that move with it.
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

bool isDamageCode(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

bool pathExists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

// The local time of the engine clock, "YYYYMMDD-HHMMSS".
std::string timeStamp() {
  time_t seconds = Clock::current().nowMicroseconds() / 1000000;
  struct tm parts {};
  char text[32] = "00000000-000000";
  if (localtime_r(&seconds, &parts) != nullptr) {
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
  }
  return text;
}

// Renames a damaged store and its companion files to a name no file has yet; returns that
// name, or "" with `reason` set. A companion that cannot be moved is removed: a stale log
// next to a fresh file would be replayed into it.
std::string moveAside(const std::string& path, std::string* reason) {
  std::string base = path + ".corrupt-" + timeStamp();
  std::string target = base;
  for (int n = 2; pathExists(target); ++n) {
    if (n > 1000) {
      *reason = "no free name to move it to";
      return "";
    }
    target = base + "-" + std::to_string(n);
  }
  if (::rename(path.c_str(), target.c_str()) != 0) {
    *reason = errnoText(errno);
    return "";
  }
  for (const char* suffix : kCompanionSuffixes) {
    std::string from = path + suffix;
    if (!pathExists(from)) continue;
    if (::rename(from.c_str(), (target + suffix).c_str()) == 0) continue;
    if (::unlink(from.c_str()) != 0) {
      *reason = "cannot move or remove " + from + ": " + errnoText(errno);
      return "";
    }
  }
  return target;
}

// Calls `row(key, value)` for every row of the store's table whose texts are not null, in
// table order; returns the last SQLite result code (SQLITE_DONE once every row was read).
template <class Row>
int readRows(sqlite3* db, Row&& row) {
  sqlite3_stmt* select = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT key, value FROM data", -1, &select, nullptr);
  while (rc == SQLITE_OK || rc == SQLITE_ROW) {
    rc = sqlite3_step(select);
    if (rc != SQLITE_ROW) break;
    const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
    int keySize = sqlite3_column_bytes(select, 0);
    const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
    int valueSize = sqlite3_column_bytes(select, 1);
    if (key == nullptr || value == nullptr) continue;
    row(std::string(key, static_cast<size_t>(keySize)),
        std::string(value, static_cast<size_t>(valueSize)));
  }
  sqlite3_finalize(select);
  return rc;
}

// Reads what can be read of a store that cannot be written. Best effort: nothing on error.
std::vector<std::pair<std::string, std::string>> readValuesReadOnly(const std::string& path) {
  std::vector<std::pair<std::string, std::string>> values;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    readRows(db, [&values](std::string key, std::string value) {
      values.emplace_back(std::move(key), std::move(value));
    });
  }
  sqlite3_close(db);
  return values;
}

}  // namespace

std::unique_ptr<SqliteKeyValueStore> SqliteKeyValueStore::open(const std::string& path) {
  if (path.empty() || path.find('\0') != std::string::npos || path.back() == '/') {
    logError("key-value store \"%s\": not a usable file path", path.c_str());
    return nullptr;
  }
  std::unique_ptr<SqliteKeyValueStore> store(new SqliteKeyValueStore(path));
  std::string reason;
  OpenResult result = store->openFile(&reason);
  if (result == OpenResult::Ok) return store;
  store->close();
  if (result == OpenResult::Failed) {
    logError("key-value store %s: cannot open: %s", path.c_str(), reason.c_str());
    return nullptr;
  }

  std::vector<std::pair<std::string, std::string>> carried;
  if (result == OpenResult::ReadOnly) carried = readValuesReadOnly(path);
  std::string moveFailure;
  std::string aside = moveAside(path, &moveFailure);
  if (aside.empty()) {
    logError("key-value store %s: %s, and it cannot be moved aside: %s", path.c_str(),
             reason.c_str(), moveFailure.c_str());
    return nullptr;
  }
  std::string carriedNote =
      carried.empty() ? "" : " with its " + std::to_string(carried.size()) + " values";
  logError("key-value store %s: %s; moved aside to %s and a fresh store started%s", path.c_str(),
           reason.c_str(), aside.c_str(), carriedNote.c_str());

  store.reset(new SqliteKeyValueStore(path));
  if (store->openFile(&reason) != OpenResult::Ok) {
    logError("key-value store %s: cannot create a fresh store: %s", path.c_str(), reason.c_str());
    return nullptr;
  }
  if (!carried.empty()) {
    for (const auto& [key, value] : carried) {
      store->setStringForKey(key, value);
    }
    store->flush();
  }
  return store;
}

SqliteKeyValueStore::~SqliteKeyValueStore() {
  close();
}

void SqliteKeyValueStore::close() {
  sqlite3_finalize(upsert_);
  sqlite3_finalize(remove_);
  upsert_ = nullptr;
  remove_ = nullptr;
  // Closing the last connection checkpoints the log into the main file and removes it.
  sqlite3_close(db_);
  db_ = nullptr;
}

int SqliteKeyValueStore::prepareStatements() {
  // The upsert needs the key to be unique: preparing it also checks the table's shape.
  int rc = sqlite3_prepare_v2(db_,
                              "INSERT INTO data(key, value) VALUES(?1, ?2) "
                              "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                              -1, &upsert_, nullptr);
  if (rc != SQLITE_OK) return rc;
  return sqlite3_prepare_v2(db_, "DELETE FROM data WHERE key = ?1", -1, &remove_, nullptr);
}

SqliteKeyValueStore::OpenResult SqliteKeyValueStore::openFile(std::string* reason) {
  const char* file = path_.c_str();
  struct stat info {};
  if (::stat(file, &info) == 0) {
    if (!S_ISREG(info.st_mode)) {
      *reason = "not a regular file";
      return OpenResult::Failed;
    }
    // Without these checks SQLite would report a generic "unable to open" for both cases, or
    // silently open a write-protected file read-only and fail every flush later.
    if (::access(file, R_OK) != 0) {
      bool denied = errno == EACCES;
      *reason = "not readable: " + errnoText(errno);
      return denied ? OpenResult::Damaged : OpenResult::Failed;
    }
    if (::access(file, W_OK) != 0) {
      bool denied = errno == EACCES;
      *reason = "not writable: " + errnoText(errno);
      return denied ? OpenResult::ReadOnly : OpenResult::Failed;
    }
  } else if (errno != ENOENT) {
    *reason = "cannot inspect the file: " + errnoText(errno);
    return OpenResult::Failed;
  }

  int rc = sqlite3_open_v2(file, &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    *reason = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    return isDamageCode(rc) ? OpenResult::Damaged : OpenResult::Failed;
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);

  // Fails a step with the connection's message; `tableFault` marks errors that can only
  // come from a foreign table of the same name (wrong columns, no key constraint).
  auto failure = [&](const char* step, int code, bool tableFault) {
    *reason = std::string(step) + ": " + sqlite3_errmsg(db_);
    bool damaged = isDamageCode(code) || (tableFault && (code & 0xff) == SQLITE_ERROR);
    return damaged ? OpenResult::Damaged : OpenResult::Failed;
  };

  // The integrity check reads every page: a cut-off or scrambled file shows up here.
  sqlite3_stmt* check = nullptr;
  rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(check);
  if (rc != SQLITE_ROW) {
    sqlite3_finalize(check);
    return failure("integrity check", rc, false);
  }
  const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
  std::string verdictText = verdict != nullptr ? verdict : "";
  sqlite3_finalize(check);
  if (verdictText != "ok") {
    *reason = "fails the integrity check: " + verdictText;
    return OpenResult::Damaged;
  }

  // The table is checked and read before anything is written, so that a file moved aside
  // is kept exactly as it was found.
  sqlite3_stmt* lookup = nullptr;
  rc = sqlite3_prepare_v2(db_, "SELECT 1 FROM sqlite_master WHERE name = 'data'", -1, &lookup,
                          nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(lookup);
  sqlite3_finalize(lookup);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return failure("schema", rc, false);
  bool hasTable = rc == SQLITE_ROW;
  if (hasTable) {
    rc = prepareStatements();
    if (rc != SQLITE_OK) return failure("table unreadable", rc, true);
    OpenResult loaded = loadValues(reason);
    if (loaded != OpenResult::Ok) return loaded;
  }

  rc = sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return failure("journal mode", rc, false);
  rc = sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return failure("sync mode", rc, false);
  if (!hasTable) {
    rc = sqlite3_exec(db_, "CREATE TABLE data(key TEXT PRIMARY KEY, value TEXT NOT NULL)", nullptr,
                      nullptr, nullptr);
    if (rc != SQLITE_OK) return failure("table", rc, false);
    rc = prepareStatements();
    if (rc != SQLITE_OK) return failure("table", rc, false);
  }
  return OpenResult::Ok;
}

SqliteKeyValueStore::OpenResult SqliteKeyValueStore::loadValues(std::string* reason) {
  int rc = readRows(db_, [this](std::string key, std::string value) {
    loadValue(std::move(key), std::move(value));
  });
  if (rc == SQLITE_DONE) return OpenResult::Ok;
  *reason = std::string("table unreadable: ") + sqlite3_errmsg(db_);
  // Only errors that say the file itself is wrong move it aside; a busy or failing disk does
  // not.
  return isDamageCode(rc) || (rc & 0xff) == SQLITE_ERROR ? OpenResult::Damaged : OpenResult::Failed;
}

bool SqliteKeyValueStore::commitChanges(const std::vector<Change>& changes) {
  if (changes.empty()) return true;
  if (db_ == nullptr) {
    logError("key-value store %s: flush failed: the store is closed", path_.c_str());
    return false;
  }
  auto fail = [&](const char* step, const std::string& message) {
    // A failed statement inside the transaction may leave it open; nothing of it may stay.
    if (sqlite3_get_autocommit(db_) == 0) {
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    logError("key-value store %s: flush failed at %s: %s; %zu changes stay pending", path_.c_str(),
             step, message.c_str(), changes.size());
    return false;
  };

  // IMMEDIATE takes the write lock up front, so the transaction cannot fail half-way for
  // want of it.
  if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    return fail("begin", sqlite3_errmsg(db_));
  }
  for (const Change& change : changes) {
    sqlite3_stmt* statement = change.value != nullptr ? upsert_ : remove_;
    sqlite3_bind_text64(statement, 1, change.key.data(), change.key.size(), SQLITE_STATIC,
                        SQLITE_UTF8);
    if (change.value != nullptr) {
      sqlite3_bind_text64(statement, 2, change.value->data(), change.value->size(), SQLITE_STATIC,
                          SQLITE_UTF8);
    }
    int rc = sqlite3_step(statement);
    std::string message = rc == SQLITE_DONE ? "" : sqlite3_errmsg(db_);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (rc != SQLITE_DONE) return fail(change.value != nullptr ? "write" : "delete", message);
  }
  if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    return fail("commit", sqlite3_errmsg(db_));
  }
  return true;
}

}  // namespace engine
