// FreeType faces and glyph rendering, with FreeType's stroker for outlines.
#include "engine/render/font_free_type.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"

namespace engine {

namespace {

// One FreeType library for the process; faces are made and used on the game thread.
FT_Library library() {
  // Started on first use. A failure is kept as null for the rest of the process, so every later
  // font fails in init without another attempt or another log line.
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) {
      logError("Font: FreeType could not be started");
      return static_cast<FT_Library>(nullptr);
    }
    return l;
  }();
  return lib;
}

FT_Face asFace(void* p) {
  return static_cast<FT_Face>(p);
}

// FreeType metrics are 26.6 fixed point, 64 units to a pixel. Rounds up: 64 gives 1 and 65 gives
// 2. Used for line metrics, where rounding down would cut off part of a pixel.
int ceil26_6(FT_Pos v) {
  return static_cast<int>((v + 63) >> 6);
}
// Rounds to the nearest pixel, halves upwards: 95 gives 1, 96 gives 2 and -96 gives -1. Used for
// advances and kerning.
int round26_6(FT_Pos v) {
  return static_cast<int>((v + 32) >> 6);
}

// Copies an 8-bit grey (or 1-bit mono) FreeType bitmap into rows of bytes.
std::vector<uint8_t> grayRows(const FT_Bitmap& bitmap) {
  auto w = static_cast<size_t>(bitmap.width), h = static_cast<size_t>(bitmap.rows);
  // Starts as zeros, so an empty bitmap or a pixel mode not handled below yields blank rows of the
  // right size.
  std::vector<uint8_t> rows(w * h);
  if (w == 0 || h == 0 || bitmap.buffer == nullptr) return rows;
  int pitch = bitmap.pitch;
  const unsigned char* base = bitmap.buffer;
  // A negative pitch means the buffer starts with the bottom row. With pitch -8 and 3 rows, base
  // moves forward 16 bytes to the top row, and the loop then reads offsets 16, 8 and 0.
  if (pitch < 0) base -= static_cast<ptrdiff_t>(pitch) * static_cast<ptrdiff_t>(h - 1);
  for (size_t y = 0; y < h; ++y) {
    const unsigned char* src = base + static_cast<ptrdiff_t>(y) * pitch;
    uint8_t* dst = rows.data() + y * w;
    if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
      // Mono rows pack eight pixels to a byte, leftmost in the highest bit: x = 10 is byte 1, mask
      // 0x20.
      for (size_t x = 0; x < w; ++x)
        dst[x] = (src[x / 8] & (0x80 >> (x % 8))) != 0 ? 255 : 0;
    } else if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
      std::memcpy(dst, src, w);
    }
  }
  return rows;
}

// A glyph rendered to a bitmap glyph, or null.
FT_BitmapGlyph toBitmap(FT_Glyph glyph) {
  // Takes ownership of the glyph whatever happens. On success FreeType destroys the source and
  // puts the bitmap glyph in its place; on failure the source still exists and is freed here. The
  // caller frees only a non-null result.
  if (glyph == nullptr) return nullptr;
  if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0) {
    FT_Done_Glyph(glyph);
    return nullptr;
  }
  return reinterpret_cast<FT_BitmapGlyph>(glyph);
}

}  // namespace

FontFreeType* FontFreeType::create(const std::string& fontFile, int pixelSize, int outlineSize) {
  auto* font = new FontFreeType();
  return autoreleaseIfInitialised(font, font->init(fontFile, pixelSize, outlineSize));
}

// Runs before the members are destroyed, so fileData_ is still there while FreeType closes the
// face that reads from it.
FontFreeType::~FontFreeType() {
  if (stroker_ != nullptr) FT_Stroker_Done(static_cast<FT_Stroker>(stroker_));
  if (face_ != nullptr) FT_Done_Face(asFace(face_));
}

// Each handle is stored in its member as soon as it exists, so the destructor releases it when a
// later step fails.
bool FontFreeType::init(const std::string& fontFile, int pixelSize, int outlineSize) {
  if (fontFile.empty()) {
    logWarning("Font: the font file name is empty");
    return false;
  }
  FT_Library lib = library();
  if (lib == nullptr) return false;
  FileUtils& files = FileUtils::shared();
  path_ = files.fullPathForFilename(fontFile);
  if (path_.empty()) {
    logWarning("Font: %s: the file does not exist", fontFile.c_str());
    return false;
  }
  // FreeType does not copy a memory font; it reads from this buffer for as long as the face is
  // open. fileData_ must therefore not be changed or freed before the face is done.
  fileData_ = files.getDataFromFile(path_);
  if (fileData_.empty()) {
    logWarning("Font: %s: the file is empty or cannot be read", fontFile.c_str());
    return false;
  }
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(lib, fileData_.data(), static_cast<FT_Long>(fileData_.size()), 0, &face) !=
      0) {
    logWarning("Font: %s: not a font FreeType can read", fontFile.c_str());
    return false;
  }
  face_ = face;
  // A font without a Unicode map falls back to its first one, and code points are then looked up
  // as that map's own codes.
  if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0 && face->num_charmaps > 0)
    FT_Set_Charmap(face, face->charmaps[0]);

  pixelSize_ = std::clamp(pixelSize, kMinSize, kMaxSize);
  outlineSize_ = std::clamp(outlineSize, 0, kMaxOutline);
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize_)) != 0) {
    // A bitmap-only font refuses sizes it has no strike for, so its first strike is taken instead.
    // pixelSize_ keeps the requested size, while the metrics below come from the strike.
    if (face->num_fixed_sizes <= 0 || FT_Select_Size(face, 0) != 0) {
      logWarning("Font: %s: the font cannot be drawn at %d pixels", fontFile.c_str(), pixelSize_);
      return false;
    }
  }
  const FT_Size_Metrics& m = face->size->metrics;
  ascender_ = ceil26_6(m.ascender);
  // FreeType gives the descender as negative below the baseline; it is stored here as a positive
  // depth.
  descender_ = ceil26_6(-m.descender);
  // Some fonts state a height smaller than their ascender plus descender. With height 18, ascender
  // 15 and descender 5 the line is 20, so that neighbouring lines do not overlap.
  lineHeight_ = std::max(ceil26_6(m.height), ascender_ + descender_);
  if (lineHeight_ <= 0) {
    logWarning("Font: %s: the font has no line height", fontFile.c_str());
    return false;
  }
  hasKerning_ = FT_HAS_KERNING(face);

  if (outlineSize_ > 0) {
    FT_Stroker stroker = nullptr;
    if (FT_Stroker_New(lib, &stroker) != 0) {
      logWarning("Font: %s: the outline stroker could not be made", fontFile.c_str());
      return false;
    }
    // The radius is in 26.6 units, so an outline of 2 pixels is passed as 128. Round caps and
    // joins keep sharp corners from growing spikes.
    FT_Stroker_Set(stroker, static_cast<FT_Fixed>(outlineSize_) * 64, FT_STROKER_LINECAP_ROUND,
                   FT_STROKER_LINEJOIN_ROUND, 0);
    stroker_ = stroker;
  }
  return true;
}

// Index 0 is FreeType's missing-glyph entry, so it counts as no glyph here, in getKerning and in
// renderGlyph.
bool FontFreeType::hasGlyph(char32_t code) const {
  return face_ != nullptr && FT_Get_Char_Index(asFace(face_), static_cast<FT_ULong>(code)) != 0;
}

int FontFreeType::getKerning(char32_t left, char32_t right) const {
  if (!hasKerning_ || face_ == nullptr) return 0;
  FT_Face face = asFace(face_);
  FT_UInt a = FT_Get_Char_Index(face, static_cast<FT_ULong>(left));
  FT_UInt b = FT_Get_Char_Index(face, static_cast<FT_ULong>(right));
  if (a == 0 || b == 0) return 0;
  FT_Vector delta{};
  if (FT_Get_Kerning(face, a, b, FT_KERNING_DEFAULT, &delta) != 0) return 0;
  // Default mode gives a scaled, grid-fitted distance in 26.6 units; negative values pull the pair
  // together.
  return round26_6(delta.x);
}

// Without a stroker the pixels are one byte each; with one they are two, fill then outline. True
// with empty pixels means a glyph that only advances, such as a space. False means no glyph or a
// FreeType error.
bool FontFreeType::renderGlyph(char32_t code, GlyphBitmap* out) {
  *out = GlyphBitmap{};
  if (face_ == nullptr) return false;
  FT_Face face = asFace(face_);
  FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(code));
  if (index == 0) return false;

  if (stroker_ == nullptr) {
    // The slot belongs to the face and is overwritten by the next load, so the pixels are copied
    // out here.
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0) return false;
    FT_GlyphSlot slot = face->glyph;
    out->pixels = grayRows(slot->bitmap);
    out->width = static_cast<int>(slot->bitmap.width);
    out->height = static_cast<int>(slot->bitmap.rows);
    out->left = slot->bitmap_left;
    out->top = slot->bitmap_top;
    out->advance = round26_6(slot->advance.x);
    return true;
  }

  // Outlined: the fill and the glyph grown by the outline, in one AI88 bitmap.
  if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP) != 0) return false;
  // FT_Get_Glyph copies the slot, so one load supplies two separate glyphs: one to fill and one
  // for the stroker to change. From here on, each exit must free both.
  FT_GlyphSlot slot = face->glyph;
  out->advance = round26_6(slot->advance.x);
  FT_Glyph fillGlyph = nullptr, strokeGlyph = nullptr;
  if (FT_Get_Glyph(slot, &fillGlyph) != 0) return false;
  if (FT_Get_Glyph(slot, &strokeGlyph) != 0) {
    FT_Done_Glyph(fillGlyph);
    return false;
  }
  // Only vector glyphs can be stroked; others go on with two equal copies. The 0 asks for the
  // outside border, and the 1 lets FreeType destroy the source on success. After a failure
  // strokeGlyph is still ours to free.
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE &&
      FT_Glyph_StrokeBorder(&strokeGlyph, static_cast<FT_Stroker>(stroker_), 0, 1) != 0) {
    FT_Done_Glyph(fillGlyph);
    FT_Done_Glyph(strokeGlyph);
    return false;
  }
  // Both conversions run before either result is checked, because toBitmap takes over its glyph
  // and so neither source can leak.
  FT_BitmapGlyph fill = toBitmap(fillGlyph);
  FT_BitmapGlyph stroke = toBitmap(strokeGlyph);
  if (fill == nullptr || stroke == nullptr) {
    if (fill != nullptr) FT_Done_Glyph(reinterpret_cast<FT_Glyph>(fill));
    if (stroke != nullptr) FT_Done_Glyph(reinterpret_cast<FT_Glyph>(stroke));
    return false;
  }
  auto fw = static_cast<int>(fill->bitmap.width), fh = static_cast<int>(fill->bitmap.rows);
  auto sw = static_cast<int>(stroke->bitmap.width), sh = static_cast<int>(stroke->bitmap.rows);
  if ((fw > 0 && fh > 0) || (sw > 0 && sh > 0)) {
    // The union of both bitmaps' boxes, in pixels from the pen (y up).
    int left = INT32_MAX, top = INT32_MIN, right = INT32_MIN, bottom = INT32_MAX;
    // Grows the box by one bitmap, skipping empty ones. A fill at left 1, top 10, size 8 x 10 and
    // a stroke at left -1, top 12, size 12 x 14 give left -1, right 11, top 12 and bottom -2, a
    // box of 12 x 14.
    auto include = [&](const FT_BitmapGlyph g, int bw, int bh) {
      if (bw <= 0 || bh <= 0) return;
      left = std::min(left, g->left);
      top = std::max(top, g->top);
      right = std::max(right, g->left + bw);
      bottom = std::min(bottom, g->top - bh);
    };
    include(fill, fw, fh);
    include(stroke, sw, sh);
    int w = right - left, h = top - bottom;
    if (w > 0 && h > 0) {
      std::vector<uint8_t> fillRows = grayRows(fill->bitmap);
      std::vector<uint8_t> strokeRows = grayRows(stroke->bitmap);
      out->pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 2, 0);
      // Writes one bitmap into one of the two interleaved channels, 0 for the fill and 1 for the
      // outline.
      auto put = [&](const std::vector<uint8_t>& rows, int bw, int bh, int bl, int bt,
                     int channel) {
        for (int y = 0; y < bh; ++y)
          for (int x = 0; x < bw; ++x) {
            // Moves from the bitmap's own corner to that of the box. In the example above the fill
            // starts at dx = 1 + 1 = 2 and dy = 12 - 10 = 2.
            int dx = bl - left + x, dy = top - bt + y;
            if (dx < 0 || dy < 0 || dx >= w || dy >= h) continue;
            uint8_t v =
                rows[static_cast<size_t>(y) * static_cast<size_t>(bw) + static_cast<size_t>(x)];
            uint8_t& dst = out->pixels[(static_cast<size_t>(dy) * static_cast<size_t>(w) +
                                        static_cast<size_t>(dx)) *
                                           2 +
                                       static_cast<size_t>(channel)];
            // Keeps the larger value, so adding the fill to the outline channel cannot dim the
            // stroke's soft edge where the two overlap.
            dst = std::max(dst, v);
          }
      };
      put(fillRows, fw, fh, fill->left, fill->top, 0);
      put(strokeRows, sw, sh, stroke->left, stroke->top, 1);
      put(fillRows, fw, fh, fill->left, fill->top, 1);  // the outline covers the fill too
      out->width = w;
      out->height = h;
      // The bearings are those of the box, so the outline reaches left of and above the plain
      // glyph, while the advance set earlier stays that of the glyph without its outline.
      out->left = left;
      out->top = top;
    }
  }
  FT_Done_Glyph(reinterpret_cast<FT_Glyph>(fill));
  FT_Done_Glyph(reinterpret_cast<FT_Glyph>(stroke));
  return true;
}

}  // namespace engine
