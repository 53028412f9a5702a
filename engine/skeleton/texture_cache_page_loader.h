// The page loader used by default: atlas page pictures come from the texture cache.
#pragma once

#include <string>

#include "engine/skeleton/atlas.h"

namespace engine::skeleton {

/// Loads the page picture at `path` (or, when no file is there, `name` through the search
/// paths) into the texture cache. No texture when neither loads (the cache logs why). Game
/// thread.
PageTexture loadPageFromTextureCache(const std::string& name, const std::string& path);

}  // namespace engine::skeleton
