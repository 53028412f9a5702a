// The text of an errno value, for the log lines of the platform code.
#pragma once

#include <string>

namespace engine {

/// What the system says about `error` (an errno value). Safe from any thread, unlike strerror.
std::string errnoText(int error);

}  // namespace engine
