// ZRGraphics: pixel access, the scan-line flood fill and the alpha multiplications.
#include "framework/draw/zr_graphics.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/base/log.h"

using engine::Color4B;
using engine::Image;

namespace {

// Gate for the functions that touch raw bytes: the fill and the alpha loops step four bytes per
// pixel with alpha last, so null, empty or differently laid out images are turned away here. The
// single-pixel functions go through the image's own accessors and skip it.
bool isRGBA(const Image* image) {
  return image != nullptr && !image->isEmpty() &&
         image->getPixelFormat() == engine::PixelFormat::RGBA8888;
}

// No bounds check: callers keep x and y inside the image. Widening to size_t before multiplying
// keeps large images from overflowing int. At width 10, pixel (3, 2) starts at byte (2 * 10 + 3) *
// 4 = 92.
uint8_t* pixelAt(Image* image, int x, int y) {
  return image->getData() + (static_cast<size_t>(y) * static_cast<size_t>(image->getWidth()) +
                             static_cast<size_t>(x)) *
                                4;
}

bool sameColor(const uint8_t* p, const Color4B& c) {
  return p[0] == c.r && p[1] == c.g && p[2] == c.b && p[3] == c.a;
}

}  // namespace

Color4B ZRGraphics::getPointColor(Image* image, int x, int y) {
  if (image == nullptr) return {0, 0, 0, 0};
  return image->getPixel(x, y);
}

Color4B ZRGraphics::getImagePointColor(Image* image, int x, int y) {
  return getPointColor(image, x, y);
}

void ZRGraphics::setPointColor(Image* image, int x, int y, const Color4B& color) {
  if (image != nullptr) image->setPixel(x, y, color);
}

void ZRGraphics::setImagePointColor(Image* image, int x, int y, const Color4B& color) {
  setPointColor(image, x, y, color);
}

// The tolerance is shared by all four channels: (250, 0, 0, 255) against (255, 0, 0, 255) differs
// by 5, a match at tolerance 5 but not at 4. An empty list matches nothing, so only the image's
// edges then stop a fill.
bool ZRGraphics::ccc4BEqual(const Color4B& color, const std::vector<Color4B>& borders,
                            int tolerance) {
  for (const Color4B& b : borders) {
    int d = std::abs(color.r - b.r) + std::abs(color.g - b.g) + std::abs(color.b - b.b) +
            std::abs(color.a - b.a);
    if (d <= tolerance) return true;
  }
  return false;
}

int ZRGraphics::fillLine(Image* image, int x, int y, int direction, const Color4B& fill,
                         const std::vector<Color4B>& borders, int tolerance) {
  if (!isRGBA(image) || y < 0 || y >= image->getHeight() || direction == 0) return 0;
  const int width = image->getWidth();
  int count = 0;
  const int stepX = direction > 0 ? 1 : -1;
  // A start column outside the image paints nothing, which fillColor relies on when its seed is in
  // column 0 and the leftward scan starts at -1.
  for (int cx = x; cx >= 0 && cx < width; cx += stepX) {
    uint8_t* p = pixelAt(image, cx, y);
    if (ccc4BEqual({p[0], p[1], p[2], p[3]}, borders, tolerance)) break;
    p[0] = fill.r;
    p[1] = fill.g;
    p[2] = fill.b;
    p[3] = fill.a;
    ++count;
  }
  return count;
}

void ZRGraphics::searchNewSeed(Image* image, int left, int right, int y, const Color4B& fill,
                               const std::vector<Color4B>& borders, int tolerance,
                               std::vector<engine::Vec2>* seeds) {
  if (!isRGBA(image) || seeds == nullptr || y < 0 || y >= image->getHeight()) return;
  left = std::max(left, 0);
  right = std::min(right, image->getWidth() - 1);
  bool inRun = false;
  for (int x = left; x <= right; ++x) {
    const uint8_t* p = pixelAt(image, x, y);
    // Pixels already in the fill colour count as closed; otherwise rows just painted would be
    // seeded again and the fill would bounce between them.
    bool open = !sameColor(p, fill) && !ccc4BEqual({p[0], p[1], p[2], p[3]}, borders, tolerance);
    if (open) {
      inRun = true;
    } else if (inRun) {
      // For a run in columns 3 to 5 closed at 6, the seed is 6; fillColor's leftward scan from 5
      // then paints the run.
      seeds->push_back({static_cast<float>(x), static_cast<float>(y)});
      inRun = false;
    }
  }
  // Here the seed is itself open, so the rightward scan can carry on past the span searched.
  if (inRun) seeds->push_back({static_cast<float>(right), static_cast<float>(y)});
}

bool ZRGraphics::fillColor(Image* image, const engine::Vec2& seed, const Color4B& fill,
                           const std::vector<Color4B>& borders, int tolerance) {
  if (!isRGBA(image)) {
    engine::logWarning("%s: %s", "fillColor", "the image is empty or has no alpha channel");
    return false;
  }
  const int width = image->getWidth();
  const int height = image->getHeight();
  auto clampCoordinate = [](float v, int low, int high) {
    // The negated test catches NaN, for which every comparison is false; converting NaN or an
    // out-of-range float to int is undefined. At width 100, 250 becomes 99 and 12.9 becomes 12.
    if (!(v >= static_cast<float>(low))) return low;  // also NaN
    if (v >= static_cast<float>(high)) return high;
    return static_cast<int>(v);
  };
  int seedX = clampCoordinate(seed.x, 0, width - 1);
  int seedY = clampCoordinate(seed.y, 0, height - 1);
  std::vector<engine::Vec2> stack;
  stack.push_back({static_cast<float>(seedX), static_cast<float>(seedY)});
  // Every seed paints a stretch of open pixels, so the fill ends long before this; the bound
  // only guards against a picture that keeps changing under it.
  const size_t maxSeeds = 4 * static_cast<size_t>(width) * static_cast<size_t>(height) + 16;
  size_t seedsTaken = 0;
  while (!stack.empty()) {
    if (++seedsTaken > maxSeeds) {
      engine::logWarning("%s: %s", "fillColor", "stopped: too many seeds");
      return false;
    }
    engine::Vec2 s = stack.back();
    stack.pop_back();
    const int x = static_cast<int>(s.x);
    const int y = static_cast<int>(s.y);
    // The left scan starts beside the seed and the right scan on it, so the seed is counted once
    // and may be a closed pixel. With a border at 6 and three pixels painted leftwards, the span
    // is 3 to 5; if neither scan paints, right falls below left and no row is searched.
    int paintedLeft = fillLine(image, x - 1, y, -1, fill, borders, tolerance);
    int paintedRight = fillLine(image, x, y, 1, fill, borders, tolerance);
    int left = std::max(x - paintedLeft, 0);
    int right = std::min(x + paintedRight - 1, width - 1);
    // The rows above and below, the image's first and last rows included.
    if (y - 1 >= 0) searchNewSeed(image, left, right, y - 1, fill, borders, tolerance, &stack);
    if (y + 1 < height) searchNewSeed(image, left, right, y + 1, fill, borders, tolerance, &stack);
  }
  return true;
}

bool ZRGraphics::fillColor(Image* image, const engine::Vec2& seed, const Color4B& fill,
                           const Color4B& border, int tolerance) {
  return fillColor(image, seed, fill, std::vector<Color4B>{border}, tolerance);
}

// Not idempotent: at alpha 128 a channel of 200 becomes 100, and a second call makes it 50.
void ZRGraphics::blendAlpha(Image* image) {
  if (!isRGBA(image)) return;
  uint8_t* p = image->getData();
  for (size_t i = 0; i + 3 < image->getDataLen(); i += 4) {
    unsigned a = p[i + 3];
    for (size_t c = 0; c < 3; ++c)
      p[i + c] = static_cast<uint8_t>(p[i + c] * a / 255u);
  }
}

// Truncation makes the round trip lossy: 200 at alpha 128 is stored as 100 and comes back as 199.
void ZRGraphics::unblendAlpha(Image* image) {
  if (!isRGBA(image)) return;
  uint8_t* p = image->getData();
  for (size_t i = 0; i + 3 < image->getDataLen(); i += 4) {
    unsigned a = p[i + 3];
    if (a == 0) continue;
    // The cap must come before the narrowing: a channel of 200 at alpha 100 gives 510, which would
    // wrap to 254 in a byte.
    for (size_t c = 0; c < 3; ++c)
      p[i + c] = static_cast<uint8_t>(std::min(255u, p[i + c] * 255u / a));
  }
}
