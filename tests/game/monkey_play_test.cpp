// Random play across the whole game, headless and in-process on the virtual clock: the monkey
// taps, drags and pinches what shows, presses back and leaves the game now and then, for a few
// minutes of game time (WHELPWISE_MONKEY_SECONDS, default 180), with every level Bruce could
// reach open. The run ends normally, logs no error but the expected ones, and walks into a level
// and out again; the sanitizer builds add that nothing leaks or is touched after it went.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "engine/platform/language.h"
#include "engine/render/headless_gl_view.h"
#include "host/desktop/player.h"
#include "tests/harness/captured_log.h"
#include "tests/harness/temp_folder.h"

namespace {

namespace fs = std::filesystem;

/// Errors that random play brings about by design: a level of the level choice that is not
/// built yet is refused and the hub stays.
const char* const kExpectedErrors[] = {"no scene is registered under"};

bool isExpected(const std::string& line) {
  for (const char* text : kExpectedErrors)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

double monkeySeconds() {
  const char* text = std::getenv("WHELPWISE_MONKEY_SECONDS");
  const double seconds = text != nullptr ? std::atof(text) : 0.0;
  return seconds >= 1.0 ? seconds : 180.0;
}

TEST(MonkeyPlay, MinutesOfRandomPlayThroughTheGameEndWellAndLogNoUnexpectedError) {
  if (!engine::HeadlessGLView::isAvailable())
    GTEST_SKIP() << engine::HeadlessGLView::unavailableReason();
  const fs::path dir = whelpwise_testing::processTempFolder("monkey_play");
  fs::remove_all(dir);
  PlayerOptions options;
  options.headless = true;
  options.dataDir = (dir / "data").string();
  options.width = 320;
  options.height = 180;
  options.seed = 13;
  options.language = engine::LanguageType::English;
  options.monkeySeconds = monkeySeconds();
  options.storeValues = {{"Bruce", "1,1,1,1,1,1,1,1,1"}, {"medalCount", "20"}};
  // It starts in a care level, so that every run leaves one (a restless monkey heads for the hub
  // after a while); finding the way into others from the hub is left to chance.
  options.startScene = "LookAfter";
  options.startDog = "Bruce";

  auto log = std::make_unique<whelpwise_testing::CapturedLog>();
  ::testing::internal::CaptureStdout();
  const int code = runPlayer(options);
  const std::string out = ::testing::internal::GetCapturedStdout();
  const auto errors = log->errors();
  log.reset();
  // The memory figures and what was played, for the log of the test.
  for (size_t at = out.find("whelpwise: monkey: "); at != std::string::npos;
       at = out.find("whelpwise: monkey: ", at + 1))
    std::printf("%s\n", out.substr(at, out.find('\n', at) - at).c_str());
  EXPECT_EQ(code, 0);
  for (const std::string& line : errors)
    if (!isExpected(line)) ADD_FAILURE() << "logged an error: " << line;

  // It walked into a care level and back to the hub.
  const size_t at = out.find("scenes in turn: ");
  ASSERT_NE(at, std::string::npos) << out;
  std::istringstream trail(out.substr(at + 16, out.find('\n', at) - at - 16));
  bool inLevel = false;
  int levelsLeft = 0;
  for (std::string scene; trail >> scene;) {
    if (scene == "Mainscene" && inLevel) ++levelsLeft;
    inLevel = scene != "P010" && scene != "Mainscene";
  }
  EXPECT_GT(levelsLeft, 0) << "no care level entered and left: " << out.substr(at);
  fs::remove_all(dir);
}

}  // namespace
