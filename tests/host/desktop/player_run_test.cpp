// The whole player run in-process, headless, with the stand-in application: a script's taps
// reach the game, screenshots are whole frames top row first, the store lives in the data
// folder and --set writes it first, and bad scripts or folders end the run with exit code 2.
#include "host/desktop/player.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/base/ref_ptr.h"
#include "engine/platform/sqlite_key_value_store.h"
#include "engine/render/headless_gl_view.h"
#include "engine/render/image.h"
#include "tests/harness/image_file.h"
#include "tests/harness/temp_folder.h"
#include "tests/host/desktop/stand_in_application.h"

namespace {

namespace fs = std::filesystem;

// The fixture gives a test its own folder, named after the test, and options for a small headless
// run. A test changes the options it is about, calls runPlayer and then inspects what was left in
// the folder.
class PlayerRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = whelpwise_testing::processTempFolder(std::string("player_run_") + info->name());
    // A folder left by an interrupted run would bring its old store along, and the tests that
    // expect a tap count of exactly 1 would then count on from the old value.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    options_.headless = true;
    // Only dir_ exists at this point. The data folder below it is not created here, so a run has
    // to cope with a data folder that is not there yet.
    options_.dataDir = (dir_ / "data").string();
    options_.width = 320;
    options_.height = 200;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The name is the same on each call, so a second script replaces the first, and error messages
  // can be matched by "script.txt". The temporary stream closes at the end of its statement, which
  // puts the text on disk before the path is returned.
  std::string writeScript(const std::string& text) {
    fs::path path = dir_ / "script.txt";
    std::ofstream(path) << text;
    return path.string();
  }

  // Channels may differ by up to 2, so 90 matches 88 to 92 but not 93. Alpha is not compared.
  static bool near(engine::Color4B a, engine::Color4B b) {
    auto close = [](int x, int y) { return std::abs(x - y) <= 2; };
    return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b);
  }

  fs::path dir_;
  PlayerOptions options_;
};

TEST_F(PlayerRunTest, ScriptTapsWaitsAndWritesAWholeFrameTopRowFirst) {
  if (!engine::HeadlessGLView::isAvailable())
    GTEST_SKIP() << engine::HeadlessGLView::unavailableReason();
  // The waits leave frames on both sides of the tap: 0.2 s is 12 frames before it and 0.6 s is 36
  // frames after it, so the tap is over when the screenshot is taken.
  options_.scriptPath = writeScript("wait 0.2\ntap 681 384\nwait 0.6\nscreenshot shot\n");
  options_.screenshotDir = (dir_ / "shots").string();
  options_.seed = 7;
  ASSERT_EQ(runPlayer(options_), 0);
  // The seed is read through a static function, so it can still be asked for once runPlayer has
  // returned.
  EXPECT_EQ(StandInApplication::seed(), 7u) << "the seed reaches the application";

  const fs::path shot = dir_ / "shots" / "shot.png";
  ASSERT_TRUE(fs::exists(shot));
  engine::RefPtr<engine::Image> image = engine::Image::create();
  ASSERT_TRUE(engine::testing::readImageFile(image.get(), shot.string()));
  EXPECT_EQ(image->getWidth(), 320);
  EXPECT_EQ(image->getHeight(), 200);
  // The sky is at the top of the picture, the meadow at its bottom.
  const engine::Color4B sky{StandInApplication::kSkyRed, StandInApplication::kSkyGreen,
                            StandInApplication::kSkyBlue, 255};
  // Row 2 lies near the top and row 197 is the third from the bottom of 200. A picture stored
  // bottom row first would swap the two colours and fail both checks.
  EXPECT_TRUE(near(image->getPixel(2, 2), sky));
  EXPECT_TRUE(near(image->getPixel(2, 197), engine::Color4B{90, 170, 80, 255}));

  // The tap reached the game, which counted it in the store in the data folder.
  const fs::path storePath = dir_ / "data" / "UserData.sqlite";
  ASSERT_TRUE(fs::exists(storePath));
  auto store = engine::SqliteKeyValueStore::open(storePath.string());
  ASSERT_TRUE(store);
  // The folder started empty, so a count of 1 means the single tap arrived exactly once.
  EXPECT_EQ(store->getIntegerForKey(StandInApplication::kTapCountKey), 1);
}

TEST_F(PlayerRunTest, TheTourNeedsTheGamesScenes) {
  // The stand-in has no scene table: the tour is skipped (the game's own is in
  // player_game_run_test), and a script that names scenes is refused.
  ::testing::internal::CaptureStdout();
  // With neither a script nor a number of frames set, the run turns to its built-in tour. Having
  // to skip it is not an error, hence 0.
  EXPECT_EQ(runPlayer(options_), 0);
  std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("no scene table to name scenes from; the built-in tour is skipped"),
            std::string::npos)
      << out;
  options_.scriptPath = writeScript("wait 0.1\nwait-for scene Mainscene\n");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(runPlayer(options_), 2);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find(
                "script.txt: line 2: the application has no scene table"),
            std::string::npos);
  // The script from the step above has to go, or its own refusal could be reported in place of the
  // one for the start scene.
  options_.scriptPath.clear();
  options_.startScene = "13";
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(runPlayer(options_), 2);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("--scene 13: the application has no"),
            std::string::npos);
}

TEST_F(PlayerRunTest, SetWritesTheStoreBeforeTheLaunchAndQuietKeepsStdoutEmpty) {
  // The tap count starts at 41 and the script taps once, so 42 at the end shows that the value was
  // stored before the game read it. A value written after the launch would not give that sum.
  options_.storeValues = {{StandInApplication::kTapCountKey, "41"}, {"medalCount", "7"}};
  options_.scriptPath = writeScript("tap 681 384\nwait 0.1\nexpect store medalCount 7\n");
  options_.quiet = true;
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(runPlayer(options_), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  auto store = engine::SqliteKeyValueStore::open((dir_ / "data" / "UserData.sqlite").string());
  ASSERT_TRUE(store);
  EXPECT_EQ(store->getIntegerForKey(StandInApplication::kTapCountKey), 42)
      << "the game counted on from the value set";
}

TEST_F(PlayerRunTest, AContactSheetTilesTheRunsScreenshotsAndARunWithoutOneFails) {
  if (!engine::HeadlessGLView::isAvailable())
    GTEST_SKIP() << engine::HeadlessGLView::unavailableReason();
  // Two screenshots are the least that shows tiles being placed next to each other.
  options_.scriptPath = writeScript("screenshot one\nwait 0.1\nscreenshot two\n");
  options_.screenshotDir = (dir_ / "shots").string();
  options_.contactSheetPath = (dir_ / "sheet.png").string();
  ::testing::internal::CaptureStdout();
  ASSERT_EQ(runPlayer(options_), 0);
  EXPECT_NE(::testing::internal::GetCapturedStdout().find("2 screenshots"), std::string::npos);
  engine::RefPtr<engine::Image> sheet = engine::Image::create();
  ASSERT_TRUE(engine::testing::readImageFile(sheet.get(), options_.contactSheetPath));
  // Two tiles side by side, each 320 pixels wide with 6 between and around them, the stand-in's
  // sky in the top of each.
  EXPECT_EQ(sheet->getWidth(), 6 + 2 * (320 + 6));
  const engine::Color4B sky{StandInApplication::kSkyRed, StandInApplication::kSkyGreen,
                            StandInApplication::kSkyBlue, 255};
  // The first tile begins at x = 6, so its middle is at 166. The second begins one tile and one
  // gap later, at 332, with its middle at 492. Row 10 is 4 rows below the top margin.
  EXPECT_TRUE(near(sheet->getPixel(6 + 160, 10), sky));
  EXPECT_TRUE(near(sheet->getPixel(6 + 326 + 160, 10), sky));

  // The sheet of the first run must be gone, or the last check of this test would find that old
  // file.
  std::filesystem::remove(options_.contactSheetPath);
  options_.scriptPath = writeScript("wait 0.1\n");
  ::testing::internal::CaptureStderr();
  // The result is 1 and not 2 because this run did start and play its script; it failed only at
  // the end, having no screenshot to put on a sheet.
  EXPECT_EQ(runPlayer(options_), 1);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("the contact sheet could not be written"),
            std::string::npos);
  EXPECT_FALSE(fs::exists(options_.contactSheetPath));
}

TEST_F(PlayerRunTest, BackgroundAndForegroundAroundALongWait) {
  // Time passes in the background although no frame is drawn; the run goes on afterwards.
  options_.scriptPath = writeScript("background\nwait 31\nforeground\ntap 100 100\nwait 0.1\n");
  // These frames are added after the script has ended; they do not limit it.
  options_.frames = 2;
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(runPlayer(options_), 0);
  std::string out = ::testing::internal::GetCapturedStdout();
  // 1 first frame, 1860 waiting, 1 for the tap, 6 waiting, 2 more.
  EXPECT_NE(out.find("1870 frames, 31.17 s of game time"), std::string::npos) << out;
  auto store = engine::SqliteKeyValueStore::open((dir_ / "data" / "UserData.sqlite").string());
  ASSERT_TRUE(store);
  EXPECT_EQ(store->getIntegerForKey(StandInApplication::kTapCountKey), 1);
}

TEST_F(PlayerRunTest, FramesWithoutAScriptAndRunsThatCannotStart) {
  options_.frames = 3;
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(runPlayer(options_), 0);
  EXPECT_NE(::testing::internal::GetCapturedStdout().find("3 frames"), std::string::npos);

  struct Case {
    const char* what;
    PlayerOptions options;
    const char* message;
  };
  // Each case copies the options that have just run successfully and spoils one of them, so the
  // refusal can only come from that one.
  PlayerOptions missingScript = options_;
  missingScript.scriptPath = (dir_ / "nope.txt").string();
  PlayerOptions badScript = options_;
  badScript.scriptPath = writeScript("wait 1\ntap 1\n");
  PlayerOptions missingAssets = options_;
  missingAssets.assetsDir = (dir_ / "no-such-folder").string();
  PlayerOptions badDataDir = options_;
  // A plain file stands where a parent folder would be needed, so no data folder can be created
  // below it.
  std::ofstream(dir_ / "plain-file") << "x";
  badDataDir.dataDir = (dir_ / "plain-file" / "data").string();
  const Case cases[] = {
      {"missing script", missingScript, "the file cannot be read"},
      {"bad script", badScript, "script.txt: line 2: 'tap' takes X Y"},
      {"missing assets", missingAssets, "no-such-folder: no such folder"},
      {"data folder", badDataDir, "--data-dir"},
  };
  for (const Case& c : cases) {
    ::testing::internal::CaptureStderr();
    // The check does not end the test, so the remaining cases still run, and the label tells which
    // one failed.
    EXPECT_EQ(runPlayer(c.options), 2) << c.what;
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(c.message), std::string::npos) << c.what << ": " << err;
  }
}

TEST_F(PlayerRunTest, MainRefusesABadCommandLineWithExitCode2) {
  // The count passed to playerMain includes the program name, as it does for main.
  const char* bad[] = {"whelpwise", "--size", "big"};
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(playerMain(3, const_cast<char**>(bad)), 2);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("--size big"), std::string::npos);
  const char* help[] = {"whelpwise", "--help"};
  ::testing::internal::CaptureStdout();
  // Asking for help is a success: it returns 0 and the usage goes to stdout, while the complaint
  // above goes to stderr.
  EXPECT_EQ(playerMain(2, const_cast<char**>(help)), 0);
  EXPECT_NE(::testing::internal::GetCapturedStdout().find("usage: whelpwise"), std::string::npos);
}

}  // namespace
