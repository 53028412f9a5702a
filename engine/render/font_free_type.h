// FontFreeType: one TrueType/OpenType face at one pixel size (and outline width),
// read through FreeType, that renders glyph bitmaps for a glyph atlas: A8 coverage,
// or fill and outline coverage together (AI88) when outlined. Game thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/render/pixel_format.h"

namespace engine {

/// A rendered glyph, pixels; rows top to bottom.
struct GlyphBitmap {
  /// A8 (coverage) or AI88 (fill coverage, outline coverage) pixels.
  std::vector<uint8_t> pixels;
  int width = 0;
  int height = 0;
  /// From the pen position right to the bitmap's left edge.
  int left = 0;
  /// From the baseline up to the bitmap's top edge.
  int top = 0;
  /// How far the pen moves after the glyph.
  int advance = 0;
};

class FontFreeType : public Ref {
 public:
  /// Smallest and largest pixel sizes and outline widths accepted.
  static constexpr int kMinSize = 1;
  static constexpr int kMaxSize = 512;
  static constexpr int kMaxOutline = 64;

  /// A face of a font file found through the file utilities at `pixelSize` (clamped to
  /// the limits above); autoreleased, or null with one log line naming the file and the
  /// reason (missing, not a font).
  static FontFreeType* create(const std::string& fontFile, int pixelSize, int outlineSize = 0);

  /// Renders the glyph of a code point; false when the font has none for it.
  bool renderGlyph(char32_t code, GlyphBitmap* out);
  /// Whether the font has a glyph for a code point.
  bool hasGlyph(char32_t code) const;
  /// Extra advance between two code points, pixels (usually negative or 0).
  int getKerning(char32_t left, char32_t right) const;

  /// From the baseline up to the top of the line, pixels (outline not included).
  int getAscender() const { return ascender_; }
  /// From the baseline down to the bottom of the line, pixels (positive).
  int getDescender() const { return descender_; }
  /// Distance between two baselines, pixels.
  int getLineHeight() const { return lineHeight_; }
  int getPixelSize() const { return pixelSize_; }
  /// Outline width, pixels (0 for none).
  int getOutlineSize() const { return outlineSize_; }
  /// A8 without outline, AI88 with one.
  PixelFormat getPixelFormat() const {
    return outlineSize_ > 0 ? PixelFormat::AI88 : PixelFormat::A8;
  }
  /// The full path of the font file.
  const std::string& getPath() const { return path_; }

 protected:
  FontFreeType() = default;
  ~FontFreeType() override;

 private:
  bool init(const std::string& fontFile, int pixelSize, int outlineSize);

  std::string path_;
  std::vector<uint8_t> fileData_;  // FreeType reads the face from memory for its life
  void* face_ = nullptr;           // FT_Face
  void* stroker_ = nullptr;        // FT_Stroker, with an outline
  bool hasKerning_ = false;
  int pixelSize_ = 0;
  int outlineSize_ = 0;
  int ascender_ = 0;
  int descender_ = 0;
  int lineHeight_ = 0;
};

}  // namespace engine
