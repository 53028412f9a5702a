// Test helpers for the platform tests: a temporary folder removed afterwards, a log sink
// that keeps the lines written while it is installed, and running a check as a user that
// file modes apply to.
#pragma once

#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/log.h"

namespace engine::testing {

/// A fresh folder under the system's temporary folder; `path()` ends without "/".
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "whelpwise-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  /// The folder joined with a relative name.
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

/// Collects log lines while alive; safe when lines come from several threads.
class LogCapture {
 public:
  LogCapture() {
    previous_ = setLogSink([this](LogLevel, std::string_view, std::string_view message) {
      std::lock_guard<std::mutex> lock(mutex_);
      lines_.emplace_back(message);
    });
  }
  ~LogCapture() { setLogSink(std::move(previous_)); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
  }
  /// Number of lines that contain every one of `parts`.
  size_t count(const std::vector<std::string>& parts) const {
    size_t n = 0;
    for (const std::string& line : lines()) {
      bool all = true;
      for (const std::string& part : parts)
        all = all && line.find(part) != std::string::npos;
      n += all ? 1 : 0;
    }
    return n;
  }
  void clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  LogSink previous_;
};

// The user the permission cases run as when the tests run as root; null when there is none.
inline const passwd* unprivilegedUser() {
  return geteuid() == 0 ? getpwnam("nobody") : nullptr;
}

// Runs `check` in a child process, as a user that file modes apply to: "nobody" when the tests
// run as root (`skipped` when there is no such user), the current user otherwise. For checks
// that change what the whole process may do (limits, privileges). Files the check touches must
// be reachable by that user. Returns "" or what went wrong.
inline std::string runInChildProcess(const std::function<std::string()>& check, bool* skipped) {
  *skipped = false;
  const passwd* nobody = unprivilegedUser();
  if (geteuid() == 0 && nobody == nullptr) {
    *skipped = true;
    return "";
  }
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return "no pipe";
  pid_t child = fork();
  if (child < 0) return "no fork";
  if (child == 0) {
    ::close(pipeFds[0]);
    std::string result;
    if (nobody != nullptr && (setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0)) {
      result = "\x01";  // could not drop privileges
    } else {
      result = check();
    }
    (void)!::write(pipeFds[1], result.data(), result.size());
    _exit(0);
  }
  ::close(pipeFds[1]);
  std::string result;
  char buffer[512];
  ssize_t n = 0;
  while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
    result.append(buffer, static_cast<size_t>(n));
  ::close(pipeFds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (result == "\x01") {
    *skipped = true;
    return "";
  }
  if (!WIFEXITED(status)) return "the check crashed";
  return result;
}

// The permission cases need a user that file modes apply to. Root reads and writes whatever
// the mode, so as root the case runs in a child process that has dropped to "nobody"
// (`skipped` when that is not possible); otherwise it runs here. Returns "" or what went wrong.
inline std::string runAsUnprivileged(const std::function<std::string()>& check, bool* skipped) {
  *skipped = false;
  if (geteuid() != 0) return check();
  return runInChildProcess(check, skipped);
}

}  // namespace engine::testing
