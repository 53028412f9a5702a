// The player running the game's own application headless: a script waits past the splash,
// the first scene after it is on screen (the host was told the splash finished) and the
// screenshots show it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>

#include "engine/base/log.h"
#include "engine/base/ref_ptr.h"
#include "engine/render/headless_gl_view.h"
#include "engine/render/image.h"
#include "host/desktop/player.h"
#include "tests/harness/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Runs the game's application through runPlayer with a script that takes one screenshot at 0.5 s
// and another 4 s later. Two independent signs show that the splash gave way to a scene: a log
// line caught by a sink during the run, and the difference between the two pictures afterwards.
// All files go into a folder of this process, removed at the end.
TEST(PlayerGameRun, AScriptReachesTheFirstSceneAfterTheSplash) {
  if (!engine::HeadlessGLView::isAvailable())
    GTEST_SKIP() << engine::HeadlessGLView::unavailableReason();
  const fs::path dir = whelpwise_testing::processTempFolder("player_game_run");
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "script.txt") << "wait 0.5\nscreenshot splash\nwait 4\nscreenshot first\n";

  std::mutex mutex;
  std::vector<std::string> lines;
  // The views passed to the sink need not outlive the call, so they are copied into strings. The
  // lock allows calls from several threads.
  engine::setLogSink([&](engine::LogLevel, std::string_view tag, std::string_view message) {
    std::lock_guard<std::mutex> lock(mutex);
    lines.push_back(std::string(tag) + ": " + std::string(message));
  });
  PlayerOptions options;
  options.headless = true;
  options.scriptPath = (dir / "script.txt").string();
  options.dataDir = (dir / "data").string();
  options.screenshotDir = (dir / "shots").string();
  options.width = 480;
  options.height = 270;
  options.seed = 1;
  int code = runPlayer(options);
  // The sink refers to the local mutex and lines, so it must be removed before they go out of
  // scope, and before lines is read below without the lock.
  engine::setLogSink(nullptr);
  EXPECT_EQ(code, 0);

  bool splashFinished = false;
  for (const std::string& line : lines)
    splashFinished =
        splashFinished || line.find("splash finished (action 14)") != std::string::npos;
  EXPECT_TRUE(splashFinished) << "the first scene replaces the splash within 4.5 s";

  engine::RefPtr<engine::Image> splash = engine::Image::create();
  engine::RefPtr<engine::Image> first = engine::Image::create();
  // Loading is asserted because the comparison below reads pixels from both images.
  ASSERT_TRUE(splash->initWithImageFile((dir / "shots/splash.png").string()));
  ASSERT_TRUE(first->initWithImageFile((dir / "shots/first.png").string()));
  EXPECT_EQ(first->getWidth(), 480);
  EXPECT_EQ(first->getHeight(), 270);
  // The splash shows nothing; the scene after it does.
  int differing = 0;
  // Every tenth pixel both ways gives 27 rows of 48, or 1296 points, of which more than 100 must
  // differ.
  for (int y = 0; y < 270; y += 10) {
    for (int x = 0; x < 480; x += 10)
      differing += splash->getPixel(x, y) == first->getPixel(x, y) ? 0 : 1;
  }
  EXPECT_GT(differing, 100);
  EXPECT_TRUE(fs::exists(dir / "data" / "UserData.sqlite"));
  fs::remove_all(dir);
}

}  // namespace
