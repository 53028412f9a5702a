// FontAtlasCache: glyph atlases shared by every label of the same font file, pixel
// size and outline width (TrueType), or of the same .fnt file. Game thread only.
#pragma once

#include <string>
#include <unordered_map>

#include "engine/base/ref_ptr.h"
#include "engine/render/font_atlas.h"

namespace engine {

class FontAtlasCache {
 public:
  /// The process-wide cache; the director's purge drops the atlases no label uses.
  static FontAtlasCache& shared();

  /// The atlas of a TrueType file at a pixel size and outline width, made on first use;
  /// null, with one log line naming the file, when it is missing or not a font.
  FontAtlas* getFontAtlasTTF(const std::string& fontFile, int pixelSize, int outlineSize);
  /// The atlas of a .fnt file and its page pictures; null (logged) when the file or a
  /// page is missing or corrupt.
  FontAtlas* getFontAtlasFNT(const std::string& fntFile);

  /// Drops the atlases that only the cache holds.
  void removeUnusedAtlases();
  void removeAllAtlases() { atlases_.clear(); }
  size_t getAtlasCount() const { return atlases_.size(); }

 private:
  FontAtlasCache() = default;
  std::unordered_map<std::string, RefPtr<FontAtlas>> atlases_;
};

}  // namespace engine
