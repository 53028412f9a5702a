// The shared sound controller and the scene-number names.
#include "app/common.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "engine/base/log.h"

namespace {

/// Scene numbers with a name of their own; the others are named by number.
const std::map<int, std::string>& gameNames() {
  static const auto* names = new std::map<int, std::string>{
      {0, "LookAfter"},  {1, "Examine"},  {2, "Room"},        {3, "Operation"},
      {4, "PreBearing"}, {5, "BathRoom"}, {6, "Babysitting"}, {7, "Cosplay"},
      {8, "Outdoor"},    {9, "Welcome"},  {12, "Box2d"},      {13, "Mainscene"},
  };
  return *names;
}

}  // namespace

// Never destroyed: its tick is scheduled on the process-wide scheduler with it as the target.
GVAudioControllerT<SoundTemplate>& Common::sound = *new GVAudioControllerT<SoundTemplate>();

void Common::loadCommonEffect() {
  sound.preload("Common");
}

std::string Common::getGameName(int number) {
  auto it = gameNames().find(number);
  if (it != gameNames().end()) return it->second;
  char text[24];
  std::snprintf(text, sizeof text, "P%03d", number);
  return text;
}

int Common::getGameNumber(const std::string& name) {
  for (const auto& [number, text] : gameNames())
    if (text == name) return number;
  if (name.size() >= 2) {
    const char* digits = name.c_str() + 1;
    char* end = nullptr;
    errno = 0;
    long value = std::strtol(digits, &end, 10);
    if (end != digits && errno == 0 && value >= INT_MIN && value <= INT_MAX)
      return static_cast<int>(value);
  }
  engine::logWarning("%s: %s \"%s\"", "getGameNumber", "no scene number in", name.c_str());
  return -1;
}
