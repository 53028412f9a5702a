// Sharing glyph atlases by font file, size and outline.
#include "engine/render/font_atlas_cache.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/platform/director.h"
#include "engine/platform/file_utils.h"
#include "engine/render/texture_cache.h"

namespace engine {

// The first call builds the cache and registers the purge hook, once. The hook may hold the bare
// pointer because the cache is never deleted.
FontAtlasCache& FontAtlasCache::shared() {
  // Lives for the process: its textures are never deleted after GL has gone.
  static FontAtlasCache* cache = [] {
    auto* c = new FontAtlasCache();
    // Bitmap-font pages become unused only once their atlas is gone.
    Director::getInstance()->addPurgeHook("font atlases", [c] {
      c->removeUnusedAtlases();
      TextureCache::shared().removeUnusedTextures();
    });
    return c;
  }();
  return *cache;
}

// Returns a borrowed pointer: the map holds the reference, and a caller that keeps the atlas
// across a purge must retain it.
FontAtlas* FontAtlasCache::getFontAtlasTTF(const std::string& fontFile, int pixelSize,
                                           int outlineSize) {
  std::string path = FileUtils::shared().fullPathForFilename(fontFile);
  if (path.empty()) {
    logWarning("Font: %s: the file does not exist",
               fontFile.empty() ? "(no name)" : fontFile.c_str());
    return nullptr;
  }
  // Clamped before the key is built, so every size above the maximum shares the atlas of the
  // maximum size. The full path in the key likewise lets different names for one file share an
  // atlas.
  int size = std::clamp(pixelSize, FontFreeType::kMinSize, FontFreeType::kMaxSize);
  int outline = std::clamp(outlineSize, 0, FontFreeType::kMaxOutline);
  std::string key = "ttf|" + path + "|" + std::to_string(size) + "|" + std::to_string(outline);
  auto it = atlases_.find(key);
  if (it != atlases_.end()) return it->second.get();
  FontFreeType* font = FontFreeType::create(path, size, outline);
  if (font == nullptr) return nullptr;  // logged with the reason
  FontAtlas* atlas = FontAtlas::createWithTTF(font);
  // Only successes are stored, so a later request for a font that failed tries to load it again.
  if (atlas != nullptr) atlases_[key] = atlas;
  return atlas;
}

FontAtlas* FontAtlasCache::getFontAtlasFNT(const std::string& fntFile) {
  std::string path = FileUtils::shared().fullPathForFilename(fntFile);
  if (path.empty()) {
    logWarning("BMFont: %s: the file does not exist",
               fntFile.empty() ? "(no name)" : fntFile.c_str());
    return nullptr;
  }
  // The prefix keeps these keys apart from TrueType ones in the same map.
  std::string key = "fnt|" + path;
  auto it = atlases_.find(key);
  if (it != atlases_.end()) return it->second.get();
  BMFontConfiguration config;
  if (!BMFontConfiguration::readFile(path, &config)) return nullptr;
  // Passes the name as the caller wrote it, which is what the atlas reports and logs; the resolved
  // path serves only for reading and for the key.
  FontAtlas* atlas = FontAtlas::createWithBMFont(config, fntFile);
  if (atlas != nullptr) atlases_[key] = atlas;
  return atlas;
}

void FontAtlasCache::removeUnusedAtlases() {
  for (auto it = atlases_.begin(); it != atlases_.end();) {
    // A count of 1 is the map's own reference. An atlas made moments ago still has its autorelease
    // reference pending, so it counts 2 and survives. Erasing returns the next iterator, which is
    // why the loop header does not advance.
    if (it->second->referenceCount() == 1)
      it = atlases_.erase(it);
    else
      ++it;
  }
}

}  // namespace engine
