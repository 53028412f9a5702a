// errnoText over the two forms of strerror_r.
#include "engine/platform/errno_text.h"

#include <cstring>

namespace engine {

namespace {
// strerror_r comes in a GNU form (returns the text) and a POSIX form (fills the buffer).
[[maybe_unused]] const char* textOf(const char* result, const char* /*buffer*/) {
  return result;
}
[[maybe_unused]] const char* textOf(int result, const char* buffer) {
  return result == 0 ? buffer : "unknown error";
}
}  // namespace

std::string errnoText(int error) {
  char buffer[128] = {};
  return textOf(strerror_r(error, buffer, sizeof buffer), buffer);
}

}  // namespace engine
