// The player's log sink.
#include "host/desktop/player_console.h"

#include <cstdio>

// Stands in as the log's sink for as long as the object lives: each line goes through take(),
// which keeps a copy for firstLineHolding() and then either passes the line to the sink that was
// there before or prints it to stderr.
PlayerConsole::PlayerConsole(Verbosity verbosity) : verbosity_(verbosity) {
  previous_ = engine::setLogSink([this](engine::LogLevel level, std::string_view tag,
                                        std::string_view message) { take(level, tag, message); });
}

PlayerConsole::~PlayerConsole() {
  engine::setLogSink(std::move(previous_));
}

std::string PlayerConsole::format(engine::LogLevel level, std::string_view tag,
                                  std::string_view message) {
  std::string line(tag);
  line += ": ";
  if (level == engine::LogLevel::Warning) line += "warning: ";
  if (level == engine::LogLevel::Error) line += "error: ";
  line += message;
  return line;
}

void PlayerConsole::take(engine::LogLevel level, std::string_view tag, std::string_view message) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Kept without the level word: a warning reads "tag: message" here but "tag: warning: message"
    // on stderr, so a search text that spans both must leave the word out.
    std::string kept(tag);
    kept.append(": ").append(message);
    lines_.push_back(std::move(kept));
    if (lines_.size() > kMaxKeptLines) lines_.pop_front();
  }
  // An earlier sink gets lines of every level; the verbosity filter below applies to stderr alone.
  if (previous_) {
    previous_(level, tag, message);
    return;
  }
  bool shown = verbosity_ == Verbosity::Verbose ||
               (verbosity_ == Verbosity::Normal && level != engine::LogLevel::Debug) ||
               level == engine::LogLevel::Error;
  if (shown) std::fprintf(stderr, "%s\n", format(level, tag, message).c_str());
}

std::optional<std::string> PlayerConsole::firstLineHolding(const std::string& text) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const std::string& line : lines_)
    if (line.find(text) != std::string::npos) return line;
  return std::nullopt;
}
