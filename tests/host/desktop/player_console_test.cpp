// The player's console: lines kept for the log checks, handed on to a sink installed before,
// or shown on stderr by level (debug only when verbose, only errors when quiet).
#include "host/desktop/player_console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::LogLevel;

// Logs one line at each of four levels, debug, info, warning and error, and both tests below build
// on it. Only the information passes a tag; the expected texts show the other three arriving under
// "ZRUtils" as well. Changing a line here means changing the expected texts, and adding or
// removing one changes the count of 4.
void logOneOfEach() {
  engine::logDebug("desktop host: %s", "hide banner (action 13): nothing to do on the desktop");
  engine::logMessage(LogLevel::Info, "ZRUtils", "%s", "an information");
  engine::logWarning("MainScene: %s", "the layout has no place for Bruce");
  engine::logError("Player: %s", "background jobs still running");
}

TEST(PlayerConsole, ShowsOnStderrWhatItsVerbosityAsksFor) {
  struct Case {
    PlayerConsole::Verbosity verbosity;
    const char* shown;
  };
  const Case cases[] = {
      {PlayerConsole::Verbosity::Verbose,
       "ZRUtils: desktop host: hide banner (action 13): nothing to do on the desktop\n"
       "ZRUtils: an information\n"
       "ZRUtils: warning: MainScene: the layout has no place for Bruce\n"
       "ZRUtils: error: Player: background jobs still running\n"},
      {PlayerConsole::Verbosity::Normal,
       "ZRUtils: an information\n"
       "ZRUtils: warning: MainScene: the layout has no place for Bruce\n"
       "ZRUtils: error: Player: background jobs still running\n"},
      {PlayerConsole::Verbosity::Quiet, "ZRUtils: error: Player: background jobs still running\n"},
  };
  // With a sink installed the console hands its lines on instead of printing, so the sink is
  // cleared first and kept to be put back at the end.
  engine::LogSink before = engine::setLogSink(nullptr);
  for (const Case& c : cases) {
    ::testing::internal::CaptureStderr();
    {
      // A new console for each case keeps the lines of one verbosity out of the next, and the
      // block destroys it before stderr is compared.
      PlayerConsole console(c.verbosity);
      logOneOfEach();
      // Every line is kept for the checks, whatever is shown.
      EXPECT_EQ(console.firstLineHolding("nothing to do"),
                "ZRUtils: desktop host: hide banner (action 13): nothing to do on the desktop");
      EXPECT_FALSE(console.firstLineHolding("crash").has_value());
      EXPECT_EQ(console.showsProgress(), c.verbosity != PlayerConsole::Verbosity::Quiet);
    }
    // The whole text is compared, so order, level words and line ends count too.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.shown);
  }
  engine::setLogSink(std::move(before));
}

TEST(PlayerConsole, HandsEveryLineToTheSinkThatWasThereAndPutsItBack) {
  std::vector<std::string> seen;
  engine::LogSink before =
      engine::setLogSink([&seen](LogLevel, std::string_view tag, std::string_view message) {
        // The views are copied into strings because they need not outlive the call.
        seen.push_back(std::string(tag) + ": " + std::string(message));
      });
  ::testing::internal::CaptureStderr();
  {
    PlayerConsole console(PlayerConsole::Verbosity::Quiet);
    logOneOfEach();
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "the test's sink shows them";
  EXPECT_EQ(seen.size(), 4u) << "debug lines too";
  // Logged once the console is gone: had its own sink stayed installed, the last entry would still
  // be the error line.
  engine::logDebug("after");
  EXPECT_EQ(seen.back(), "ZRUtils: after") << "the earlier sink is back";
  // The test's sink refers to the local `seen`, so it must be replaced before the test returns.
  engine::setLogSink(std::move(before));
}

}  // namespace
