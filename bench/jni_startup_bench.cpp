// The phone library's start-up: a JVM loads libwhelpwise_jni with System.loadLibrary and the
// game draws its first frame on an off-screen surface (bench/java StartupProbe, a child
// process per run). The time of an iteration is what the child measures from just before
// System.loadLibrary to the first drawn frame; the JVM's own start comes before it and is
// reported apart, as the time from spawning the child to that frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/child_process.h"
#include "bench/figures.h"

namespace {

whelpwise::bench::ChildRun runProbeOnce(const std::string& dataDir) {
  return whelpwise::bench::runChildUntilMarker(
      {WHELPWISE_JAVA, "-Djava.library.path=" WHELPWISE_JNI_LIBRARY_DIR, "-cp",
       WHELPWISE_PROBE_CLASSPATH, "org.whelpwise.bench.StartupProbe", dataDir,
       WHELPWISE_ASSET_FOLDERS},
      "first drawn frame after ");
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

void BM_LoadLibraryToFirstFrame(benchmark::State& state) {
  const whelpwise::bench::ScratchFolder folder("whelpwise-jni-startup");
  const std::string& dir = folder.path();
  if (dir.empty()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  // The first run creates the store; what is measured is a start with one in place.
  (void)runProbeOnce(dir);
  std::vector<double> loadToFrame;
  std::vector<double> spawnToFrame;
  for (auto _ : state) {
    whelpwise::bench::ChildRun run = runProbeOnce(dir);
    if (!run.ok) {
      state.SkipWithError(run.error.c_str());
      break;
    }
    state.SetIterationTime(run.reported / 1000.0);
    loadToFrame.push_back(run.reported);
    spawnToFrame.push_back(run.toMarker * 1000.0);
  }
  if (!loadToFrame.empty()) {
    whelpwise::bench::reportFigure("load_library_to_first_frame_median", median(loadToFrame), "ms");
    whelpwise::bench::reportFigure("jvm_spawn_to_first_frame_median", median(spawnToFrame), "ms");
  }
}
BENCHMARK(BM_LoadLibraryToFirstFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(9);
// The mean of the runs; the medians follow as figures of their own.
const bool kDescribed = whelpwise::bench::describeFigure("BM_LoadLibraryToFirstFrame",
                                                         "load_library_to_first_frame", "ms");

}  // namespace
