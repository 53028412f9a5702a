// PlayerConsole: the player's log while it runs. Every line the game and the engine log is
// kept for the scripts' log checks and handed on to the sink that was installed before (a
// test's), or printed to stderr by level: debug lines only with --verbose, only errors with
// --quiet; warnings and errors keep their tag and say what they are.
#pragma once

#include <deque>
#include <mutex>
#include <optional>
#include <string>

#include "engine/base/log.h"

class PlayerConsole {
 public:
  enum class Verbosity { Quiet, Normal, Verbose };
  /// The most lines kept for the log checks; older ones are dropped.
  static constexpr size_t kMaxKeptLines = 100000;

  /// Installs the console as the log sink.
  explicit PlayerConsole(Verbosity verbosity);
  /// Puts the previous sink back.
  ~PlayerConsole();
  PlayerConsole(const PlayerConsole&) = delete;
  PlayerConsole& operator=(const PlayerConsole&) = delete;

  /// Whether the player's own progress lines (stdout) are shown.
  bool showsProgress() const { return verbosity_ != Verbosity::Quiet; }
  /// The first kept line ("tag: message") holding `text`, or none. Game thread.
  std::optional<std::string> firstLineHolding(const std::string& text) const;

  /// How a line reads on stderr: "tag: message", "tag: warning: message".
  static std::string format(engine::LogLevel level, std::string_view tag, std::string_view message);

 private:
  // Called under the log's own lock, from any thread.
  void take(engine::LogLevel level, std::string_view tag, std::string_view message);

  Verbosity verbosity_;
  engine::LogSink previous_;
  mutable std::mutex mutex_;  // guards lines_
  std::deque<std::string> lines_;
};
