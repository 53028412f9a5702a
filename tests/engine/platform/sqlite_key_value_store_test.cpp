// The SQLite store's file behaviour: a flush is all or nothing, a process killed while
// flushing loses nothing flushed, and damaged or unreadable files are moved aside.
#include "engine/platform/sqlite_key_value_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <random>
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

TEST(SqliteKeyValueStore, MissingFolderFailsWithoutTouchingAnything) {
  TempFolder dir;
  LogCapture log;
  EXPECT_EQ(SqliteKeyValueStore::open(dir / "none/UserData.sqlite"), nullptr);
  EXPECT_EQ(log.count({dir / "none/UserData.sqlite", "cannot open"}), 1u);
  EXPECT_EQ(SqliteKeyValueStore::open(""), nullptr);
  EXPECT_EQ(SqliteKeyValueStore::open(dir.path()), nullptr);  // a folder, not a file
  EXPECT_TRUE(FileUtils().listFiles(dir.path()).empty());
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

// Makes a store of many keys so that its table spans many pages.
void makeLargeStore(const std::string& path) {
  auto store = SqliteKeyValueStore::open(path);
  ASSERT_NE(store, nullptr);
  for (int i = 0; i < 400; ++i)
    store->setStringForKey("key" + std::to_string(i), std::string(300, 'v'));
  ASSERT_TRUE(store->flush());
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
      {"truncated", "malformed",
       [](const std::string& path) {
         makeLargeStore(path);
         std::string bytes = readBytes(path);
         ASSERT_GT(bytes.size(), 8 * 4096u);
         writeBytes(path, bytes.substr(0, bytes.size() / 2));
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

}  // namespace
}  // namespace engine
