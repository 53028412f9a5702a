// ZRGraphics: pixel functions on images of 8-bit RGBA pixels (rows top to bottom): reading and
// writing single pixels, a scan-line flood fill that stops at border colours within a
// tolerance, and multiplying colours by alpha and back.
#pragma once

#include <vector>

#include "engine/base/color.h"
#include "engine/base/vec2.h"
#include "engine/render/image.h"

class ZRGraphics {
 public:
  ZRGraphics() = delete;

  // ---- single pixels (x from the left, y from the top row; outside the image: transparent
  // black, and writes are ignored) ----

  static engine::Color4B getPointColor(engine::Image* image, int x, int y);
  static engine::Color4B getImagePointColor(engine::Image* image, int x, int y);
  static void setPointColor(engine::Image* image, int x, int y, const engine::Color4B& color);
  static void setImagePointColor(engine::Image* image, int x, int y, const engine::Color4B& color);

  // ---- flood fill ----

  /// Whether `color` is within `tolerance` of one of `borders`: the sum of the absolute
  /// differences of the four channels is at most the tolerance.
  static bool ccc4BEqual(const engine::Color4B& color, const std::vector<engine::Color4B>& borders,
                         int tolerance);
  /// Paints row `y` from `x` in `direction` (-1 left, +1 right) until a border colour or the
  /// image's edge (the first / last column is painted); returns the pixels painted.
  static int fillLine(engine::Image* image, int x, int y, int direction,
                      const engine::Color4B& fill, const std::vector<engine::Color4B>& borders,
                      int tolerance);
  /// Pushes onto `seeds` the new seeds of row `y` between the columns `left` and `right`
  /// (inclusive): for each run of open pixels (neither exactly the fill colour nor a border),
  /// the closed pixel right after it, or its last pixel when the run reaches `right`.
  static void searchNewSeed(engine::Image* image, int left, int right, int y,
                            const engine::Color4B& fill,
                            const std::vector<engine::Color4B>& borders, int tolerance,
                            std::vector<engine::Vec2>* seeds);
  /// Fills the area around `seed` (pixels, y from the top; clamped into the image) with `fill`,
  /// stopping at the border colours and at the image's edges, which are painted like any other
  /// pixel. False (logged) for an empty or non-RGBA image.
  static bool fillColor(engine::Image* image, const engine::Vec2& seed, const engine::Color4B& fill,
                        const std::vector<engine::Color4B>& borders, int tolerance);
  static bool fillColor(engine::Image* image, const engine::Vec2& seed, const engine::Color4B& fill,
                        const engine::Color4B& border, int tolerance);

  // ---- alpha ----

  /// Multiplies each pixel's colour channels by alpha / 255 (truncated).
  static void blendAlpha(engine::Image* image);
  /// Divides them by alpha / 255 (at most 255); pixels with alpha 0 keep their colour, which
  /// cannot be recovered.
  static void unblendAlpha(engine::Image* image);
};
