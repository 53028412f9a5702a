// Log formatting and the process-wide sink.
#include "engine/base/log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <unordered_set>

namespace engine {

namespace {
// Guards the sink and the set of causes already logged once.
std::mutex& logMutex() {
  static std::mutex m;
  return m;
}
LogSink& sink() {
  static LogSink s;
  return s;
}
std::unordered_set<std::string>& seenCauses() {
  static std::unordered_set<std::string> s;
  return s;
}

// Tries a stack buffer first and allocates only for long text: 511 characters still fit beside the
// terminator, 512 take the second pass. A formatting error returns the raw format string.
__attribute__((format(printf, 1, 0))) std::string formatV(const char* format, va_list args) {
  char small[512];
  va_list copy;
  // vsnprintf uses up the list it is given, so the first pass gets a copy and `args` stays fresh
  // for the second.
  va_copy(copy, args);
  int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (n < 0) return format;
  if (static_cast<size_t>(n) < sizeof small) return std::string(small, static_cast<size_t>(n));
  std::string big(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(big.data(), big.size(), format, args);
  big.resize(static_cast<size_t>(n));
  return big;
}

void emit(LogLevel level, const char* tag, const std::string& message) {
  // The sink runs with the lock held, so messages arrive one at a time; a sink must not log or
  // call setLogSink itself, because this mutex is not recursive.
  std::lock_guard<std::mutex> lock(logMutex());
  if (sink()) {
    sink()(level, tag, message);
    return;
  }
  std::fprintf(stderr, "%s: %s\n", tag, message.c_str());
}
}  // namespace

void logMessage(LogLevel level, const char* tag, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string message = formatV(format, args);
  va_end(args);
  emit(level, tag, message);
}

// A macro because va_start has to run inside the variadic function itself; it expects that
// function's last named parameter to be called `format`.
#define ENGINE_LOG_WITH(level)                  \
  va_list args;                                 \
  va_start(args, format);                       \
  std::string message = formatV(format, args);  \
  va_end(args);                                 \
  emit(level, kLogTag, message)

void logDebug(const char* format, ...) { ENGINE_LOG_WITH(LogLevel::Debug); }
void logWarning(const char* format, ...) { ENGINE_LOG_WITH(LogLevel::Warning); }
void logError(const char* format, ...) { ENGINE_LOG_WITH(LogLevel::Error); }

#undef ENGINE_LOG_WITH

void logWarningOnce(const std::string& cause, const char* format, ...) {
  {
    // The inner block drops the lock before emit takes the same mutex. A repeated cause returns
    // before any formatting is done.
    std::lock_guard<std::mutex> lock(logMutex());
    if (!seenCauses().insert(cause).second) return;
  }
  va_list args;
  va_start(args, format);
  std::string message = formatV(format, args);
  va_end(args);
  emit(LogLevel::Warning, kLogTag, message);
}

LogSink setLogSink(LogSink newSink) {
  std::lock_guard<std::mutex> lock(logMutex());
  LogSink old = std::move(sink());
  sink() = std::move(newSink);
  return old;
}

void resetLogOnce() {
  std::lock_guard<std::mutex> lock(logMutex());
  seenCauses().clear();
}

}  // namespace engine
