// BMFontConfiguration: the contents of a bitmap-font .fnt file in the AngelCode
// text format (info, common, page, chars, char and kerning lines). Reading is
// separate from the page pictures, so it needs no GL.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

struct BMFontConfiguration {
  /// One glyph: where it is on its page and how it sits on the line, pixels.
  struct Char {
    uint32_t id = 0;
    /// Rectangle on the page, from its top-left corner.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    /// From the pen position to the glyph's left edge.
    int xOffset = 0;
    /// From the top of the line down to the glyph's top edge.
    int yOffset = 0;
    /// How far the pen moves after the glyph.
    int xAdvance = 0;
    int page = 0;
  };

  // limits on what a file may claim
  static constexpr int kMaxPages = 64;
  static constexpr int kMaxChars = 65536;
  static constexpr int kMaxPixels = 16384;
  static constexpr uint32_t kMaxCodePoint = 0x10FFFF;

  /// Parses .fnt text; `name` names it in the one log line written on failure (a binary
  /// font, no "common" line, no page, a page or glyph out of range). Page files stay as
  /// written in the file. Safe from any thread.
  static bool parse(std::string_view text, const std::string& name, BMFontConfiguration* out);
  /// Reads a .fnt file found through the file utilities; page files become paths next to
  /// it. False (logged, naming the file) when missing or corrupt. Safe from any thread.
  static bool readFile(const std::string& file, BMFontConfiguration* out);

  /// The glyph of a code point, or null.
  const Char* findChar(uint32_t id) const;
  /// Extra advance between two code points, pixels (0 when the file has none).
  int kerning(uint32_t first, uint32_t second) const;

  /// The face name and size of the "info" line.
  std::string face;
  int fontSize = 0;
  /// Distance between two baselines, pixels.
  int lineHeight = 0;
  /// From the top of a line to its baseline, pixels.
  int base = 0;
  /// Page size the glyph rectangles refer to, pixels (0 when the file does not say).
  int scaleW = 0;
  int scaleH = 0;
  /// Picture files by page id.
  std::vector<std::string> pageFiles;
  std::unordered_map<uint32_t, Char> chars;
  std::unordered_map<uint64_t, int> kernings;
};

}  // namespace engine
