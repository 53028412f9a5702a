// FreeType glyph rendering for placeholder labels: one line, no kerning, grey-level coverage.
#include "tools/asset_pack/label_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace asset_pack {

namespace {
// Turns UTF-8 labels into grey glyphs blended onto a canvas through FreeType. An object from open
// owns one library and one face, which measure and draw share: both set the face's pixel size and
// load each decoded code point into its glyph slot, replacing the glyph before. Both advance by
// whole pixels, so a caller can place text from its measured width.
FT_Face asFace(void* face) {
  return static_cast<FT_Face>(face);
}
}  // namespace

std::u32string decodeUtf8(const std::string& text) {
  std::u32string out;
  size_t i = 0;
  while (i < text.size()) {
    auto byte = static_cast<unsigned char>(text[i]);
    int extra = byte < 0x80           ? 0
                : (byte >> 5) == 0x6  ? 1
                : (byte >> 4) == 0xe  ? 2
                : (byte >> 3) == 0x1e ? 3
                                      : -1;
    // Catches stray continuation bytes and sequences cut off by the end of the text, which keeps
    // the loop below in bounds.
    if (extra < 0 || i + static_cast<size_t>(extra) >= text.size()) {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    // The mask keeps the lead byte's payload bits: for C3 A9, 0xC3 & 0x1f is 3, and (3 << 6) |
    // 0x29 gives U+00E9.
    char32_t cp = extra == 0 ? byte : byte & (0x3f >> extra);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
      if ((next & 0xc0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (next & 0x3f);
    }
    // Skips one byte, not the whole sequence, so C3 41 yields U+FFFD and then "A".
    if (!ok || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

std::unique_ptr<LabelFont> LabelFont::open(const std::string& path, std::string* error) {
  std::unique_ptr<LabelFont> font(new LabelFont);
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) {
    *error = "FreeType cannot start";
    return nullptr;
  }
  // Stored before the face is opened, so that the destructor releases the library if FT_New_Face
  // fails.
  font->library_ = library;
  FT_Face face = nullptr;
  if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
    *error = "font " + path + " cannot be read";
    return nullptr;
  }
  font->face_ = face;
  return font;
}

LabelFont::~LabelFont() {
  // The face goes first, because FT_Done_FreeType also destroys the library's remaining faces.
  if (face_ != nullptr) FT_Done_Face(asFace(face_));
  if (library_ != nullptr) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

LabelFont::Extent LabelFont::measure(const std::string& text, int pixelSize) {
  Extent extent;
  FT_Face face = asFace(face_);
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return extent;
  extent.ascent = static_cast<int>(face->size->metrics.ascender >> 6);
  // Metrics are in 1/64 pixel and the descender is normally negative: -320 >> 6 is -5, stored as
  // 5.
  extent.descent = static_cast<int>(-(face->size->metrics.descender >> 6));
  for (char32_t cp : decodeUtf8(text)) {
    if (FT_Load_Char(face, cp, FT_LOAD_DEFAULT) != 0) continue;
    extent.width += static_cast<int>(face->glyph->advance.x >> 6);
  }
  return extent;
}

void LabelFont::draw(const std::string& text, int pixelSize, int x, int baseline, Rgba color,
                     Canvas* canvas) {
  FT_Face face = asFace(face_);
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return;
  int pen = x;
  for (char32_t cp : decodeUtf8(text)) {
    if (FT_Load_Char(face, cp, FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot glyph = face->glyph;
    const FT_Bitmap& bitmap = glyph->bitmap;
    if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
      int left = pen + glyph->bitmap_left;
      int top = baseline - glyph->bitmap_top;
      for (unsigned row = 0; row < bitmap.rows; ++row) {
        // The offset is signed because FreeType allows a negative pitch.
        const unsigned char* line = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
        for (unsigned col = 0; col < bitmap.width; ++col) {
          if (line[col] == 0) continue;
          canvas->blend(left + static_cast<int>(col), top + static_cast<int>(row), color,
                        static_cast<float>(line[col]) / 255.0f);
        }
      }
    }
    // Advances even when the bitmap was not grey, leaving a gap of that glyph's width.
    pen += static_cast<int>(glyph->advance.x >> 6);
  }
}

}  // namespace asset_pack
