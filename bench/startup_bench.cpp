// Start-up: from process start to the first frame of what the application shows first, and to
// the first screenshot written, headless with the real EGL view. The player binary runs as a
// child process with `--headless --report-startup` (with `--frames 1`, or with a script that
// takes a screenshot of the first frame); the time is taken from just before the process is
// spawned until it prints its first-frame (or screenshot) line.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/child_process.h"
#include "bench/figures.h"

namespace {

whelpwise::bench::ChildRun runPlayerOnce(const std::string& dataDir,
                                         const std::vector<std::string>& extraArgs,
                                         const std::string& marker) {
  std::vector<std::string> args = {WHELPWISE_PLAYER_PATH, "--headless", "--report-startup",
                                   "--data-dir", dataDir};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  return whelpwise::bench::runChildUntilMarker(args, marker);
}

/// Times the player's runs to `marker` for the state's iterations, after one untimed run that
/// creates the store (what is measured is a start with one in place). Returns the mean of the
/// numbers the runs printed after the marker (0 when none ran).
double timePlayerRuns(benchmark::State& state, const std::string& dataDir,
                      const std::vector<std::string>& args, const std::string& marker) {
  (void)runPlayerOnce(dataDir, args, marker);
  double reportedTotal = 0.0;
  int runs = 0;
  for (auto _ : state) {
    whelpwise::bench::ChildRun run = runPlayerOnce(dataDir, args, marker);
    if (!run.ok) {
      state.SkipWithError(run.error.c_str());
      break;
    }
    state.SetIterationTime(run.toMarker);
    reportedTotal += run.reported;
    ++runs;
  }
  return runs > 0 ? reportedTotal / runs : 0.0;
}

void BM_StartupToFirstFrame(benchmark::State& state) {
  const whelpwise::bench::ScratchFolder folder("whelpwise-startup");
  if (folder.path().empty()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  // The child prints what it measured from its main() to its first frame after the marker.
  const double mainToFirstFrame =
      timePlayerRuns(state, folder.path(), {"--frames", "1"}, "first frame after ");
  if (mainToFirstFrame > 0.0)
    whelpwise::bench::reportFigure("startup_main_to_first_frame", mainToFirstFrame, "ms");
}
BENCHMARK(BM_StartupToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
const bool kDescribed =
    whelpwise::bench::describeFigure("BM_StartupToFirstFrame", "startup_to_first_frame", "ms");

void BM_StartupToFirstScreenshot(benchmark::State& state) {
  const whelpwise::bench::ScratchFolder folder("whelpwise-screenshot");
  if (folder.path().empty()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string script = folder.path() + "/first.script";
  if (FILE* f = std::fopen(script.c_str(), "w")) {
    std::fputs("screenshot first.png\n", f);
    std::fclose(f);
  }
  (void)timePlayerRuns(state, folder.path(),
                       {"--script", script, "--screenshot-dir", folder.path() + "/shots"},
                       "whelpwise: screenshot ");
}
BENCHMARK(BM_StartupToFirstScreenshot)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
const bool kDescribedScreenshot = whelpwise::bench::describeFigure(
    "BM_StartupToFirstScreenshot", "startup_to_first_screenshot", "ms (target <= 80)");

}  // namespace
