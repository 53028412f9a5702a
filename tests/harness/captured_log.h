// CapturedLog: the log lines ("tag: message") written while it is installed, from any thread
// (a player run's loaders log from their workers). It puts the earlier sink back when it goes.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "engine/base/log.h"

namespace whelpwise_testing {

class CapturedLog {
 public:
  CapturedLog() {
    previous_ = engine::setLogSink(
        [this](engine::LogLevel level, std::string_view tag, std::string_view message) {
          std::lock_guard<std::mutex> lock(mutex_);
          lines_.push_back(std::string(tag) + ": " + std::string(message));
          if (level == engine::LogLevel::Error) errors_.push_back(lines_.back());
        });
  }
  ~CapturedLog() { engine::setLogSink(std::move(previous_)); }
  CapturedLog(const CapturedLog&) = delete;
  CapturedLog& operator=(const CapturedLog&) = delete;

  /// Whether a line holds `text`.
  bool contains(const std::string& text) const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const std::string& line : lines_)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
  }
  /// The lines written at the error level.
  std::vector<std::string> errors() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return errors_;
  }

 private:
  engine::LogSink previous_;
  mutable std::mutex mutex_;  // guards lines_ and errors_
  std::vector<std::string> lines_;
  std::vector<std::string> errors_;
};

}  // namespace whelpwise_testing
