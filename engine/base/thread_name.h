// Names for the engine's own threads, so that a debugger, `top -H` or a host that looks for
// threads left behind (/proc/self/task/*/comm) can tell them apart.
#pragma once

#include <thread>

namespace engine {

/// Names `thread`; the system keeps the first 15 characters. The thread that started it names
/// it at once, so the name is there before the thread runs. Any thread.
void setThreadName(std::thread& thread, const char* name);

}  // namespace engine
