// Atlas pages from the texture cache.
#include "engine/skeleton/texture_cache_page_loader.h"

#include "engine/platform/file_utils.h"
#include "engine/render/texture2d.h"
#include "engine/render/texture_cache.h"

namespace engine::skeleton {

// Uses the path when it differs from the name and resolves to a file, else the name, and lets the
// texture cache load it. The page size is filled in only when a texture came back.
PageTexture loadPageFromTextureCache(const std::string& name, const std::string& path) {
  const std::string& file =
      path != name && !FileUtils::shared().fullPathForFilename(path).empty() ? path : name;
  PageTexture page;
  page.texture = TextureCache::shared().addImage(file);
  if (page.texture) {
    page.width = page.texture->getPixelsWide();
    page.height = page.texture->getPixelsHigh();
  }
  return page;
}

}  // namespace engine::skeleton
