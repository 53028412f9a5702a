// A folder of its own under the test temp folder for one test of one process: suites of several
// build folders may run at the same time on one machine, and must not clear each other's files.
#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace whelpwise_testing {

/// TempDir()/NAME_PID (not created).
inline std::filesystem::path processTempFolder(const std::string& name) {
  return std::filesystem::path(::testing::TempDir()) /
         (name + "_" + std::to_string(static_cast<long>(::getpid())));
}

}  // namespace whelpwise_testing
