// A named event of a skeleton with the values its keys carry by default.
#pragma once

#include <string>

namespace engine::skeleton {

struct EventData {
  std::string name;
  int intValue = 0;
  float floatValue = 0.0f;
  std::string stringValue;
  /// Sound file the event names, if any (played by game code, not by the runtime).
  std::string audioPath;
};

}  // namespace engine::skeleton
