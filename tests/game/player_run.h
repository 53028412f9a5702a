// PlayerRun: one run of the desktop player, headless and in-process, on a data folder of its
// own: a script, its screenshots, and the log it wrote (kept beside them as NAME.log); and
// PlayerRunTest, the fixture of the tests that play such runs.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/ref_ptr.h"
#include "engine/platform/language.h"
#include "engine/render/headless_gl_view.h"
#include "engine/render/image.h"
#include "host/desktop/player.h"
#include "tests/harness/captured_log.h"
#include "tests/harness/image_file.h"
#include "tests/harness/process_reset.h"
#include "tests/harness/temp_folder.h"

namespace game_testing {

class PlayerRun {
 public:
  /// Screenshots go to `dir`/`name`, the store to `dir`/data, the log to `dir`/`name`.log.
  PlayerRun(const std::filesystem::path& dir, const std::string& name) : dir_(dir), name_(name) {
    options.width = 682;
    options.height = 384;
  }

  /// Options beyond the script and the folders (a start scene, store values, the frame size).
  PlayerOptions options;

  /// Runs `script` (seed 1, English); the player's exit code.
  int run(const std::string& script) {
    auto log = std::make_unique<whelpwise_testing::CapturedLog>();
    options.headless = true;
    options.scriptPath = script;
    options.dataDir = dataDir().string();
    options.screenshotDir = (dir_ / name_).string();
    options.seed = 1;
    options.language = engine::LanguageType::English;
    int code = runPlayer(options);
    lines_ = log->lines();
    errors_ = log->errors();
    log.reset();
    std::ofstream file(dir_ / (name_ + ".log"));
    for (const std::string& line : lines_)
      file << line << "\n";
    return code;
  }

  bool logged(const std::string& text) const {
    for (const std::string& line : lines_)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
  /// The lines the run wrote at the error level.
  const std::vector<std::string>& errors() const { return errors_; }

  engine::RefPtr<engine::Image> shot(const std::string& name) const {
    engine::RefPtr<engine::Image> image = engine::Image::create();
    const std::string path = (dir_ / name_ / (name + ".png")).string();
    EXPECT_TRUE(engine::testing::readImageFile(image.get(), path)) << name;
    return image;
  }

  std::filesystem::path dataDir() const { return dir_ / "data"; }

 private:
  std::filesystem::path dir_;
  std::string name_;
  std::vector<std::string> lines_;
  std::vector<std::string> errors_;
};

/// A test that plays the game in the player: skipped where EGL gives no context, the game's
/// process state fresh (the player's launch registers the scene table, as in a new process), and
/// a folder of its own for the runs, named `prefix` + the test's name, kept with its screenshots,
/// stores and logs when the test fails.
class PlayerRunTest : public ::testing::Test {
 protected:
  explicit PlayerRunTest(std::string prefix) : prefix_(std::move(prefix)) {}

  void SetUp() override {
    if (!engine::HeadlessGLView::isAvailable())
      GTEST_SKIP() << engine::HeadlessGLView::unavailableReason();
    whelpwise_testing::resetProcessState();
    dir_ = whelpwise_testing::processTempFolder(
        prefix_ + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    if (dir_.empty()) return;
    if (HasFailure()) {
      std::printf("%s: screenshots, stores and logs kept in %s\n", prefix_.c_str(), dir_.c_str());
    } else {
      std::filesystem::remove_all(dir_);
    }
  }

  std::string prefix_;
  std::filesystem::path dir_;
};

}  // namespace game_testing
