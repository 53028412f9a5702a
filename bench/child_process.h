// A child process run until it prints a line holding a marker, for the start-up benchmarks:
// the time from spawning it to that line, and the number it printed right after the marker.
#pragma once

#include <string>
#include <vector>

namespace whelpwise::bench {

struct ChildRun {
  bool ok = false;
  std::string error;
  /// From spawning to the marker's line, seconds.
  double toMarker = 0.0;
  /// The number printed right after the marker.
  double reported = 0.0;
};

/// Runs `args` (the program first; stdout read, stderr dropped) to its end. Not ok when it
/// prints no line with `marker` or does not exit with 0.
ChildRun runChildUntilMarker(const std::vector<std::string>& args, const std::string& marker);

/// A new folder under /tmp for the children's data (their store), removed with everything in
/// it when this goes. Empty path() when none could be made.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& prefix);
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace whelpwise::bench
