// LabelFont: a TrueType face (through FreeType) that writes a placeholder's name on it.
#pragma once

#include <memory>
#include <string>

#include "tools/asset_pack/canvas.h"

namespace asset_pack {

class LabelFont {
 public:
  /// The face in the file at `path`; null with the reason in `*error` when it cannot be read.
  static std::unique_ptr<LabelFont> open(const std::string& path, std::string* error);
  ~LabelFont();
  LabelFont(const LabelFont&) = delete;
  LabelFont& operator=(const LabelFont&) = delete;

  /// The box a line of text takes at a size; pixels.
  struct Extent {
    int width = 0;
    /// Above the baseline.
    int ascent = 0;
    /// Below the baseline (positive).
    int descent = 0;
  };
  /// Measures UTF-8 `text` at `pixelSize`.
  Extent measure(const std::string& text, int pixelSize);
  /// Writes UTF-8 `text` at `pixelSize` with its pen starting at `x` on the baseline `baseline`
  /// (pixels from the canvas's top-left).
  void draw(const std::string& text, int pixelSize, int x, int baseline, Rgba color,
            Canvas* canvas);

 private:
  LabelFont() = default;

  void* library_ = nullptr;  // FT_Library
  void* face_ = nullptr;     // FT_Face
};

/// The code points of UTF-8 text; a byte that does not start a valid sequence counts as U+FFFD.
std::u32string decodeUtf8(const std::string& text);

}  // namespace asset_pack
