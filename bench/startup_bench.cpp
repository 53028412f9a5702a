// Start-up: from process start to the first frame of what the application shows first,
// headless with the real EGL view. The player binary runs as a child process with
// `--headless --frames 1 --report-startup`; the time is taken from just before the process is
// spawned until it prints its first-frame line.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/figures.h"

extern char** environ;

namespace {

struct ChildRun {
  bool ok = false;
  std::string error;
  /// From spawning to the first-frame line, seconds.
  double toFirstFrame = 0.0;
  /// What the child measured from its main() to its first frame, milliseconds.
  double mainToFirstFrame = 0.0;
};

ChildRun runPlayerOnce(const std::string& dataDir) {
  ChildRun run;
  int out[2];
  if (pipe(out) != 0) {
    run.error = "no pipe";
    return run;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> args = {WHELPWISE_PLAYER_PATH, "--headless", "--frames", "1",
                                   "--report-startup",    "--data-dir", dataDir};
  std::vector<char*> argv;
  for (std::string& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);

  auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    run.error = "cannot start " + args[0];
    return run;
  }
  std::string text;
  char buffer[4096];
  const std::string marker = "first frame after ";
  bool seen = false;
  while (true) {
    ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
    if (!seen && text.find(marker) != std::string::npos &&
        text.find('\n', text.find(marker)) != std::string::npos) {
      seen = true;
      run.toFirstFrame =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
  }
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!seen || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    run.error = "the player did not report its first frame: " + text;
    return run;
  }
  run.mainToFirstFrame = std::strtod(text.c_str() + text.find(marker) + marker.size(), nullptr);
  run.ok = true;
  return run;
}

void BM_StartupToFirstFrame(benchmark::State& state) {
  char dir[] = "/tmp/whelpwise-startup-XXXXXX";
  if (mkdtemp(dir) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  // The first run creates the store; what is measured is a start with one in place.
  (void)runPlayerOnce(dir);
  double mainTotal = 0.0;
  int runs = 0;
  for (auto _ : state) {
    ChildRun run = runPlayerOnce(dir);
    if (!run.ok) {
      state.SkipWithError(run.error.c_str());
      break;
    }
    state.SetIterationTime(run.toFirstFrame);
    mainTotal += run.mainToFirstFrame;
    ++runs;
  }
  if (runs > 0)
    whelpwise::bench::reportFigure("startup_main_to_first_frame", mainTotal / runs, "ms");
  std::string cleanup = std::string("rm -rf '") + dir + "'";
  (void)std::system(cleanup.c_str());
}
BENCHMARK(BM_StartupToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
const bool kDescribed =
    whelpwise::bench::describeFigure("BM_StartupToFirstFrame", "startup_to_first_frame", "ms");

}  // namespace
