// A headless test with a folder of its own for the pictures it writes and reads back: a search
// path while it runs, removed after. The folder is this process's alone, since test processes
// run side by side and one's TearDown must not delete another's pictures mid-load.
#pragma once

#include <filesystem>
#include <string>
#include <utility>

#include "engine/platform/file_utils.h"
#include "tests/harness/headless_test.h"
#include "tests/harness/temp_folder.h"

namespace engine::testing {

class PictureFolderTest : public HeadlessTest {
 protected:
  /// `name` names the folder (under the test temp folder, with the process id).
  explicit PictureFolderTest(std::string name) : name_(std::move(name)) {}

  void SetUp() override {
    HeadlessTest::SetUp();
    dir_ = whelpwise_testing::processTempFolder(name_).string() + "/";
    std::filesystem::create_directories(dir_);
    FileUtils::shared().addSearchPath(dir_);  // pictures are read back by their full paths
  }
  void TearDown() override {
    HeadlessTest::TearDown();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  /// The folder, ending in "/".
  std::string dir_;

 private:
  std::string name_;
};

}  // namespace engine::testing
