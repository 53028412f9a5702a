// The shared sound controller and the scene-number names.
#include "app/common.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "app/p_loader.h"
#include "engine/base/log.h"

// Never destroyed: its tick is scheduled on the process-wide scheduler with it as the target.
GVAudioControllerT<SoundTemplate>& Common::sound = *new GVAudioControllerT<SoundTemplate>();

void Common::loadCommonEffect() {
  sound.preload("Common");
}

std::string Common::getGameName(int number) {
  // The names are the rows' of the scene registry.
  if (const PLoader* loader = PLoader::getLoader(number); loader && loader->getRow().name)
    return loader->getRow().name;
  char text[24];
  std::snprintf(text, sizeof text, "P%03d", number);
  return text;
}

int Common::getGameNumber(const std::string& name) {
  for (const auto& [number, loader] : PLoader::loaderMap())
    if (loader->getRow().name != nullptr && name == loader->getRow().name) return number;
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
