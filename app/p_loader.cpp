// The scene registry.
#include "app/p_loader.h"

#include <utility>

#include "engine/base/log.h"

// Maps scene numbers to entries, which add themselves when constructed and leave when destroyed.
// The map holds plain pointers and owns no entry. The first entry of a number wins; a later
// duplicate exists but getLoader never returns it.
std::map<int, PLoader*>& PLoader::loaderMap() {
  // Created on first use, so that registrations from static objects of any file work.
  static auto* map = new std::map<int, PLoader*>;
  return *map;
}

PLoader::PLoader(GameNumber number, CreateSceneFunction createScene,
                 AsyncLoadFunction asyncLoadSceneResource)
    : number_(number),
      createScene_(std::move(createScene)),
      asyncLoad_(std::move(asyncLoadSceneResource)) {
  auto [it, inserted] = loaderMap().emplace(static_cast<int>(number), this);
  if (!inserted)
    engine::logWarning("%s: %s %d", "PLoader", "keeps the first registration of scene",
                       static_cast<int>(number));
}

PLoader::~PLoader() {
  auto it = loaderMap().find(static_cast<int>(number_));
  // A duplicate that was turned away finds the first entry here, not itself, and must leave it
  // registered.
  if (it != loaderMap().end() && it->second == this) loaderMap().erase(it);
}

PLoader* PLoader::getLoader(int number) {
  auto it = loaderMap().find(number);
  return it == loaderMap().end() ? nullptr : it->second;
}

bool PLoader::isRegistered() const {
  return getLoader(static_cast<int>(number_)) == this;
}
