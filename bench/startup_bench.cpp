// Start-up: from process start to the first frame of what the application shows first,
// headless with the real EGL view. The player binary runs as a child process with
// `--headless --frames 1 --report-startup`; the time is taken from just before the process is
// spawned until it prints its first-frame line.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/child_process.h"
#include "bench/figures.h"

namespace {

whelpwise::bench::ChildRun runPlayerOnce(const std::string& dataDir) {
  return whelpwise::bench::runChildUntilMarker({WHELPWISE_PLAYER_PATH, "--headless", "--frames",
                                                "1", "--report-startup", "--data-dir", dataDir},
                                               "first frame after ");
}

void BM_StartupToFirstFrame(benchmark::State& state) {
  const whelpwise::bench::ScratchFolder folder("whelpwise-startup");
  const std::string& dir = folder.path();
  if (dir.empty()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  // The first run creates the store; what is measured is a start with one in place.
  (void)runPlayerOnce(dir);
  double mainTotal = 0.0;
  int runs = 0;
  for (auto _ : state) {
    whelpwise::bench::ChildRun run = runPlayerOnce(dir);
    if (!run.ok) {
      state.SkipWithError(run.error.c_str());
      break;
    }
    state.SetIterationTime(run.toMarker);
    mainTotal += run.reported;
    ++runs;
  }
  if (runs > 0)
    whelpwise::bench::reportFigure("startup_main_to_first_frame", mainTotal / runs, "ms");
}
BENCHMARK(BM_StartupToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
const bool kDescribed =
    whelpwise::bench::describeFigure("BM_StartupToFirstFrame", "startup_to_first_frame", "ms");

}  // namespace
