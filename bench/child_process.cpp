// Spawning the child with its stdout on a pipe.
#include "bench/child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

// Starts a program with its stdout on a pipe, reads that pipe until it ends, and notes when a
// whole line holding the marker had first arrived. A run counts only if that line was seen and the
// child exited with 0. The scratch folder gives such children a place for their data and deletes
// it on destruction.
extern char** environ;

namespace whelpwise::bench {

ChildRun runChildUntilMarker(const std::vector<std::string>& args, const std::string& marker) {
  ChildRun run;
  int out[2];
  if (args.empty() || pipe(out) != 0) {
    run.error = "no pipe";
    return run;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> copies = args;
  std::vector<char*> argv;
  for (std::string& a : copies)
    argv.push_back(a.data());
  argv.push_back(nullptr);

  auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy of the write end has to go before reading: while it is open, read() never
  // reports the end of the pipe and the loop below would hang.
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    run.error = "cannot start " + args[0];
    return run;
  }
  std::string text;
  char buffer[4096];
  bool seen = false;
  while (true) {
    ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
    // The search covers everything read so far, since the marker or its line can be split between
    // two reads.
    if (!seen && text.find(marker) != std::string::npos &&
        text.find('\n', text.find(marker)) != std::string::npos) {
      seen = true;
      run.toMarker =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
  }
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!seen || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    run.error = args[0] + " did not print \"" + marker + "\": " + text;
    return run;
  }
  run.reported = std::strtod(text.c_str() + text.find(marker) + marker.size(), nullptr);
  run.ok = true;
  return run;
}

ScratchFolder::ScratchFolder(const std::string& prefix) {
  // mkdtemp overwrites the X's in place, so on success pattern holds the real folder name.
  std::string pattern = "/tmp/" + prefix + "-XXXXXX";
  if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

}  // namespace whelpwise::bench
