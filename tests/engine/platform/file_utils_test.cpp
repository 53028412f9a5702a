// File lookup order and its cache, reads and their failures, atomic writes, folders, and
// lookups from worker threads while the game thread changes the search paths.
#include "engine/platform/file_utils.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/engine/platform/platform_test_support.h"

namespace engine {
namespace {

using testing::LogCapture;
using testing::runAsUnprivileged;
using testing::TempFolder;

// Writes a fixture file directly, without the code under test.
void putFile(const std::string& path, const std::string& content) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr) << path;
  std::fwrite(content.data(), 1, content.size(), file);
  std::fclose(file);
}

// Sets an environment variable for the life of the object, then puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class FileUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    putFile(dir_ / "a/both.txt", "from a");
    putFile(dir_ / "b/both.txt", "from b");
    putFile(dir_ / "b/only_b.txt", "b");
    putFile(dir_ / "root/both.txt", "from root");
    putFile(dir_ / "root/game/json/only_root.json", "{}");
    files_.setSearchPaths({dir_ / "a", dir_ / "b"});
    files_.setAssetRoot(dir_ / "root");
  }

  TempFolder dir_;
  FileUtils files_;
};

TEST_F(FileUtilsTest, SearchPathsInOrderThenAssetRoot) {
  EXPECT_EQ(files_.getSearchPaths(), (std::vector<std::string>{dir_ / "a/", dir_ / "b/"}));
  EXPECT_EQ(files_.getAssetRoot(), dir_ / "root/");
  EXPECT_EQ(files_.fullPathForFilename("both.txt"), dir_ / "a/both.txt");
  EXPECT_EQ(files_.fullPathForFilename("only_b.txt"), dir_ / "b/only_b.txt");
  EXPECT_EQ(files_.fullPathForFilename("game/json/only_root.json"),
            dir_ / "root/game/json/only_root.json");
  EXPECT_EQ(files_.fullPathForFilename("missing.txt"), "");

  // A path put in front wins, even over an answer that was cached before.
  putFile(dir_ / "c/both.txt", "from c");
  files_.addSearchPath(dir_ / "c", /*front=*/true);
  EXPECT_EQ(files_.fullPathForFilename("both.txt"), dir_ / "c/both.txt");
  // Adding a path that is already listed changes nothing.
  files_.addSearchPath(dir_ / "a/");
  EXPECT_EQ(files_.getSearchPaths().size(), 3u);

  files_.setSearchPaths({});
  EXPECT_EQ(files_.fullPathForFilename("both.txt"), dir_ / "root/both.txt");
  EXPECT_TRUE(files_.isFileExist("both.txt"));
  EXPECT_FALSE(files_.isFileExist("only_b.txt"));
}

TEST_F(FileUtilsTest, AbsoluteAndUnusableNames) {
  EXPECT_TRUE(FileUtils::isAbsolutePath("/x"));
  EXPECT_FALSE(FileUtils::isAbsolutePath("x/y"));
  EXPECT_FALSE(FileUtils::isAbsolutePath(""));

  EXPECT_EQ(files_.fullPathForFilename(dir_ / "b/only_b.txt"), dir_ / "b/only_b.txt");
  EXPECT_EQ(files_.fullPathForFilename(dir_ / "b/nothing.txt"), "");
  // Folders are not files, whether named absolutely or through the search paths.
  EXPECT_EQ(files_.fullPathForFilename(dir_ / "b"), "");
  EXPECT_EQ(files_.fullPathForFilename("game"), "");
  EXPECT_TRUE(files_.isDirectoryExist(dir_ / "root/game"));
  EXPECT_FALSE(files_.isDirectoryExist(dir_ / "b/only_b.txt"));

  EXPECT_EQ(files_.fullPathForFilename(""), "");
  // The part before the NUL names a real file; the whole name must still be refused.
  EXPECT_EQ(files_.fullPathForFilename(std::string("only_b.txt\0.png", 15)), "");
  EXPECT_FALSE(files_.isDirectoryExist(std::string("/tmp\0x", 6)));
}

TEST(FileUtilsNormalisePath, DotsAndEmptyPartsGoAndDotDotMayNotClimbPastTheStart) {
  const struct {
    const char* path;
    const char* normal;  // null: refused
  } cases[] = {
      {"a/./b//../c.png", "a/c.png"},
      {"./x", "x"},
      {"a/..", ""},
      {"/x/../y", "/y"},
      {"//a///b/", "/a/b"},
      {"../a", nullptr},
      {"a/../../b", nullptr},
      {"/..", nullptr},
      {"a/b/../../..", nullptr},
      {"a..b/c", "a..b/c"},
  };
  for (const auto& c : cases) {
    std::optional<std::string> normal = FileUtils::normalisePath(c.path);
    if (c.normal == nullptr) {
      EXPECT_FALSE(normal.has_value()) << c.path << " gave " << normal.value_or("");
    } else {
      EXPECT_EQ(normal.value_or("<refused>"), c.normal) << c.path;
    }
  }
}

TEST_F(FileUtilsTest, NamesThatLeaveTheAssetFoldersAreRefusedAndLogged) {
  putFile(dir_ / "outside/secret.txt", "not an asset");
  const struct {
    std::string name;
    std::string found;  // "" : not found
    bool logged;        // refused as leaving the folders
  } cases[] = {
      {"x/../both.txt", dir_ / "a/both.txt", false},
      {"game/json/../../only_b.txt", dir_ / "b/only_b.txt", false},
      {dir_ / "a/../b/only_b.txt", dir_ / "b/only_b.txt", false},
      {"../outside/secret.txt", "", true},
      {"game/../../../outside/secret.txt", "", true},
      {dir_ / "outside/secret.txt", "", true},
      {dir_ / "a/../outside/secret.txt", "", true},
      {"/etc/passwd", "", true},
  };
  for (const auto& c : cases) {
    LogCapture log;
    EXPECT_EQ(files_.fullPathForFilename(c.name), c.found) << c.name;
    EXPECT_EQ(log.count({c.name, "leaves the asset folders"}), c.logged ? 1u : 0u) << c.name;
  }
  std::string out;
  EXPECT_FALSE(files_.readFile("../outside/secret.txt", &out));
  EXPECT_EQ(out, "");

  // The writable folder is the game's own: absolute names inside it are read.
  putFile(dir_ / "data/photo.txt", "mine");
  files_.setWritablePath(dir_ / "data");
  EXPECT_EQ(files_.getStringFromFile(dir_ / "data/photo.txt"), "mine");
}

TEST_F(FileUtilsTest, FilesLargerThanTheLimitOfTheirKindAreRefusedUnread) {
  using Kind = FileUtils::FileKind;
  const std::string path = dir_ / "a/huge.json";
  // Sparse: as large as it claims, without using the disk.
  putFile(path, "");
  const size_t layoutLimit = FileUtils::sizeLimit(Kind::Layout);
  ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(layoutLimit) + 1), 0);
  for (Kind kind : {Kind::Picture, Kind::Layout, Kind::Skeleton, Kind::Sound, Kind::Other})
    EXPECT_GE(FileUtils::sizeLimit(kind), size_t{16} << 20) << "too small for real assets";

  LogCapture log;
  std::string out = "old";
  EXPECT_FALSE(files_.readFile("huge.json", &out, Kind::Layout));
  EXPECT_EQ(out, "");
  EXPECT_EQ(
      log.count({path, std::to_string(layoutLimit + 1), std::to_string(layoutLimit), "layouts"}),
      1u);
  // A kind with a larger limit takes the same file.
  EXPECT_TRUE(files_.readFile("huge.json", &out, Kind::Picture));
  EXPECT_EQ(out.size(), layoutLimit + 1);

  // Gigabytes cost nothing to refuse: the size is checked before a byte is read.
  ASSERT_EQ(truncate(path.c_str(), off_t{4} << 30), 0);
  EXPECT_FALSE(files_.readFile("huge.json", &out, Kind::Picture));
  EXPECT_EQ(log.count({path, std::to_string(uint64_t{4} << 30), "pictures"}), 1u);
}

TEST_F(FileUtilsTest, CachedLookupsLastUntilPurgedOrFilesChangeThroughHere) {
  EXPECT_EQ(files_.fullPathForFilename("only_b.txt"), dir_ / "b/only_b.txt");
  // A file appearing behind the cache's back is not seen until the cache is purged.
  putFile(dir_ / "a/only_b.txt", "now in a");
  EXPECT_EQ(files_.fullPathForFilename("only_b.txt"), dir_ / "b/only_b.txt");
  files_.purgeCachedEntries();
  EXPECT_EQ(files_.fullPathForFilename("only_b.txt"), dir_ / "a/only_b.txt");
  // Removing through the file utilities forgets the cached answer at once.
  EXPECT_TRUE(files_.removeFile(dir_ / "a/only_b.txt"));
  EXPECT_EQ(files_.fullPathForFilename("only_b.txt"), dir_ / "b/only_b.txt");
}

TEST_F(FileUtilsTest, ReadsWholeFilesAndLogsFailures) {
  putFile(dir_ / "a/empty.txt", "");
  putFile(dir_ / "a/binary.bin", std::string("\0\x01\xff\0", 4));
  LogCapture log;

  std::string out = "stale";
  EXPECT_TRUE(files_.readFile("both.txt", &out));
  EXPECT_EQ(out, "from a");
  EXPECT_TRUE(files_.readFile("empty.txt", &out));
  EXPECT_EQ(out, "");
  EXPECT_EQ(files_.getDataFromFile("binary.bin"), (std::vector<uint8_t>{0, 1, 255, 0}));
  EXPECT_EQ(files_.getStringFromFile(dir_ / "b/only_b.txt"), "b");
  EXPECT_TRUE(log.lines().empty());

  out = "stale";
  EXPECT_FALSE(files_.readFile("game/missing.json", &out));
  EXPECT_EQ(out, "");
  EXPECT_EQ(files_.getStringFromFile("gone.txt"), "");
  EXPECT_TRUE(files_.getDataFromFile("gone.bin").empty());
  EXPECT_FALSE(files_.readFile("both.txt", nullptr));
  ASSERT_EQ(log.lines().size(), 4u);
  EXPECT_EQ(log.count({"game/missing.json", "not found"}), 1u);
  EXPECT_EQ(log.count({"gone.txt", "not found"}), 1u);
  EXPECT_EQ(log.count({"gone.bin", "not found"}), 1u);
}

TEST_F(FileUtilsTest, UnreadableFileLogsTheReason) {
  putFile(dir_ / "a/secret.txt", "x");
  ASSERT_EQ(chmod((dir_ / "a/secret.txt").c_str(), 0), 0);
  ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);  // reachable by the unprivileged user
  bool skipped = false;
  std::string problem = runAsUnprivileged(
      [&]() -> std::string {
        LogCapture log;
        std::string out;
        if (files_.readFile("secret.txt", &out)) return "read a file without permission";
        if (log.count({dir_ / "a/secret.txt", "Permission denied"}) != 1) return "no log line";
        return "";
      },
      &skipped);
  if (skipped) GTEST_SKIP() << "cannot run as a user that file modes apply to";
  EXPECT_EQ(problem, "");
}

TEST_F(FileUtilsTest, AtomicWritesReplaceTheWholeFileAndLeaveNothingBehind) {
  // Inside a search path, so that the reads find it.
  std::string target = dir_ / "a/save/photo.dat";
  ASSERT_TRUE(files_.createDirectory(dir_ / "a/save"));
  EXPECT_TRUE(files_.writeStringToFile("first version, longer", target));
  EXPECT_EQ(files_.getStringFromFile(target), "first version, longer");
  EXPECT_TRUE(files_.writeDataToFile({'n', 0, 'w'}, target));
  EXPECT_EQ(files_.getDataFromFile(target), (std::vector<uint8_t>{'n', 0, 'w'}));
  EXPECT_TRUE(files_.writeStringToFile("", target));
  EXPECT_EQ(files_.getStringFromFile(target), "");
  EXPECT_EQ(files_.listFiles(dir_ / "a/save"), std::vector<std::string>{"photo.dat"});
  struct stat info {};
  ASSERT_EQ(stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);

  // A missing folder fails with a log line and creates nothing.
  LogCapture log;
  EXPECT_FALSE(files_.writeStringToFile("x", dir_ / "nowhere/file.txt"));
  EXPECT_FALSE(files_.writeStringToFile("x", dir_ / "a/save/"));
  EXPECT_EQ(log.count({dir_ / "nowhere/file.txt"}), 1u);
  EXPECT_EQ(log.lines().size(), 2u);
  EXPECT_FALSE(files_.isDirectoryExist(dir_ / "nowhere"));
}

TEST_F(FileUtilsTest, FoldersCreateRecursivelyListSortedAndRename) {
  EXPECT_TRUE(files_.createDirectory(dir_ / "w/x/y/"));
  EXPECT_TRUE(files_.isDirectoryExist(dir_ / "w/x/y"));
  EXPECT_TRUE(files_.createDirectory(dir_ / "w/x"));  // already there
  struct stat info {};
  ASSERT_EQ(stat((dir_ / "w/x").c_str(), &info), 0);
  mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(info.st_mode & 0777, 0755u & ~mask);

  LogCapture log;
  EXPECT_FALSE(files_.createDirectory(dir_ / "b/only_b.txt/sub"));
  EXPECT_FALSE(files_.createDirectory(dir_ / "b/only_b.txt"));
  EXPECT_EQ(log.count({"only_b.txt"}), 2u);

  putFile(dir_ / "w/b.png", "");
  putFile(dir_ / "w/a.png", "");
  putFile(dir_ / "w/.hidden", "");
  EXPECT_EQ(files_.listFiles(dir_ / "w"),
            (std::vector<std::string>{".hidden", "a.png", "b.png", "x"}));
  EXPECT_TRUE(files_.listFiles(dir_ / "none").empty());

  EXPECT_TRUE(files_.renameFile(dir_ / "w/a.png", dir_ / "w/b.png"));
  EXPECT_EQ(files_.listFiles(dir_ / "w"), (std::vector<std::string>{".hidden", "b.png", "x"}));
  EXPECT_FALSE(files_.renameFile(dir_ / "w/a.png", dir_ / "w/c.png"));
  EXPECT_FALSE(files_.removeFile(dir_ / "w/a.png"));
}

TEST(FileUtilsWritablePath, DefaultFollowsXdgDataHomeAndIsCreated) {
  TempFolder dir;
  {
    ScopedEnv xdg("XDG_DATA_HOME", (dir / "data").c_str());
    FileUtils files;
    EXPECT_EQ(files.getWritablePath(), dir / "data/whelpwise/");
    EXPECT_TRUE(files.isDirectoryExist(dir / "data/whelpwise"));
  }
  {
    // A relative XDG_DATA_HOME is ignored in favour of the home folder.
    ScopedEnv xdg("XDG_DATA_HOME", "relative");
    ScopedEnv home("HOME", (dir / "home").c_str());
    FileUtils files;
    EXPECT_EQ(files.getWritablePath(), dir / "home/.local/share/whelpwise/");
    EXPECT_TRUE(files.isDirectoryExist(dir / "home/.local/share/whelpwise"));

    files.setWritablePath(dir / "custom/saves");
    EXPECT_EQ(files.getWritablePath(), dir / "custom/saves/");
    EXPECT_TRUE(files.isDirectoryExist(dir / "custom/saves"));
    files.setWritablePath("");
    EXPECT_EQ(files.getWritablePath(), dir / "home/.local/share/whelpwise/");
  }
}

TEST(FileUtilsShared, ResetForgetsPathsAndCache) {
  TempFolder dir;
  putFile(dir / "f.txt", "x");
  FileUtils::shared().setSearchPaths({dir.path()});
  FileUtils::shared().setAssetRoot(dir.path());
  EXPECT_TRUE(FileUtils::shared().isFileExist("f.txt"));
  FileUtils::resetShared();
  EXPECT_TRUE(FileUtils::shared().getSearchPaths().empty());
  EXPECT_EQ(FileUtils::shared().getAssetRoot(), "");
  EXPECT_FALSE(FileUtils::shared().isFileExist("f.txt"));
}

// Workers resolve and read while the game thread keeps reordering the search paths: every
// answer must be one of the files that the order of the moment can give, never a mix or a
// failure (run under ThreadSanitizer as well).
TEST_F(FileUtilsTest, LookupsFromWorkersWhileSearchPathsChange) {
  constexpr int kWorkers = 4;
  std::atomic<bool> stop{false};
  std::atomic<int> bad{0};
  std::atomic<int> reads{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < kWorkers; ++w) {
    workers.emplace_back([&] {
      while (!stop.load()) {
        std::string path = files_.fullPathForFilename("both.txt");
        if (path != dir_ / "a/both.txt" && path != dir_ / "b/both.txt" &&
            path != dir_ / "root/both.txt") {
          ++bad;
        }
        std::string content;
        if (!files_.readFile("both.txt", &content) ||
            (content != "from a" && content != "from b" && content != "from root")) {
          ++bad;
        }
        if (!files_.isFileExist("only_root.json") &&
            files_.isFileExist("game/json/only_root.json")) {
          ++reads;
        }
      }
    });
  }
  // At least 300 changes, and on a loaded machine as many more as it takes for the workers to
  // have looked files up meanwhile.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (int round = 0;
       round < 300 || (reads.load() < 100 && std::chrono::steady_clock::now() < deadline);
       ++round) {
    switch (round % 4) {
      case 0:
        files_.setSearchPaths({dir_ / "b", dir_ / "a"});
        break;
      case 1:
        files_.addSearchPath(dir_ / "a", true);
        break;
      case 2:
        files_.setSearchPaths({});
        break;
      default:
        files_.setAssetRoot(dir_ / "root");
        files_.purgeCachedEntries();
        break;
    }
    std::this_thread::yield();
  }
  files_.setSearchPaths({dir_ / "b", dir_ / "a"});
  stop = true;
  for (std::thread& worker : workers)
    worker.join();
  EXPECT_EQ(bad.load(), 0);
  EXPECT_GT(reads.load(), 0);
  // No stale answer survives the last change.
  EXPECT_EQ(files_.fullPathForFilename("both.txt"), dir_ / "b/both.txt");
}

}  // namespace
}  // namespace engine
