// The threads of this process whose names begin with a prefix, read from /proc, for tests that
// check which of the engine's named threads are running.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

namespace whelpwise_testing {

/// How many threads of this process have a name beginning with `prefix`.
inline int threadsNamed(const std::string& prefix) {
  int count = 0;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    if (std::getline(comm, name) && name.rfind(prefix, 0) == 0) ++count;
  }
  return count;
}

}  // namespace whelpwise_testing
