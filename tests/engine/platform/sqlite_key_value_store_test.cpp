// The SQLite store's file behaviour: a flush is all or nothing, a process killed while
// flushing loses nothing flushed, and damaged or unreadable files are moved aside.
#include "engine/platform/sqlite_key_value_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/clock.h"
#include "engine/platform/file_utils.h"
#include "tests/engine/platform/platform_test_support.h"

namespace engine {
namespace {

using testing::LogCapture;
using testing::runAsUnprivileged;
using testing::TempFolder;

std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs SQL on the file through a connection of its own, as another program would.
void runSql(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Names in `folder` that start with `prefix`, leaving out SQLite's companion files.
std::vector<std::string> namesStartingWith(const std::string& folder, const std::string& prefix) {
  std::vector<std::string> found;
  for (const std::string& name : FileUtils().listFiles(folder)) {
    if (name.rfind(prefix, 0) != 0) continue;
    if (endsWith(name, "-wal") || endsWith(name, "-shm") || endsWith(name, "-journal")) continue;
    found.push_back(name);
  }
  return found;
}

TEST(SqliteKeyValueStore, AFlushIsAllOrNothingAndAFailedOneIsRetried) {
  TempFolder dir;
  std::string path = dir / "UserData.sqlite";
  auto store = SqliteKeyValueStore::open(path);
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->path(), path);
  store->setIntegerForKey("medalCount", 1);
  ASSERT_TRUE(store->flush());

  // Another program makes one of the keys fail to write: the other key of the same flush
  // must not reach the file either.
  runSql(path,
         "CREATE TRIGGER refuse BEFORE INSERT ON data WHEN NEW.key = 'poison' "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
  store->setIntegerForKey("medalCount", 2);
  store->setStringForKey("poison", "x");
  LogCapture log;
  EXPECT_FALSE(store->flush());
  EXPECT_EQ(log.count({path, "flush failed", "refused"}), 1u);
  EXPECT_EQ(store->pendingChangeCount(), 2u);
  EXPECT_EQ(SqliteKeyValueStore::open(path)->getIntegerForKey("medalCount"), 1);

  // The store is usable after the rollback, and the retry writes both.
  runSql(path, "DROP TRIGGER refuse;");
  EXPECT_TRUE(store->flush());
  auto reopened = SqliteKeyValueStore::open(path);
  EXPECT_EQ(reopened->getIntegerForKey("medalCount"), 2);
  EXPECT_EQ(reopened->getStringForKey("poison"), "x");
}

TEST(SqliteKeyValueStore, MissingFolderKeepsTheChangesUntilItExists) {
  TempFolder dir;
  const std::string path = dir / "none/UserData.sqlite";
  LogCapture log;
  auto store = SqliteKeyValueStore::open(path);
  ASSERT_NE(store, nullptr);
  EXPECT_FALSE(store->isWritable());
  EXPECT_EQ(log.count({path, "cannot be written for now"}), 1u);
  store->setIntegerForKey("medalCount", 3);
  EXPECT_FALSE(store->flush());
  EXPECT_FALSE(store->flush());
  EXPECT_EQ(log.lines().size(), 1u) << "a retry that fails the same way is not logged again";
  EXPECT_TRUE(FileUtils().listFiles(dir.path()).empty());

  ASSERT_TRUE(FileUtils().createDirectory(dir / "none"));
  EXPECT_TRUE(store->flush());
  EXPECT_TRUE(store->isWritable());
  store.reset();
  EXPECT_EQ(SqliteKeyValueStore::open(path)->getIntegerForKey("medalCount"), 3);

  EXPECT_EQ(SqliteKeyValueStore::open(""), nullptr);
  EXPECT_EQ(SqliteKeyValueStore::open(dir.path()), nullptr);  // a folder, not a file
}

// A child process writes a counter and a copy of it in each flush and reports every flush
// that returned; it is killed at a random moment, over and over. Each time the store must
// open as it is (nothing moved aside), hold a counter no older than the last report, and
// hold the counter and its copy from the same flush.
TEST(SqliteKeyValueStore, KilledWhileFlushingLosesNothingFlushed) {
  TempFolder dir;
  std::string path = dir / "UserData.sqlite";
  std::mt19937 random(20261223);
  std::uniform_int_distribution<int> delayMs(5, 70);
  int64_t reportedTotal = 0;

  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipeFds[0]);
      auto store = SqliteKeyValueStore::open(path);
      if (!store) _exit(2);
      for (int64_t n = store->getIntegerForKey("counter") + 1;; ++n) {
        store->setIntegerForKey("counter", static_cast<int>(n));
        store->setStringForKey("copy", std::to_string(n));
        if (!store->flush()) _exit(3);
        if (::write(pipeFds[1], &n, sizeof n) != sizeof n) _exit(4);
      }
    }
    ::close(pipeFds[1]);
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself, status " << status;

    int64_t last = -1;
    int64_t value = 0;
    while (::read(pipeFds[0], &value, sizeof value) == sizeof value) {
      last = value;
      ++reportedTotal;
    }
    ::close(pipeFds[0]);

    LogCapture log;
    auto store = SqliteKeyValueStore::open(path);
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(log.lines().empty());
    int counter = store->getIntegerForKey("counter", -1);
    if (last >= 0) {
      // The kill may fall between a commit and its report: one flush more is fine.
      EXPECT_GE(counter, last);
      EXPECT_LE(counter, last + 1);
    }
    if (store->hasKey("counter")) {
      EXPECT_EQ(store->getStringForKey("copy"), std::to_string(counter));
    }
  }
  EXPECT_TRUE(namesStartingWith(dir.path(), "UserData.sqlite.corrupt").empty());
  EXPECT_GT(reportedTotal, 0);
}

struct DamageCase {
  const char* name;
  const char* reason;  // part of the log line
  std::function<void(const std::string& path)> damage;
};

TEST(SqliteKeyValueStore, DamagedFilesAreMovedAsideForAFreshStore) {
  const DamageCase cases[] = {
      {"garbage", "not a database",
       [](const std::string& path) {
         std::string bytes;
         for (int i = 0; i < 5000; ++i)
           bytes += static_cast<char>((i * 7919) % 251);
         writeBytes(path, bytes);
       }},
      {"foreign table", "table unreadable",
       [](const std::string& path) {
         runSql(path,
                "CREATE TABLE data(name TEXT, amount INTEGER); "
                "INSERT INTO data VALUES('a', 1);");
       }},
      {"table without a unique key", "table unreadable",
       [](const std::string& path) { runSql(path, "CREATE TABLE data(key TEXT, value TEXT);"); }},
  };
  // Every case is damaged at the same clock second: the names moved to must still differ.
  VirtualClock clock;
  Clock::setCurrent(&clock);
  TempFolder dir;
  std::string path = dir / "UserData.sqlite";
  std::vector<std::string> asideNames;
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.damage(path);
    std::string damaged = readBytes(path);

    LogCapture log;
    auto store = SqliteKeyValueStore::open(path);
    ASSERT_NE(store, nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.count({path, c.reason, "moved aside"}), 1u) << log.lines()[0];
    EXPECT_TRUE(store->getStringForKey("key1").empty());
    store->setIntegerForKey("medalCount", 4);
    ASSERT_TRUE(store->flush());
    store.reset();
    EXPECT_EQ(SqliteKeyValueStore::open(path)->getIntegerForKey("medalCount"), 4);

    // The old file is kept, whole, under the name the log line gives.
    std::vector<std::string> aside = namesStartingWith(dir.path(), "UserData.sqlite.corrupt-");
    ASSERT_EQ(aside.size(), asideNames.size() + 1);
    std::string added;
    for (const std::string& name : aside) {
      if (std::find(asideNames.begin(), asideNames.end(), name) == asideNames.end()) added = name;
    }
    asideNames.push_back(added);
    EXPECT_EQ(log.count({dir / added}), 1u);
    EXPECT_TRUE(readBytes(dir / added) == damaged) << "the file moved aside was changed";
    ASSERT_TRUE(FileUtils().removeFile(path));
  }
  Clock::setCurrent(nullptr);
}

TEST(SqliteKeyValueStore, EmptyFileIsAnEmptyStoreNotADamagedOne) {
  TempFolder dir;
  std::string path = dir / "UserData.sqlite";
  writeBytes(path, "");
  LogCapture log;
  auto store = SqliteKeyValueStore::open(path);
  ASSERT_NE(store, nullptr);
  EXPECT_TRUE(log.lines().empty());
  EXPECT_TRUE(namesStartingWith(dir.path(), "UserData.sqlite.corrupt").empty());
}

class SqliteKeyValueStorePermissions : public ::testing::Test {
 protected:
  void SetUp() override {
    // The unprivileged child must be able to rename and create files here.
    ASSERT_EQ(chmod(dir_.path().c_str(), 0777), 0);
    auto store = SqliteKeyValueStore::open(path_);
    ASSERT_NE(store, nullptr);
    store->setIntegerForKey("medalCount", 5);
    ASSERT_TRUE(store->flush());
  }

  // What opening the file gives: "" when the store is fresh and working, the old file is
  // moved aside and one log line names the file and `reason`.
  std::string openMovesAside(const char* reason, int expectedMedals) {
    LogCapture log;
    auto store = SqliteKeyValueStore::open(path_);
    if (!store) return "no store";
    std::vector<std::string> lines = log.lines();
    if (lines.size() != 1 || log.count({path_, reason, "moved aside"}) != 1) {
      return "log: " + (lines.empty() ? std::string("nothing") : lines[0]);
    }
    if (namesStartingWith(dir_.path(), "UserData.sqlite.corrupt-").size() != 1) return "not aside";
    if (store->getIntegerForKey("medalCount") != expectedMedals) return "wrong medal count";
    store->setIntegerForKey("medalCount", 6);
    if (!store->flush()) return "flush failed";
    store.reset();
    if (SqliteKeyValueStore::open(path_)->getIntegerForKey("medalCount") != 6) return "not kept";
    return "";
  }

  TempFolder dir_;
  std::string path_ = dir_ / "UserData.sqlite";
};

TEST_F(SqliteKeyValueStorePermissions, UnreadableFileIsMovedAside) {
  ASSERT_EQ(chmod(path_.c_str(), 0), 0);
  bool skipped = false;
  std::string problem =
      runAsUnprivileged([&] { return openMovesAside("not readable", 0); }, &skipped);
  if (skipped) GTEST_SKIP() << "cannot run as a user that file modes apply to";
  EXPECT_EQ(problem, "");
}

TEST_F(SqliteKeyValueStorePermissions, WriteProtectedFileIsMovedAsideWithItsValues) {
  ASSERT_EQ(chmod(path_.c_str(), 0444), 0);
  bool skipped = false;
  std::string problem =
      runAsUnprivileged([&] { return openMovesAside("not writable", 5); }, &skipped);
  if (skipped) GTEST_SKIP() << "cannot run as a user that file modes apply to";
  EXPECT_EQ(problem, "");
}

// ---- salvage: a damaged file gives up every row that can still be read ----

constexpr size_t kPageSize = 4096;  // SQLite's default, which the store keeps

// Progress of a player, and enough other rows to spread the table over about fourteen pages.
std::map<std::string, std::string> progressRows() {
  std::map<std::string, std::string> rows = {
      {"medalCount", "12"},
      {"Bruce", "1,1,1,0,0,0,0,0,0"},
      {"OrnamentPurchaseStatus", "1,0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"},
  };
  for (int i = 0; i < 110; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "row%02d", i);
    rows[key] = std::string(300, static_cast<char>('a' + i % 26)) + std::to_string(i);
  }
  return rows;
}

// Writes `rows` to a store at `path` and closes it, so that the file holds them all.
void writeStore(const std::string& path, const std::map<std::string, std::string>& rows) {
  auto store = SqliteKeyValueStore::open(path);
  ASSERT_NE(store, nullptr);
  for (const auto& [key, value] : rows)
    store->setStringForKey(key, value);
  ASSERT_TRUE(store->flush());
}

// The keys whose text lies on a whole table page of `bytes` other than page `skipped`
// (counted from 1): the rows any careful reader could still find.
std::set<std::string> keysOnTablePages(const std::string& bytes,
                                       const std::map<std::string, std::string>& rows,
                                       size_t skipped) {
  std::set<std::string> keys;
  for (size_t page = 2; page * kPageSize <= bytes.size(); ++page) {
    std::string_view content = std::string_view(bytes).substr((page - 1) * kPageSize, kPageSize);
    if (page == skipped || content[0] != 0x0D) continue;  // 0x0D: a leaf page of a table
    for (const auto& [key, value] : rows)
      if (content.find(key) != std::string_view::npos) keys.insert(key);
  }
  return keys;
}

// The page number of the `n`-th table leaf page (from 0) that holds rows.
size_t nthTablePage(const std::string& bytes, const std::map<std::string, std::string>& rows,
                    int n) {
  for (size_t page = 2; page * kPageSize <= bytes.size(); ++page) {
    std::string_view content = std::string_view(bytes).substr((page - 1) * kPageSize, kPageSize);
    if (content[0] != 0x0D || content.find("row") == std::string_view::npos) continue;
    if (n-- == 0) return page;
  }
  return 0;
}

struct SalvageCase {
  const char* name;
  // Damages the file's bytes; gives the keys that can still be read, or an empty set for all.
  std::function<std::set<std::string>(std::string& bytes,
                                      const std::map<std::string, std::string>& rows)>
      damage;
  bool exact;  // no other row may come back
};

TEST(SqliteKeyValueStoreSalvage, ADamagedFileReopensWithEveryReadableRow) {
  const SalvageCase cases[] = {
      // SQLite calls these "unsupported file format", "attempt to write a readonly database"
      // and "database is locked", for ever: the rows behind them are intact.
      {"format bytes scrambled",
       [](std::string& bytes, const auto&) {
         for (size_t at : {18, 19, 21, 22, 23})
           bytes[at] = static_cast<char>(0xA5);
         return std::set<std::string>();
       },
       true},
      {"a write version that forbids writing",
       [](std::string& bytes, const auto&) {
         bytes[18] = 3;
         return std::set<std::string>();
       },
       true},
      {"a read version of 0",
       [](std::string& bytes, const auto&) {
         bytes[19] = 0;
         return std::set<std::string>();
       },
       true},
      {"one damaged page",
       [](std::string& bytes, const auto& rows) {
         size_t page = nthTablePage(bytes, rows, 2);
         std::mt19937 random(29);
         for (size_t i = 0; i < kPageSize; ++i)
           bytes[(page - 1) * kPageSize + i] = static_cast<char>(random());
         return keysOnTablePages(bytes, rows, page);
       },
       true},
      {"cut in half",
       [](std::string& bytes, const auto& rows) {
         bytes.resize(bytes.size() / 2);
         return keysOnTablePages(bytes, rows, 0);
       },
       false},
  };
  const std::map<std::string, std::string> rows = progressRows();
  for (const SalvageCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    const std::string path = dir / "UserData.sqlite";
    writeStore(path, rows);
    std::string bytes = readBytes(path);
    ASSERT_GE(bytes.size(), 12 * kPageSize);
    std::set<std::string> readable = c.damage(bytes, rows);
    if (readable.empty()) {
      for (const auto& [key, value] : rows)
        readable.insert(key);
    }
    ASSERT_GT(readable.size(), 10u);
    writeBytes(path, bytes);

    LogCapture log;
    auto store = SqliteKeyValueStore::open(path);
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(store->isWritable());
    std::set<std::string> kept;
    for (const auto& [key, value] : rows) {
      if (!store->hasKey(key)) continue;
      EXPECT_EQ(store->getStringForKey(key), value) << key;
      kept.insert(key);
    }
    for (const std::string& key : readable)
      EXPECT_EQ(kept.count(key), 1u) << key << " could be read but was not kept";
    if (c.exact) {
      EXPECT_EQ(kept.size(), readable.size());
      std::string counts = std::to_string(kept.size()) + " rows saved, " +
                           std::to_string(rows.size() - kept.size()) + " lost";
      EXPECT_EQ(log.count({path, "moved aside", counts}), 1u)
          << (log.lines().empty() ? "" : log.lines()[0]);
    } else {
      EXPECT_EQ(log.count({path, "moved aside", std::to_string(kept.size()) + " rows saved"}), 1u);
    }
    EXPECT_EQ(namesStartingWith(dir.path(), "UserData.sqlite.corrupt-").size(), 1u);

    // The rows were written to the fresh file, which takes changes again.
    store->setIntegerForKey("medalCount", 13);
    ASSERT_TRUE(store->flush());
    store.reset();
    LogCapture quiet;
    auto reopened = SqliteKeyValueStore::open(path);
    EXPECT_TRUE(quiet.lines().empty());
    EXPECT_EQ(reopened->getIntegerForKey("medalCount"), 13);
    for (const std::string& key : kept)
      EXPECT_TRUE(reopened->hasKey(key)) << key;
  }
}

// The first number a query gives.
int queryInt(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_stmt* statement = nullptr;
  int value = -1;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
      sqlite3_step(statement) == SQLITE_ROW) {
    value = sqlite3_column_int(statement, 0);
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return value;
}

// Changes bytes of the file in place (the same file, as damage on the disk would).
void patchFile(const std::string& path, size_t offset, const std::string& bytes) {
  int fd = ::open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset)),
            static_cast<ssize_t>(bytes.size()));
  ::close(fd);
}

TEST(SqliteKeyValueStoreSalvage, AFileThatFailsAWriteIsReplacedOnceWithEveryValue) {
  const struct {
    const char* name;
    const char* reason;
    std::function<void(const std::string& path)> damage;
  } cases[] = {
      {"a table page that reads as malformed", "malformed",
       [](const std::string& path) {
         int root = queryInt(path, "SELECT rootpage FROM sqlite_master WHERE name = 'data'");
         ASSERT_GT(root, 1);
         patchFile(path, static_cast<size_t>(root - 1) * kPageSize, "\xff");
       }},
      {"a header that forbids writing", "readonly",
       [](const std::string& path) { patchFile(path, 18, "\x03"); }},
  };
  const std::map<std::string, std::string> rows = progressRows();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    const std::string path = dir / "UserData.sqlite";
    auto store = SqliteKeyValueStore::open(path);
    for (const auto& [key, value] : rows)
      store->setStringForKey(key, value);
    ASSERT_TRUE(store->flush());
    // Another program writes, so that the store reads the file afresh, and folds its log into
    // the file; then the file is damaged while the store has it open.
    runSql(path,
           "CREATE TABLE other(x); INSERT INTO other VALUES(1); PRAGMA wal_checkpoint(TRUNCATE);");
    c.damage(path);

    store->setIntegerForKey("medalCount", 13);
    LogCapture log;
    EXPECT_TRUE(store->flush());
    EXPECT_EQ(log.count({path, c.reason, "moved aside"}), 1u)
        << (log.lines().empty() ? "" : log.lines()[0]);
    store->setIntegerForKey("medalCount", 14);
    EXPECT_TRUE(store->flush());
    EXPECT_EQ(log.lines().size(), 1u);
    store.reset();

    auto reopened = SqliteKeyValueStore::open(path);
    EXPECT_EQ(reopened->getIntegerForKey("medalCount"), 14);
    for (const auto& [key, value] : rows) {
      if (key == "medalCount") continue;
      EXPECT_EQ(reopened->getStringForKey(key), value) << key;
    }
    EXPECT_EQ(namesStartingWith(dir.path(), "UserData.sqlite.corrupt-").size(), 1u);
  }
}

// ---- a file that cannot be written for now ----

// Another process that opens the store, runs `sql` and keeps what it took (locks, an open
// transaction) until `release`.
class OtherProcess {
 public:
  OtherProcess(const std::string& path, const std::string& sql) {
    if (pipe(toChild_) != 0 || pipe(fromChild_) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      // Only the ends this side uses stay open, so that it sees the end of the pipe when the
      // test goes away without releasing it.
      ::close(toChild_[1]);
      ::close(fromChild_[0]);
      sqlite3* db = nullptr;
      char ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
                sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
      (void)!::write(fromChild_[1], &ok, 1);
      char go = 0;
      (void)!::read(toChild_[0], &go, 1);
      sqlite3_close(db);
      _exit(0);
    }
    char ok = 0;
    holding_ = pid_ > 0 && ::read(fromChild_[0], &ok, 1) == 1 && ok == 1;
  }
  ~OtherProcess() {
    release();
    for (int fd : {toChild_[0], toChild_[1], fromChild_[0], fromChild_[1]})
      if (fd >= 0) ::close(fd);
  }
  OtherProcess(const OtherProcess&) = delete;
  OtherProcess& operator=(const OtherProcess&) = delete;

  bool isHolding() const { return holding_; }
  void release() {
    if (pid_ <= 0) return;
    char go = 1;
    (void)!::write(toChild_[1], &go, 1);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  int toChild_[2] = {-1, -1};
  int fromChild_[2] = {-1, -1};
  pid_t pid_ = -1;
  bool holding_ = false;
};

// Sets the soft limit on the size of files this process writes, bytes.
void limitFileSize(rlim_t bytes) {
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = std::min(bytes, limit.rlim_max);
  setrlimit(RLIMIT_FSIZE, &limit);
}

TEST(SqliteKeyValueStoreWaiting, TheStoredProgressIsShownAndWrittenWhenTheFileCanBe) {
  TempFolder dir;
  const std::string path = dir / "UserData.sqlite";
  const std::map<std::string, std::string> rows = {
      {"medalCount", "5"}, {"Bruce", "1,1,0,0,0,0,0,0,0"}, {"Molly", "1,0,0,0,0,0,0,0,0"}};
  std::unique_ptr<OtherProcess> other;
  const struct {
    const char* name;
    std::function<std::string()> block;  // "" or what went wrong
    std::function<void()> unblock;
    const char* writtenMeanwhile = nullptr;  // a key written by the blocker, to be shown too
    bool damaged = false;  // the file is damaged as well: salvaged now, replaced once it can be
  } cases[] = {
      {"a read-only folder",
       [&] { return chmod(dir.path().c_str(), 0555) == 0 ? "" : "cannot make it read-only"; },
       [&] { chmod(dir.path().c_str(), 0755); }},
      {"a full disk",
       [] {
         signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of killing
         limitFileSize(0);
         return "";
       },
       [] { limitFileSize(RLIM_INFINITY); }},
      {"another process's exclusive lock",
       [&] {
         other = std::make_unique<OtherProcess>(
             path,
             "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
             "INSERT INTO data VALUES('lockedBy', 'other'); COMMIT;");
         return other->isHolding() ? "" : "the other process could not lock the file";
       },
       [&] { other->release(); },
       // Still in the other process's log, not in the file itself.
       "lockedBy"},
      {"a damaged file in a read-only folder",
       [&] { return chmod(dir.path().c_str(), 0555) == 0 ? "" : "cannot make it read-only"; },
       [&] { chmod(dir.path().c_str(), 0755); }, nullptr, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(path);
    writeStore(path, rows);
    if (c.damaged) patchFile(path, 19, "\x7f");  // a format SQLite refuses to read
    // The check runs as a user whom the folder's mode binds, and who may change it back.
    if (const passwd* nobody = testing::unprivilegedUser()) {
      ASSERT_EQ(chown(dir.path().c_str(), nobody->pw_uid, nobody->pw_gid), 0);
      for (const std::string& name : FileUtils().listFiles(dir.path()))
        ASSERT_EQ(chown((dir / name).c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    }
    bool skipped = false;
    std::string problem = testing::runInChildProcess(
        [&]() -> std::string {
          std::string blocked = c.block();
          if (!blocked.empty()) return blocked;
          LogCapture log;
          auto store = SqliteKeyValueStore::open(path);
          if (!store) return "no store";
          for (const auto& [key, value] : rows)
            if (store->getStringForKey(key) != value) return "the stored " + key + " is hidden";
          if (c.writtenMeanwhile != nullptr && !store->hasKey(c.writtenMeanwhile)) {
            return "what the other process committed is hidden";
          }
          store->setIntegerForKey("medalCount", 6);
          if (store->flush() || store->flush()) return "a flush claimed to write";
          if (store->getIntegerForKey("medalCount") != 6) return "the change is not shown";
          if (log.count({path}) != 1) {
            return "not one warning: " + std::to_string(log.lines().size()) + " lines";
          }
          c.unblock();
          if (!store->flush()) return "not written once the file could be";
          store.reset();
          auto reopened = SqliteKeyValueStore::open(path);
          if (!reopened || reopened->getIntegerForKey("medalCount") != 6) return "change lost";
          if (namesStartingWith(dir.path(), "UserData.sqlite.corrupt").empty() == c.damaged) {
            return c.damaged ? "the damaged file was not replaced" : "the file was moved aside";
          }
          return "";
        },
        &skipped);
    if (skipped) GTEST_SKIP() << "cannot run as a user that file modes apply to";
    EXPECT_EQ(problem, "");
    chmod(dir.path().c_str(), 0755);
  }
}

TEST(SqliteKeyValueStoreWaiting, AFlushWhileAnotherProcessWritesReturnsAtOnce) {
  TempFolder dir;
  const std::string path = dir / "UserData.sqlite";
  writeStore(path, {{"medalCount", "5"}});
  auto store = SqliteKeyValueStore::open(path);
  ASSERT_NE(store, nullptr);
  OtherProcess other(path, "BEGIN IMMEDIATE; DELETE FROM data WHERE key = 'none';");
  ASSERT_TRUE(other.isHolding());

  store->setIntegerForKey("medalCount", 6);
  LogCapture log;
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(store->flush());
  auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_LT(elapsed, std::chrono::milliseconds(50));
  EXPECT_EQ(store->pendingChangeCount(), 1u);
  EXPECT_EQ(log.count({path, "locked", "pending"}), 1u);

  other.release();
  EXPECT_TRUE(store->flush());
  store.reset();
  EXPECT_EQ(SqliteKeyValueStore::open(path)->getIntegerForKey("medalCount"), 6);
}

}  // namespace
}  // namespace engine
