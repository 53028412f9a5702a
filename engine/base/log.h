// Logging: one line per message, "tag: message", to stderr on the desktop.
// Tests and the player may install a sink of their own.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

/// The tag every game and engine line carries.
inline constexpr const char* kLogTag = "ZRUtils";

using LogSink = std::function<void(LogLevel level, std::string_view tag, std::string_view message)>;

/// printf-style log line. Safe from any thread.
void logMessage(LogLevel level, const char* tag, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

/// Shorthands with the "ZRUtils" tag.
void logDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// Logs a warning only the first time `cause` is seen, for warnings that
/// could otherwise repeat every frame.
void logWarningOnce(const std::string& cause, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

/// Replaces the sink (null restores stderr). Returns the previous sink.
LogSink setLogSink(LogSink sink);
/// Forgets the causes seen by logWarningOnce (for tests).
void resetLogOnce();

}  // namespace engine
