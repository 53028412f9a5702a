// The SQLite key-value store: opening with the damage checks, salvaging and replacing a damaged
// file, showing one that cannot be written yet while its changes wait, and flushing as one
// transaction that never waits long for a lock.
//
// Journal: write-ahead log with synchronous=FULL. A commit is one append to the log and one
// fsync, which keeps the game's flush-after-every-write cheap, and a process killed at any
// point leaves either the old or the new state: the log is replayed or ignored frame by
// frame on the next open. FULL (rather than NORMAL) makes a commit survive a power cut too,
// so a flush that returned true is never lost. If the file system cannot hold a log (no
// shared memory), SQLite stays in its rollback journal, which gives the same guarantees.
#include "engine/platform/sqlite_key_value_store.h"

#include <fcntl.h>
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
#include "engine/platform/file_utils.h"
#include "engine/platform/sqlite_file_image.h"
#include "engine/platform/sqlite_store_salvage.h"

namespace engine {

enum class SqliteKeyValueStore::OpenResult : int {
  Ok,
  Damaged,   // the file is to blame: replace it with a fresh one holding what can be read
  ReadOnly,  // readable but not writable: replaced the same way
  Failed,    // something else is wrong (folder, locks, disk): leave the file alone and wait
};

namespace {

// How long opening waits for another process that holds the file locked, milliseconds: the
// game is starting and can afford a moment before it shows the stored values read another way.
constexpr int kOpenBusyTimeoutMs = 100;
// How long a flush (or a retry to open) waits for a lock, milliseconds: the game thread must
// not stall, and a busy file keeps the changes pending for the next flush.
constexpr int kFlushBusyTimeoutMs = 2;

// Companion files of a store that move with it.
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

bool isDamageCode(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

bool isBusyCode(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool pathExists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

std::string folderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The first bytes of the file, up to the end of the SQLite header ("" when unreadable).
std::string readHeader(const std::string& path) {
  std::string header(kSqliteHeaderSize, '\0');
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "";
  ssize_t n = ::pread(fd, header.data(), header.size(), 0);
  ::close(fd);
  header.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return header;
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

}  // namespace

std::unique_ptr<SqliteKeyValueStore> SqliteKeyValueStore::open(const std::string& path) {
  struct stat info {};
  bool notAFile = !path.empty() && ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
  if (path.empty() || path.find('\0') != std::string::npos || path.back() == '/' || notAFile) {
    logError("key-value store \"%s\": not a usable file path", path.c_str());
    return nullptr;
  }
  std::unique_ptr<SqliteKeyValueStore> store(new SqliteKeyValueStore(path));
  std::string reason;
  OpenResult result = store->openFile(&reason, kOpenBusyTimeoutMs, true);
  if (result == OpenResult::Ok) return store;
  store->close();
  if (result == OpenResult::Failed) {
    store->startWaiting(reason);
    return store;
  }
  std::string saved = store->loadSalvagedRows();
  // The rows go to the fresh file now; should that fail, they stay pending and shown.
  if (store->replaceFile(reason, saved)) store->flush();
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

std::string SqliteKeyValueStore::loadSalvagedRows() {
  const size_t limit = FileUtils::sizeLimit(FileUtils::FileKind::Store);
  if (!pathExists(path_)) return "; there is no file yet";
  std::string main;
  std::string wal;
  std::string error;
  if (!FileUtils::readWholeFile(path_, limit, &main, &error)) {
    return "; the file cannot be read (" + error + "), no row is saved";
  }
  // A missing or unreadable log leaves the main file as it is.
  std::string walError;
  if (!FileUtils::readWholeFile(path_ + "-wal", limit, &wal, &walError)) wal.clear();
  StoreSalvage salvage = salvageStoreRows(std::move(main), wal);
  for (auto& [key, value] : salvage.rows)
    loadValue(key, std::move(value));
  return "; " + std::to_string(salvage.rows.size()) + " rows saved, " +
         std::to_string(salvage.lost) + " lost";
}

bool SqliteKeyValueStore::replaceFile(const std::string& reason, const std::string& saved) {
  // The fresh file has to receive every value, whatever was pending before.
  markAllPending();
  std::string moveFailure;
  std::string aside = moveAside(path_, &moveFailure);
  if (aside.empty()) {
    // Tried again at every flush: said once while the reason stays the same.
    std::string why = reason + ", and it cannot be moved aside: " + moveFailure;
    if (why != pendingReason_) {
      logError("key-value store %s: %s%s; the values are shown and kept until it can be replaced",
               path_.c_str(), why.c_str(), saved.c_str());
    }
    pendingReason_ = why;
    return false;
  }
  replaced_ = true;
  std::string freshReason;
  if (openFile(&freshReason, kFlushBusyTimeoutMs, false) != OpenResult::Ok) {
    close();
    pendingReason_ = "cannot create a fresh store: " + freshReason;
    logError(
        "key-value store %s: %s; moved aside to %s%s, but %s; the values are kept until it "
        "can be written",
        path_.c_str(), reason.c_str(), aside.c_str(), saved.c_str(), pendingReason_.c_str());
    return false;
  }
  logError("key-value store %s: %s; moved aside to %s and a fresh store started%s", path_.c_str(),
           reason.c_str(), aside.c_str(), saved.c_str());
  return true;
}

void SqliteKeyValueStore::startWaiting(const std::string& reason) {
  std::string saved = loadSalvagedRows();
  pendingReason_ = reason;
  logWarning(
      "key-value store %s: cannot be written for now: %s; its stored values are shown%s, "
      "and changes are kept and written once it can be",
      path_.c_str(), reason.c_str(), saved.c_str());
}

void SqliteKeyValueStore::notePending(const std::string& reason, size_t changeCount) {
  if (reason == pendingReason_) return;
  pendingReason_ = reason;
  logError(
      "key-value store %s: %s; %zu changes stay pending and are tried again at the next "
      "flush",
      path_.c_str(), reason.c_str(), changeCount);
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

SqliteKeyValueStore::OpenResult SqliteKeyValueStore::openFile(std::string* reason,
                                                              int busyTimeoutMs, bool intoCache) {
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
    // A header SQLite would refuse to read, or read and refuse to write, is damage: the file
    // would otherwise fail every run.
    std::string headerProblem = sqliteHeaderProblem(readHeader(path_));
    if (!headerProblem.empty()) {
      *reason = headerProblem;
      return OpenResult::Damaged;
    }
    if (::access(file, W_OK) != 0) {
      bool denied = errno == EACCES;
      *reason = "not writable: " + errnoText(errno);
      // In a folder that cannot be written either, the file cannot be replaced: wait.
      bool folderWritable = ::access(folderOf(path_).c_str(), W_OK) == 0;
      return denied && folderWritable ? OpenResult::ReadOnly : OpenResult::Failed;
    }
  } else if (errno != ENOENT) {
    *reason = "cannot inspect the file: " + errnoText(errno);
    return OpenResult::Failed;
  }

  int rc = sqlite3_open_v2(file, &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    *reason = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    // The system's own reason says which of a missing folder, a lack of permission or too
    // many open files it was.
    if (int error = db_ != nullptr ? sqlite3_system_errno(db_) : 0; error != 0) {
      *reason += " (" + errnoText(error) + ")";
    }
    return isDamageCode(rc) ? OpenResult::Damaged : OpenResult::Failed;
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, busyTimeoutMs);

  // Fails a step with the connection's message; `contentStep` marks steps where a plain
  // SQLite error can only come from what the file holds (a schema SQLite cannot read, a
  // foreign table of the same name with other columns or no key constraint).
  auto failure = [&](const char* step, int code, bool contentStep) {
    *reason = std::string(step) + ": " + sqlite3_errmsg(db_);
    bool damaged = isDamageCode(code) || (contentStep && (code & 0xff) == SQLITE_ERROR);
    return damaged ? OpenResult::Damaged : OpenResult::Failed;
  };

  // The integrity check reads every page: a cut-off or scrambled file shows up here.
  sqlite3_stmt* check = nullptr;
  rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(check);
  if (rc != SQLITE_ROW) {
    sqlite3_finalize(check);
    return failure("integrity check", rc, true);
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
    OpenResult loaded = loadValues(reason, intoCache);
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
  sqlite3_busy_timeout(db_, kFlushBusyTimeoutMs);
  return OpenResult::Ok;
}

SqliteKeyValueStore::OpenResult SqliteKeyValueStore::loadValues(std::string* reason,
                                                                bool intoCache) {
  int rc = readRows(db_, [this, intoCache](std::string key, std::string value) {
    if (intoCache) loadValue(std::move(key), std::move(value));
  });
  if (rc == SQLITE_DONE) return OpenResult::Ok;
  *reason = std::string("table unreadable: ") + sqlite3_errmsg(db_);
  // Only errors that say the file itself is wrong move it aside; a busy or failing disk does
  // not.
  return isDamageCode(rc) || (rc & 0xff) == SQLITE_ERROR ? OpenResult::Damaged : OpenResult::Failed;
}

SqliteKeyValueStore::Reconnect SqliteKeyValueStore::reconnect() {
  std::string reason;
  OpenResult result = openFile(&reason, kFlushBusyTimeoutMs, false);
  if (result == OpenResult::Ok) return Reconnect::Open;
  close();
  if (result == OpenResult::Failed || replaced_) {
    notePending(reason, pendingChangeCount());
    return Reconnect::Waiting;
  }
  std::string saved = "; it gets the " + std::to_string(cachedValues().size()) + " values shown";
  return replaceFile(reason, saved) ? Reconnect::Replaced : Reconnect::Waiting;
}

int SqliteKeyValueStore::writeChanges(const std::vector<Change>& changes, std::string* failure) {
  auto fail = [&](const char* step, int rc) {
    *failure = std::string(step) + ": " + sqlite3_errmsg(db_);
    // A failed statement inside the transaction may leave it open; nothing of it may stay.
    if (sqlite3_get_autocommit(db_) == 0) {
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    return rc;
  };
  // IMMEDIATE takes the write lock up front, so the transaction cannot fail half-way for
  // want of it.
  int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail("begin", rc);
  for (const Change& change : changes) {
    sqlite3_stmt* statement = change.value != nullptr ? upsert_ : remove_;
    sqlite3_bind_text64(statement, 1, change.key.data(), change.key.size(), SQLITE_STATIC,
                        SQLITE_UTF8);
    if (change.value != nullptr) {
      sqlite3_bind_text64(statement, 2, change.value->data(), change.value->size(), SQLITE_STATIC,
                          SQLITE_UTF8);
    }
    rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE) {
      fail(change.value != nullptr ? "write" : "delete", rc);
      sqlite3_reset(statement);
      sqlite3_clear_bindings(statement);
      return rc;
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
  }
  rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail("commit", rc);
  return SQLITE_OK;
}

bool SqliteKeyValueStore::isFileFault(int rc) const {
  if (isDamageCode(rc)) return true;
  // A header changed behind the store's back shows as "unsupported file format" or as a
  // database that refuses writes.
  if (!sqliteHeaderProblem(readHeader(path_)).empty()) return true;
  if (rc != SQLITE_READONLY) return false;
  // Read-only although the file and its folder can be written: the file forbids it.
  return ::access(path_.c_str(), W_OK) == 0 && ::access(folderOf(path_).c_str(), W_OK) == 0;
}

bool SqliteKeyValueStore::writeEverything() {
  std::vector<Change> everything;
  everything.reserve(cachedValues().size());
  for (const auto& [key, value] : cachedValues())
    everything.push_back(Change{key, &value});
  std::string failure;
  if (everything.empty() || writeChanges(everything, &failure) == SQLITE_OK) {
    pendingReason_.clear();
    return true;
  }
  notePending("flush failed at " + failure, everything.size());
  return false;
}

bool SqliteKeyValueStore::commitChanges(const std::vector<Change>& changes) {
  if (changes.empty()) return true;
  if (db_ == nullptr) {
    Reconnect result = reconnect();
    if (result == Reconnect::Waiting) return false;
    if (result == Reconnect::Replaced) return writeEverything();
  }
  std::string failure;
  int rc = writeChanges(changes, &failure);
  if (rc == SQLITE_OK) {
    if (!pendingReason_.empty()) {
      logWarning("key-value store %s: written again; no change is pending", path_.c_str());
      pendingReason_.clear();
    }
    return true;
  }
  if (isBusyCode(rc)) {
    notePending("another program holds it locked", changes.size());
    return false;
  }
  if (!replaced_ && isFileFault(rc)) {
    // Every value is in the cache: the fresh file gets them all.
    close();
    std::string saved = "; it gets the " + std::to_string(cachedValues().size()) + " values held";
    return replaceFile("flush failed at " + failure, saved) && writeEverything();
  }
  notePending("flush failed at " + failure, changes.size());
  return false;
}

}  // namespace engine
