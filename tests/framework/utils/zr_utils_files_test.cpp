// File names, suffix rules, the writable folder, copies and folder listings.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/platform/file_utils.h"
#include "framework/utils/bridge_host.h"
#include "framework/utils/zr_utils.h"
#include "framework/utils/zr_utils_internal.h"
#include "tests/framework/utils/zr_utils_fixture.h"

namespace {

namespace fs = std::filesystem;

// Checks the file helpers of ZRUtils in two groups. The name tests pass plain strings in and
// compare the text that comes back, so they need no disk and no host. The folder tests run on a
// fixture that gives each test its own temporary root and points the shared FileUtils writable
// path into it. Listings take two routes: getFolderFiles asks the scripted host and filters its
// answer, while appendFolderFiles reads the disk itself.
TEST(ZRUtilsFileNames, NumberedNames) {
  EXPECT_EQ(ZRUtils::createFileName("a/", 7, 3), "a/007.png");
  EXPECT_EQ(ZRUtils::createFileName("a/", 7, 3, ".jpg"), "a/007.jpg");
  // The width is a minimum: 12 is wider than 1 and keeps both digits. An empty suffix replaces the
  // default ".png" with nothing.
  EXPECT_EQ(ZRUtils::createFileName("x", 12, 1, ""), "x12");
  EXPECT_EQ(ZRUtils::createFileNameSuffix("b", 1, 2, 2), "b01-02.png");
  // The arguments after the prefix are count, first number and width: three names from 9 on, where
  // 9 is padded to "09" and 10 and 11 already fill the width.
  EXPECT_EQ(ZRUtils::createFileList("f_", 3, 9, 2),
            (std::vector<std::string>{"f_09.png", "f_10.png", "f_11.png"}));
  EXPECT_TRUE(ZRUtils::createFileList("f_", 0, 1, 2).empty());
  EXPECT_TRUE(ZRUtils::createFileList("f_", -5, 1, 2).empty());
  // No fixed buffer: a long prefix is kept whole.
  std::string longPrefix(300, 'p');
  EXPECT_EQ(ZRUtils::createFileList(longPrefix, 1, 1, 1)[0], longPrefix + "1.png");
  auto list = ZRUtils::createFileList("g", 2, 0, 1);
  ZRUtils::deleteFileList(list);
  EXPECT_TRUE(list.empty());
}

// The mark and what follows it up to the "." make the suffix. Adding swaps the text after an
// existing mark ("_x" becomes "_hd") or, with no mark, inserts mark and extra before the ".";
// removing cuts the mark as well.
TEST(ZRUtilsFileNames, SuffixRules) {
  struct Case {
    const char* path;
    const char* mark;
    const char* extra;  // null: removeFileSuffix
    const char* expected;
  } cases[] = {
      {"ui/bg_x.png", "_", "hd", "ui/bg_hd.png"},
      {"ui/bg.png", "_", "hd", "ui/bg_hd.png"},
      {"ui/bg_hd.png", "_hd", nullptr, "ui/bg.png"},
      {"ui_a/bg.png", "_a", nullptr, "ui_a/bg.png"},  // a "/" follows the mark
      {"ui/bg", "_", "hd", "ui/bg"},                  // no ".": nothing inserted
      {"ui/bg_x", "_", nullptr, "ui/bg_x"},           // no ".": unchanged
      {"a.b/c_d", "_", nullptr, "a.b/c"},             // the "." lies before the mark: to the end
      {"btn_s.png", "_s", "", "btn_s.png"},
      {"btn.png", "|", nullptr, "btn.png"},
      {"btn.png", "_sel", "2", "btn_sel2.png"},
  };
  for (const auto& c : cases) {
    // Null rather than "" selects removal, because an empty extra is a valid addition: "btn_s.png"
    // with "_s" and "" stays as it is.
    std::string got = c.extra != nullptr ? ZRUtils::addFileSuffix(c.path, c.mark, c.extra)
                                         : ZRUtils::removeFileSuffix(c.path, c.mark);
    EXPECT_EQ(got, c.expected) << c.path << " " << c.mark;
  }
  EXPECT_EQ(ZRUtils::addFileSuffix("dog_1.png", "_", 3), "dog_3.png");
}

// The folder keeps its final "/", so folder plus name gives the path again. The number is -1 when
// the path has no "/" or the name has no "."; otherwise it is the leading digits of the name, or 0
// if there are none.
TEST(ZRUtilsFileNames, PathParts) {
  struct Case {
    const char* path;
    const char* folder;
    const char* name;
    int number;
  } cases[] = {
      {"game/json/P001.json", "game/json/", "P001.json", 0},  // atoi stops at the "P"
      {"dogs/007.png", "dogs/", "007.png", 7},
      {"3.png", "", "3.png", -1},  // no "/"
      {"f/12.png", "f/", "12.png", 12},
      {"f/12", "f/", "12", -1},      // no "."
      {"a.b/12", "a.b/", "12", -1},  // the only "." is in a folder name
      {"f/x.png", "f/", "x.png", 0},
      {"/", "/", "", -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ZRUtils::getFilePath(c.path), c.folder) << c.path;
    EXPECT_EQ(ZRUtils::getFileName(c.path), c.name) << c.path;
    EXPECT_EQ(ZRUtils::getFileNameNo(c.path), c.number) << c.path;
  }
}

// Fixture for tests that touch the disk. The writable path lives in a shared FileUtils object, so
// it is set for each test and cleared again afterwards.
class ZRUtilsFolders : public ZRUtilsTest {
 protected:
  void SetUp() override {
    ZRUtilsTest::SetUp();
    // Process id and test name together keep test programs that run side by side out of each
    // other's folders.
    root_ = fs::temp_directory_path() /
            ("zrutils_files_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that ended early may have left a folder with the same name; its files would change
    // listings and existence checks.
    fs::remove_all(root_);
    fs::create_directories(root_);
    engine::FileUtils::shared().setWritablePath(root_.string() + "/writable");
  }
  void TearDown() override {
    engine::FileUtils::shared().setWritablePath("");
    fs::remove_all(root_);
    ZRUtilsTest::TearDown();
  }
  // Returns the bytes of a file, NULs included. A file that can't be opened gives the same empty
  // string as an empty file, so existence needs a check of its own.
  static std::string readAll(const fs::path& p) {
    std::string out;
    if (FILE* f = std::fopen(p.c_str(), "rb")) {
      char buffer[256];
      size_t n = 0;
      while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        out.append(buffer, n);
      std::fclose(f);
    }
    return out;
  }
  // Creates the file or replaces its content. The parent folder must exist, since a stream that
  // fails to open reports nothing here.
  void touch(const fs::path& p, const std::string& content = "x") {
    std::ofstream(p, std::ios::binary) << content;
  }

  fs::path root_;
};

TEST_F(ZRUtilsFolders, WritableFolderCreatesOnlyPartsEndingWithASlash) {
  std::string base = engine::FileUtils::shared().getWritablePath();
  // "b" has no final "/", so it counts as a file name: it is neither created nor part of the
  // returned folder.
  EXPECT_EQ(ZRUtils::getWritableFolderPath("a/b"), base + "a/");
  EXPECT_TRUE(fs::is_directory(base + "a"));
  EXPECT_FALSE(fs::exists(base + "a/b"));
  EXPECT_EQ(ZRUtils::getCachesFolderPath("c/d/"), base + "c/d/");
  EXPECT_TRUE(fs::is_directory(base + "c/d"));
  EXPECT_EQ(ZRUtils::getWritableFolderPath(""), base);
  // The umask can only be read by setting it, hence the second call that puts the old value back.
  mode_t mask = ::umask(0);
  ::umask(mask);
  struct stat info {};
  ASSERT_EQ(::stat((base + "c/d").c_str(), &info), 0);
  // Deriving the expected mode from the mask lets the test pass under any umask: 022 gives 0755,
  // 077 gives 0700.
  EXPECT_EQ(info.st_mode & 0777, 0755 & ~mask);
}

TEST_F(ZRUtilsFolders, CopyAndDelete) {
  fs::path source = root_ / "src.bin";
  // The explicit length keeps the NUL and what follows it; without it the string would end after
  // "a". The NUL and the 0xff byte would expose a copy that handles the content as text.
  std::string bytes("a\0b\xff", 4);
  touch(source, bytes);
  fs::path target = root_ / "dst.bin";
  // Longer than the four source bytes, so a copy that didn't truncate would leave a visible tail.
  touch(target, "much longer old content");
  ASSERT_TRUE(ZRUtils::copyFile(source.string(), target.string()));
  EXPECT_EQ(readAll(target), bytes);  // truncated, byte for byte

  fs::path empty = root_ / "empty.bin";
  touch(empty, "");
  // Nothing to read counts as success, and the empty target is still created.
  EXPECT_TRUE(ZRUtils::copyFile(empty.string(), (root_ / "empty2.bin").string()));
  EXPECT_EQ(fs::file_size(root_ / "empty2.bin"), 0u);

  EXPECT_FALSE(ZRUtils::copyFile((root_ / "missing").string(), target.string()));
  EXPECT_TRUE(logContains("missing"));
  EXPECT_FALSE(ZRUtils::copyFile(source.string(), (root_ / "no/such/dir/x").string()));

  // Zero means deleted, as with std::remove; a second call on the same path finds nothing and
  // returns another value.
  EXPECT_EQ(ZRUtils::deleteFile(target.string()), 0);
  EXPECT_FALSE(fs::exists(target));
  EXPECT_NE(ZRUtils::deleteFile(target.string()), 0);
}

TEST_F(ZRUtilsFolders, HostListingDropsNamesThatLeaveTheFolder) {
  // The length 67 takes in the whole literal beyond its NUL. Names with a "/", the empty name and
  // the name holding a NUL are dropped, which leaves b, a and c in the host's order.
  host().answers[ZRActionListFolder] =
      std::string("b.png|a.png|../../etc/passwd.png|sub/x.png||c.png|cut\0.jpg.png|tail", 67);
  // The entry already present shows that results are appended, and that the sort modes below work
  // on the whole list.
  std::vector<std::string> list{"/album/z.png"};
  ZRUtils::getFolderFiles("/album", list, ".png", 0);
  EXPECT_EQ(host().lastText(), "/album|.png");
  EXPECT_EQ(list, (std::vector<std::string>{"/album/z.png", "/album/b.png", "/album/a.png",
                                            "/album/c.png"}));  // text after the last bar ignored
  EXPECT_TRUE(logContains("getFolderFiles /album"));

  std::vector<std::string> sorted{"/album/z.png"};
  ZRUtils::getFolderFiles("/album", sorted, ".png", 1);  // the whole list is sorted
  EXPECT_EQ(sorted, (std::vector<std::string>{"/album/a.png", "/album/b.png", "/album/c.png",
                                              "/album/z.png"}));
  std::vector<std::string> reversed{"/album/z.png"};
  // Mode 2 reverses the list as it stands and doesn't sort it downwards: z, b, a, c becomes c, a,
  // b, z.
  ZRUtils::getFolderFiles("/album", reversed, ".png", 2);
  EXPECT_EQ(reversed, (std::vector<std::string>{"/album/c.png", "/album/a.png", "/album/b.png",
                                                "/album/z.png"}));

  host().isReachable = false;
  std::vector<std::string> none;
  ZRUtils::getFolderFiles("/album", none, ".png", 1);
  EXPECT_TRUE(none.empty());
}

// Each file but "one.png" fails one rule: wrong suffix, leading dot, or a name shorter than the
// suffix. The folder "dir.png" has a matching name but isn't a file. The empty request list shows
// that the host was not asked.
TEST_F(ZRUtilsFolders, OwnStorageIsReadDirectly) {
  touch(root_ / "one.png");
  touch(root_ / "two.jpg");
  touch(root_ / ".hidden.png");
  touch(root_ / "g");  // shorter than the suffix
  fs::create_directories(root_ / "dir.png");
  std::vector<std::string> list;
  zr_utils_detail::appendFolderFiles(root_.string(), ".png", list);
  EXPECT_EQ(list, (std::vector<std::string>{root_.string() + "/one.png"}));
  EXPECT_TRUE(host().requests.empty());
}

}  // namespace
