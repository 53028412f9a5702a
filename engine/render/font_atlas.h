// FontAtlas: the glyphs of one font on texture pages, with where each glyph sits on
// a line. A TrueType atlas renders glyphs as text asks for them; a bitmap-font atlas
// uses the pages of its .fnt file. Labels share atlases through FontAtlasCache.
// Game thread only.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/ref.h"
#include "engine/base/ref_ptr.h"
#include "engine/render/bm_font_configuration.h"
#include "engine/render/font_free_type.h"
#include "engine/render/pixel_format.h"
#include "engine/render/texture2d.h"

namespace engine {

/// Where one glyph is and how it sits on the line; pixels (= design points).
struct FontLetterDefinition {
  /// Rectangle on the page, from its top-left corner.
  float u = 0.0f;
  float v = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
  /// From the pen position right to the glyph's left edge.
  float offsetX = 0.0f;
  /// From the top of the line down to the glyph's top edge.
  float offsetY = 0.0f;
  /// How far the pen moves after the glyph.
  float xAdvance = 0.0f;
  int page = 0;
};

class FontAtlas : public Ref {
 public:
  /// Smallest page side of a TrueType atlas, pixels; larger fonts get larger pages.
  static constexpr int kMinPageSize = 512;
  static constexpr int kMaxPageSize = 4096;

  /// An atlas filled from a TrueType face; autoreleased, null for a null font.
  static FontAtlas* createWithTTF(FontFreeType* font);
  /// An atlas of a parsed .fnt file whose page pictures are loaded through the texture
  /// cache; autoreleased, or null (logged, naming `name` and the page) when a page
  /// cannot be loaded.
  static FontAtlas* createWithBMFont(const BMFontConfiguration& config, const std::string& name);

  /// Renders and packs the glyphs of `text` not in the atlas yet (TrueType only).
  void prepareLetters(const std::u32string& text);
  /// The glyph of a code point; false when the font has none.
  bool getLetterDefinition(char32_t code, FontLetterDefinition* out) const;
  /// Extra advance between two code points, pixels.
  int getKerning(char32_t left, char32_t right) const;
  /// Distance between two baselines, pixels.
  float getLineHeight() const { return lineHeight_; }
  /// A page's texture, or null past the last page.
  Texture2D* getTexture(size_t page) const;
  size_t getPageCount() const { return pages_.size(); }
  /// Whether the glyphs come from a TrueType face (A8 / AI88 pages) rather than pictures.
  bool isTTF() const { return font_ != nullptr; }
  /// Outline width baked into the glyphs, pixels (0 for none and for bitmap fonts).
  int getOutlineSize() const { return font_ ? font_->getOutlineSize() : 0; }
  /// A8 or AI88 for TrueType, the pictures' format for bitmap fonts.
  PixelFormat getPixelFormat() const { return format_; }
  FontFreeType* getFont() const { return font_.get(); }
  /// The font file the atlas was made from.
  const std::string& getName() const { return name_; }
  /// Glyphs held.
  size_t getLetterCount() const { return letters_.size(); }

 protected:
  FontAtlas() = default;
  ~FontAtlas() override;

 private:
  bool addPage();
  bool addGlyph(char32_t code);

  RefPtr<FontFreeType> font_;
  std::string name_;
  PixelFormat format_ = PixelFormat::A8;
  std::vector<RefPtr<Texture2D>> pages_;
  std::unordered_map<char32_t, FontLetterDefinition> letters_;
  std::unordered_map<char32_t, bool> missing_;  // code points the face has no glyph for
  float lineHeight_ = 0.0f;
  // TrueType packing: rows of glyphs filled left to right, top to bottom
  int pageSize_ = kMinPageSize;
  int penX_ = 0;
  int penY_ = 0;
  int rowHeight_ = 0;
  // bitmap-font kerning
  std::unordered_map<uint64_t, int> kernings_;
};

}  // namespace engine
