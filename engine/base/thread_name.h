// Names for the engine's own threads, so that a debugger, `top -H` or a host that looks for
// threads left behind (/proc/self/task/*/comm) can tell them apart.
#pragma once

namespace engine {

/// Names the calling thread; the system keeps the first 15 characters. Any thread.
void setCurrentThreadName(const char* name);

}  // namespace engine
