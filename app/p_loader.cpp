// The scene registry.
#include "app/p_loader.h"

#include <utility>

#include "engine/base/log.h"

// Maps scene numbers to loaders it does not own: construction adds an entry, destruction removes
// it. The map is never freed, so loaders destroyed at program exit can still reach it.
std::map<int, PLoader*>& PLoader::loaderMap() {
  static auto* map = new std::map<int, PLoader*>;
  return *map;
}

PLoader::PLoader(SceneRow row) : row_(std::move(row)) {
  auto [it, inserted] = loaderMap().emplace(static_cast<int>(row_.number), this);
  if (!inserted)
    engine::logWarning("%s: %s %d", "PLoader", "keeps the first registration of scene",
                       static_cast<int>(row_.number));
}

PLoader::~PLoader() {
  auto it = loaderMap().find(static_cast<int>(row_.number));
  // A rejected duplicate has the same number; without the pointer check its destruction would
  // unregister the first loader.
  if (it != loaderMap().end() && it->second == this) loaderMap().erase(it);
}

PLoader* PLoader::getLoader(int number) {
  auto it = loaderMap().find(number);
  return it == loaderMap().end() ? nullptr : it->second;
}

SceneRow PLoader::getSceneRow(int number) {
  if (const PLoader* loader = getLoader(number)) return loader->row_;
  return SceneRow{.number = static_cast<GameNumber>(number)};
}

bool PLoader::isRegistered() const {
  // For a rejected duplicate the lookup finds the first loader, so this is false.
  return getLoader(static_cast<int>(row_.number)) == this;
}
