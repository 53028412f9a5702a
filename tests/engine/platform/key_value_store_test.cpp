// The typed accessors, pending changes and flushing, on both stores; the memory store's
// flush count and failures; the process-wide store.
#include "engine/platform/key_value_store.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <memory>
#include <string>

#include "engine/platform/file_utils.h"
#include "engine/platform/memory_key_value_store.h"
#include "engine/platform/sqlite_key_value_store.h"
#include "tests/engine/platform/platform_test_support.h"

namespace engine {
namespace {

using testing::LogCapture;
using testing::TempFolder;

// Runs every case on the memory store and on the SQLite store; `reopen` stands for a
// restart: only what was flushed comes back.
class KeyValueStoreTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override { open(); }

  bool isSqlite() const { return std::string(GetParam()) == "sqlite"; }

  // Makes a fresh store and hands it to store_. The SQLite one reads its file again; the memory
  // one is seeded with what its predecessor had flushed, so pending changes are lost in both.
  void open() {
    if (isSqlite()) {
      sqlite_ = SqliteKeyValueStore::open(dir_ / "UserData.sqlite").release();
      store_.reset(sqlite_);
    } else {
      std::map<std::string, std::string> flushed;
      // Copied before store_ is reset, because memory_ points at the object that the reset
      // destroys.
      if (memory_ != nullptr) flushed = memory_->flushedValues();
      store_.reset();
      memory_ = new MemoryKeyValueStore(std::move(flushed));
      store_.reset(memory_);
    }
    // A failure here leaves only open(). In SetUp that also skips the test body, but after a
    // reopen() the test would go on.
    ASSERT_NE(store_, nullptr);
  }
  void reopen() {
    // The SQLite store is closed before its file is opened again. The memory store must stay alive
    // here, since open() still has to copy its flushed values.
    if (isSqlite()) store_.reset();
    open();
  }
  KeyValueStore& store() { return *store_; }

  // Declared before store_ and so destroyed after it: the store is closed while its folder still
  // exists.
  TempFolder dir_;
  std::unique_ptr<KeyValueStore> store_;
  // This pointer and the next only give typed access to the object that store_ owns. Null here
  // tells open() that there are no earlier values to carry over.
  MemoryKeyValueStore* memory_ = nullptr;
  SqliteKeyValueStore* sqlite_ = nullptr;
};

// Each TEST_P runs once per name. isSqlite() compares with "sqlite", so any other name would run
// on the memory store.
INSTANTIATE_TEST_SUITE_P(Stores, KeyValueStoreTest, ::testing::Values("memory", "sqlite"));

TEST_P(KeyValueStoreTest, TypedValuesSurviveFlushAndReopen) {
  const int ints[] = {0, -1, 42, INT_MAX, INT_MIN};
  const float floats[] = {0.1f, -3.5f, 1e-30f, FLT_MAX, 0.f};
  // Compared exactly after the reopen, so the stored text must carry enough digits: 1.0 / 3.0 cut
  // to six digits would come back as another number.
  const double doubles[] = {0.1, 1e-300, -2.5e300, 1.0 / 3.0};
  const std::string strings[] = {"", "1,0,0,0,0,0,0,0,0", "h\xc3\xa9llo \xe2\x9c\x93",
                                 std::string("a\0b", 3), std::string(10000, 'x')};
  for (size_t i = 0; i < std::size(ints); ++i)
    store().setIntegerForKey("i" + std::to_string(i), ints[i]);
  for (size_t i = 0; i < std::size(floats); ++i)
    store().setFloatForKey("f" + std::to_string(i), floats[i]);
  for (size_t i = 0; i < std::size(doubles); ++i)
    store().setDoubleForKey("d" + std::to_string(i), doubles[i]);
  for (size_t i = 0; i < std::size(strings); ++i)
    store().setStringForKey("s" + std::to_string(i), strings[i]);
  store().setBoolForKey("yes", true);
  store().setBoolForKey("no", false);
  // Keys are texts like any other: empty, odd characters, a NUL inside.
  store().setIntegerForKey("", 9);
  // The length is given because a plain literal would end at the NUL and store the key "k".
  store().setIntegerForKey(std::string("k\0ey", 4), 10);
  store().setIntegerForKey("Whelpling_p008_Bruce_small", 11);
  ASSERT_TRUE(store().flush());
  reopen();

  // Capturing starts after the reopen, so the empty log at the end speaks for the reads alone.
  LogCapture log;
  // The defaults from here on differ from every stored value, so a lost entry would show up
  // instead of passing by chance.
  for (size_t i = 0; i < std::size(ints); ++i)
    EXPECT_EQ(store().getIntegerForKey("i" + std::to_string(i), 5), ints[i]);
  for (size_t i = 0; i < std::size(floats); ++i)
    EXPECT_EQ(store().getFloatForKey("f" + std::to_string(i), 5.f), floats[i]);
  for (size_t i = 0; i < std::size(doubles); ++i)
    EXPECT_EQ(store().getDoubleForKey("d" + std::to_string(i), 5.0), doubles[i]);
  for (size_t i = 0; i < std::size(strings); ++i)
    EXPECT_EQ(store().getStringForKey("s" + std::to_string(i), "dflt"), strings[i]);
  EXPECT_TRUE(store().getBoolForKey("yes", false));
  EXPECT_FALSE(store().getBoolForKey("no", true));
  EXPECT_EQ(store().getIntegerForKey(""), 9);
  EXPECT_EQ(store().getIntegerForKey(std::string("k\0ey", 4)), 10);
  // If keys were cut at the NUL, this would find the 10 stored above.
  EXPECT_EQ(store().getIntegerForKey("k"), 0);
  EXPECT_EQ(store().getIntegerForKey("Whelpling_p008_Bruce_small"), 11);
  // The stored texts are plain and readable by any other accessor as strings.
  EXPECT_EQ(store().getStringForKey("yes"), "true");
  EXPECT_EQ(store().getStringForKey("i2"), "42");
  // The shortest text that reads back as the same float, not the longer digits that 0.1f has as a
  // double.
  EXPECT_EQ(store().getStringForKey("f0"), "0.1");
  EXPECT_TRUE(log.lines().empty());
}

TEST_P(KeyValueStoreTest, MissingKeysGiveTheDefaultsSilently) {
  // An absent key is normal, for instance on a first run, so unlike a value of the wrong type it
  // must not log.
  LogCapture log;
  EXPECT_FALSE(store().hasKey("LanguageType"));
  EXPECT_EQ(store().getIntegerForKey("LanguageType", -1), -1);
  EXPECT_EQ(store().getIntegerForKey("medalCount"), 0);
  EXPECT_FALSE(store().getBoolForKey("isBGMusicMute"));
  EXPECT_TRUE(store().getBoolForKey("firstRun", true));
  EXPECT_EQ(store().getFloatForKey("volume"), 0.f);
  EXPECT_EQ(store().getDoubleForKey("volume", 0.5), 0.5);
  EXPECT_EQ(store().getStringForKey("Bruce"), "");
  EXPECT_EQ(store().getStringForKey("Bruce", "1,0"), "1,0");
  EXPECT_TRUE(log.lines().empty());
}

TEST_P(KeyValueStoreTest, WrongTypedValuesGiveTheDefaultWithOneLinePerKey) {
  struct Case {
    const char* stored;
    char asked;  // 'i' integer, 'f' float, 'd' double, 'b' bool
  };
  // The whole text must fit the type: "12abc" has a tail, " 12" a leading space, 99999999999 is
  // above INT_MAX (2147483647) and 1e40 above FLT_MAX (about 3.4e38).
  const Case cases[] = {
      {"abc", 'i'},   {"1.5", 'i'}, {"true", 'i'}, {"99999999999", 'i'}, {"", 'i'},
      {"12abc", 'i'}, {" 12", 'i'}, {"abc", 'f'},  {"1e40", 'f'},        {"0x10", 'f'},
      {"abc", 'd'},   {"2", 'b'},   {"yes", 'b'},  {"TRUE", 'b'},
  };
  for (size_t i = 0; i < std::size(cases); ++i)
    store().setStringForKey("k" + std::to_string(i), cases[i].stored);
  ASSERT_TRUE(store().flush());
  reopen();

  LogCapture log;
  for (int round = 0; round < 2; ++round) {
    for (size_t i = 0; i < std::size(cases); ++i) {
      // Keys run from k0 to k13. The log is searched for the key in its quotes, so a line about
      // "k10" is not counted for "k1".
      std::string key = "k" + std::to_string(i);
      SCOPED_TRACE(key + " = \"" + cases[i].stored + "\" as " + cases[i].asked);
      switch (cases[i].asked) {
        case 'i':
          EXPECT_EQ(store().getIntegerForKey(key, 7), 7);
          break;
        case 'f':
          EXPECT_EQ(store().getFloatForKey(key, 7.f), 7.f);
          break;
        case 'd':
          EXPECT_EQ(store().getDoubleForKey(key, 7.0), 7.0);
          break;
        default:
          // A lenient reader would also give true for "2", "yes" or "TRUE"; it is the log line
          // checked below that shows the text was refused.
          EXPECT_TRUE(store().getBoolForKey(key, true));
          break;
      }
      // The second round of reads adds no line.
      EXPECT_EQ(log.count({"\"" + key + "\""}), 1u);
    }
  }
  // 14 lines after 28 reads: one for each key and none from elsewhere.
  EXPECT_EQ(log.lines().size(), std::size(cases));

  // A new wrong value under the same key is reported again.
  store().setStringForKey("k0", "xyz");
  // "abc" was already reported for this key, so the report is remembered per value, or forgotten
  // when the key is written.
  EXPECT_EQ(store().getIntegerForKey("k0", 3), 3);
  EXPECT_EQ(log.count({"\"k0\"", "xyz"}), 1u);

  // Texts of another type that do read as the asked one.
  store().setStringForKey("one", "1");
  store().setStringForKey("zero", "0");
  store().setIntegerForKey("five", 5);
  EXPECT_TRUE(store().getBoolForKey("one"));
  // The default is the opposite of the expected answer, so falling back to it would fail the test.
  EXPECT_FALSE(store().getBoolForKey("zero", true));
  EXPECT_EQ(store().getFloatForKey("five"), 5.f);
  EXPECT_EQ(store().getDoubleForKey("five"), 5.0);
}

TEST_P(KeyValueStoreTest, OnlyFlushedChangesSurviveAReopen) {
  store().setIntegerForKey("medalCount", 3);
  // Unflushed, so the reopen below must lose it.
  EXPECT_EQ(store().pendingChangeCount(), 1u);
  EXPECT_EQ(store().getIntegerForKey("medalCount"), 3);  // the cache answers at once
  reopen();
  EXPECT_FALSE(store().hasKey("medalCount"));

  store().setIntegerForKey("medalCount", 3);
  ASSERT_TRUE(store().flush());
  EXPECT_EQ(store().pendingChangeCount(), 0u);
  // Writing the value already there is no change.
  store().setIntegerForKey("medalCount", 3);
  EXPECT_EQ(store().pendingChangeCount(), 0u);
  store().setIntegerForKey("medalCount", 4);
  reopen();
  // The 4 was never flushed, so the last flushed value returns and not the default 0.
  EXPECT_EQ(store().getIntegerForKey("medalCount"), 3);
}

TEST_P(KeyValueStoreTest, DeletionsReachTheStoreWithTheFlush) {
  store().setStringForKey("Bruce", "1,1,0");
  store().setStringForKey("Buck", "1,0,0");
  ASSERT_TRUE(store().flush());

  store().deleteValueForKey("Bruce");
  store().deleteValueForKey("never-set");
  // One and not two: deleting a key that was never set leaves nothing to write.
  EXPECT_EQ(store().pendingChangeCount(), 1u);
  EXPECT_FALSE(store().hasKey("Bruce"));
  EXPECT_EQ(store().getStringForKey("Bruce", "gone"), "gone");
  reopen();
  EXPECT_TRUE(store().hasKey("Bruce"));  // the removal was not flushed

  store().deleteValueForKey("Bruce");
  ASSERT_TRUE(store().flush());
  reopen();
  EXPECT_FALSE(store().hasKey("Bruce"));
  EXPECT_EQ(store().getStringForKey("Buck"), "1,0,0");

  // Removed then set again before a flush: the new value wins.
  store().deleteValueForKey("Buck");
  // The flush must write the final state of the key; if the earlier removal were applied last, the
  // value would be lost.
  store().setStringForKey("Buck", "1,1,1");
  ASSERT_TRUE(store().flush());
  reopen();
  EXPECT_EQ(store().getStringForKey("Buck"), "1,1,1");
}

TEST(MemoryKeyValueStore, CountsFlushesAndKeepsFailedChangesPending) {
  // Values given to the constructor count as already flushed: they are readable at once and leave
  // the flush count at 0.
  MemoryKeyValueStore store(std::map<std::string, std::string>{{"medalCount", "2"}});
  EXPECT_EQ(store.getIntegerForKey("medalCount"), 2);
  EXPECT_EQ(store.flushCount(), 0);
  EXPECT_TRUE(store.flush());  // nothing pending still counts as a flush
  EXPECT_EQ(store.flushCount(), 1);

  LogCapture log;
  store.setFlushFails(true);
  store.setIntegerForKey("medalCount", 5);
  store.setStringForKey("Cara", "1,0");
  EXPECT_FALSE(store.flush());
  // Failed attempts count as well, so this is the number of calls and not of successful writes.
  EXPECT_EQ(store.flushCount(), 2);
  EXPECT_EQ(store.pendingChangeCount(), 2u);
  // A failed flush must change nothing: the old "2" stays and "Cara" does not appear, while both
  // changes remain pending.
  EXPECT_EQ(store.flushedValues().at("medalCount"), "2");
  EXPECT_EQ(store.flushedValues().count("Cara"), 0u);
  EXPECT_EQ(log.count({"flush failed"}), 1u);

  store.setFlushFails(false);
  // The values are not set again; the retry writes what the failed flush kept.
  EXPECT_TRUE(store.flush());
  EXPECT_EQ(store.pendingChangeCount(), 0u);
  EXPECT_EQ(store.flushedValues(),
            (std::map<std::string, std::string>{{"Cara", "1,0"}, {"medalCount", "5"}}));
}

class KeyValueStoreShared : public ::testing::Test {
 protected:
  // The store is shared by the whole process, so it is dropped after each test. This runs before
  // dir_ is destroyed, so a store with its file in there is closed first.
  void TearDown() override {
    KeyValueStore::install(nullptr);
    FileUtils::resetShared();
  }
  TempFolder dir_;
};

TEST_F(KeyValueStoreShared, InstalledStoreIsTheSharedOne) {
  auto memory = std::make_unique<MemoryKeyValueStore>();
  // Ownership moves to the shared slot with install(); this pointer is kept only to compare
  // addresses.
  KeyValueStore* raw = memory.get();
  KeyValueStore::install(std::move(memory));
  EXPECT_EQ(&KeyValueStore::shared(), raw);
  EXPECT_EQ(&KeyValueStore::shared(), raw);
}

TEST_F(KeyValueStoreShared, WithoutOneTheSqliteStoreInTheWritableFolderOpens) {
  // Set before the first shared() call, because that call opens the store in whatever folder is
  // current then.
  FileUtils::shared().setWritablePath(dir_ / "data");
  KeyValueStore::install(nullptr);
  KeyValueStore::shared().setIntegerForKey("medalCount", 12);
  ASSERT_TRUE(KeyValueStore::shared().flush());
  KeyValueStore::install(nullptr);  // closes the file

  // Opened directly and not through shared(), which proves that the value reached this very file.
  auto reopened = SqliteKeyValueStore::open(dir_ / "data/UserData.sqlite");
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(reopened->getIntegerForKey("medalCount"), 12);
}

TEST_F(KeyValueStoreShared, UnusableWritableFolderKeepsTheValuesInMemory) {
  ASSERT_TRUE(FileUtils::shared().writeStringToFile("x", dir_ / "file"));
  // A folder inside a plain file cannot exist, whoever runs the test.
  FileUtils::shared().setWritablePath(dir_ / "file/data");
  // Must exist before shared() is first called, since opening the store writes the line that is
  // checked.
  LogCapture log;
  KeyValueStore& store = KeyValueStore::shared();
  EXPECT_EQ(log.count({dir_ / "file/data/UserData.sqlite", "cannot be written for now"}), 1u);
  store.setIntegerForKey("medalCount", 1);
  // The flush reports the failure, but the value stays readable and pending, so a later flush can
  // still write it.
  EXPECT_FALSE(store.flush());
  EXPECT_EQ(store.getIntegerForKey("medalCount"), 1);
  EXPECT_EQ(store.pendingChangeCount(), 1u);
}

TEST_F(KeyValueStoreShared, AnUnusableStorePathFallsBackToMemory) {
  // A folder where the file should be.
  ASSERT_TRUE(FileUtils::shared().createDirectory(dir_ / "data/UserData.sqlite"));
  FileUtils::shared().setWritablePath(dir_ / "data");
  LogCapture log;
  KeyValueStore& store = KeyValueStore::shared();
  EXPECT_NE(dynamic_cast<MemoryKeyValueStore*>(&store), nullptr);
  EXPECT_EQ(log.count({dir_ / "data/UserData.sqlite", "memory"}), 1u);
  store.setIntegerForKey("medalCount", 1);
  // Unlike in the test above, flushing succeeds, because the fallback is a plain memory store with
  // no file behind it.
  EXPECT_TRUE(store.flush());
}

}  // namespace
}  // namespace engine
