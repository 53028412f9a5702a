// The contact sheet: each picture scaled down by averaging the pixels a tile pixel covers, on a
// dark ground, with its name in light letters under it.
#include "host/desktop/contact_sheet.h"

#include <algorithm>
#include <cstdint>

#include "engine/base/log.h"
#include "engine/base/ref_ptr.h"
#include "engine/platform/file_utils.h"
#include "engine/render/font_free_type.h"
#include "engine/render/image.h"

namespace {

using engine::Color4B;

const Color4B kGround{40, 40, 44, 255};
const Color4B kInk{235, 235, 235, 255};
/// Space between tiles and around the sheet, pixels.
constexpr int kGap = 6;
/// The most tiles a sheet holds: past it the sheet would pass the image size limits.
constexpr int kMaxTiles = 400;

/// The picture at `path` as it is (screenshots lie outside the asset folders), or null (logged).
engine::RefPtr<engine::Image> readPicture(const std::string& path) {
  std::string bytes;
  std::string error;
  if (!engine::FileUtils::readWholeFile(
          path, engine::FileUtils::sizeLimit(engine::FileUtils::FileKind::Picture), &bytes,
          &error)) {
    engine::logWarning("contact sheet: %s: %s", path.c_str(), error.c_str());
    return nullptr;
  }
  engine::RefPtr<engine::Image> image = engine::Image::create();
  if (!image->initWithImageData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()))
    return nullptr;
  // Colours as they show, not multiplied by their alpha.
  if (image->hasPremultipliedAlpha()) image->reversePremultipliedAlpha();
  return image;
}

/// Draws `picture` into the sheet's rectangle at (left, top) of `width` x `height`, each pixel
/// the average of the picture's pixels it covers.
void drawScaled(engine::Image* sheet, const engine::Image& picture, int left, int top, int width,
                int height) {
  const int pw = picture.getWidth();
  const int ph = picture.getHeight();
  for (int y = 0; y < height; ++y) {
    const int y0 = y * ph / height;
    const int y1 = std::max(y0 + 1, (y + 1) * ph / height);
    for (int x = 0; x < width; ++x) {
      const int x0 = x * pw / width;
      const int x1 = std::max(x0 + 1, (x + 1) * pw / width);
      int r = 0, g = 0, b = 0, n = 0;
      for (int sy = y0; sy < y1; ++sy) {
        for (int sx = x0; sx < x1; ++sx) {
          const Color4B c = picture.getPixel(sx, sy);
          r += c.r;
          g += c.g;
          b += c.b;
          ++n;
        }
      }
      sheet->setPixel(left + x, top + y,
                      {static_cast<uint8_t>(r / n), static_cast<uint8_t>(g / n),
                       static_cast<uint8_t>(b / n), 255});
    }
  }
}

/// Blends `ink` into a pixel by `coverage` (0-255).
void blendPixel(engine::Image* sheet, int x, int y, Color4B ink, int coverage) {
  if (x < 0 || y < 0 || x >= sheet->getWidth() || y >= sheet->getHeight()) return;
  const Color4B under = sheet->getPixel(x, y);
  auto mix = [coverage](int a, int b) {
    return static_cast<uint8_t>((a * (255 - coverage) + b * coverage) / 255);
  };
  sheet->setPixel(x, y, {mix(under.r, ink.r), mix(under.g, ink.g), mix(under.b, ink.b), 255});
}

/// Writes `text` from `left` on the baseline `baseline`, cut at `right`.
void drawText(engine::Image* sheet, engine::FontFreeType* font, const std::string& text, int left,
              int baseline, int right) {
  int pen = left;
  for (char c : text) {
    engine::GlyphBitmap glyph;
    const auto code = static_cast<char32_t>(static_cast<unsigned char>(c));
    if (!font->renderGlyph(code, &glyph)) continue;
    if (pen + glyph.left + glyph.width > right) {
      // The rest does not fit: an ellipsis of three dots where there is room.
      for (int dot = 0; dot < 3 && pen + 2 <= right; ++dot, pen += 3)
        blendPixel(sheet, pen, baseline - 1, kInk, 255);
      return;
    }
    for (int y = 0; y < glyph.height; ++y)
      for (int x = 0; x < glyph.width; ++x)
        blendPixel(sheet, pen + glyph.left + x, baseline - glyph.top + y, kInk,
                   glyph.pixels[static_cast<size_t>(y * glyph.width + x)]);
    pen += glyph.advance;
  }
}

}  // namespace

std::string contactSheetLabel(const std::string& picturePath) {
  const size_t slash = picturePath.find_last_of('/');
  std::string name = slash == std::string::npos ? picturePath : picturePath.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

bool writeContactSheet(const std::vector<std::string>& pictures, const std::string& outPath,
                       const ContactSheetOptions& options) {
  if (pictures.empty()) {
    engine::logWarning("contact sheet %s: there are no pictures to put on it", outPath.c_str());
    return false;
  }
  const int count = std::min(static_cast<int>(pictures.size()), kMaxTiles);
  if (count < static_cast<int>(pictures.size()))
    engine::logWarning("contact sheet %s: %d pictures; the first %d are on it", outPath.c_str(),
                       static_cast<int>(pictures.size()), count);

  std::vector<engine::RefPtr<engine::Image>> read;
  read.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i)
    read.push_back(readPicture(pictures[static_cast<size_t>(i)]));

  // Every tile has the proportions of the first picture that could be read (16:9 otherwise).
  const int tileWidth = std::clamp(options.tileWidth, 16, 1024);
  int tileHeight = tileWidth * 9 / 16;
  for (const auto& image : read) {
    if (image && image->getWidth() > 0) {
      tileHeight = std::max(1, tileWidth * image->getHeight() / image->getWidth());
      break;
    }
  }
  tileHeight = std::min(tileHeight, 1024);
  const int labelHeight = std::clamp(options.labelPixels, 6, 64) + 6;
  const int columns = std::clamp(options.columns, 1, count);
  const int rows = (count + columns - 1) / columns;
  const int width = kGap + columns * (tileWidth + kGap);
  const int height = kGap + rows * (tileHeight + labelHeight + kGap);

  engine::RefPtr<engine::Image> sheet = engine::Image::create();
  if (!sheet->initWithColor(width, height, kGround)) {
    engine::logWarning("contact sheet %s: %d x %d pixels is too large", outPath.c_str(), width,
                       height);
    return false;
  }

  engine::RefPtr<engine::FontFreeType> font;
  if (!options.fontFile.empty())
    font = engine::FontFreeType::create(options.fontFile, std::clamp(options.labelPixels, 6, 64));
  if (!font) engine::logWarning("contact sheet %s: written without names", outPath.c_str());

  for (int i = 0; i < count; ++i) {
    const int left = kGap + (i % columns) * (tileWidth + kGap);
    const int top = kGap + (i / columns) * (tileHeight + labelHeight + kGap);
    const engine::Image* picture = read[static_cast<size_t>(i)].get();
    std::string label = contactSheetLabel(pictures[static_cast<size_t>(i)]);
    if (picture != nullptr && !picture->isEmpty())
      drawScaled(sheet.get(), *picture, left, top, tileWidth, tileHeight);
    else
      label += " (unreadable)";
    if (font)
      drawText(sheet.get(), font.get(), label, left + 2, top + tileHeight + 3 + font->getAscender(),
               left + tileWidth);
  }
  if (!sheet->saveToFile(outPath)) {
    engine::logWarning("contact sheet %s: cannot be written", outPath.c_str());
    return false;
  }
  return true;
}
