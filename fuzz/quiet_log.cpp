// Every fuzz target runs with the engine's log silenced: bad input is expected to log, and
// millions of lines would only slow the run down.
#include <string_view>

#include "engine/base/log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::setLogSink([](engine::LogLevel, std::string_view, std::string_view) {});
  return 0;
}
