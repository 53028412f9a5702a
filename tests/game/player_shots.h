// Reading the desktop player's screenshots in design points (1363 x 768, y up), whatever size
// the frame was drawn at, and comparing colours with a tolerance.
#pragma once

#include <functional>
#include <string>

#include "engine/base/color.h"
#include "engine/render/image.h"

namespace game_testing {

/// The shot's pixel at a design point.
inline engine::Color4B pixelAt(const engine::Image* image, float x, float y) {
  const int width = image->getWidth();
  const int height = image->getHeight();
  int px = static_cast<int>(x * static_cast<float>(width) / 1363.0f);
  int py = height - 1 - static_cast<int>(y * static_cast<float>(height) / 768.0f);
  return image->getPixel(px, py);
}

/// Each of red, green and blue within `tolerance` of the expected colour.
inline bool near(engine::Color4B actual, engine::Color4B expected, int tolerance = 24) {
  auto close = [tolerance](int a, int b) { return a - b <= tolerance && b - a <= tolerance; };
  return close(actual.r, expected.r) && close(actual.g, expected.g) && close(actual.b, expected.b);
}

/// The share (0 to 1) of the shot's pixels in the design-point rectangle around `centre`
/// (`halfWidth`, `halfHeight` to each side) for which `test` holds.
inline float regionShare(const engine::Image* image, float cx, float cy, float halfWidth,
                         float halfHeight, const std::function<bool(engine::Color4B)>& test) {
  int hits = 0;
  int count = 0;
  for (float y = cy - halfHeight; y <= cy + halfHeight; y += 2.0f) {
    for (float x = cx - halfWidth; x <= cx + halfWidth; x += 2.0f) {
      ++count;
      hits += test(pixelAt(image, x, y)) ? 1 : 0;
    }
  }
  return count > 0 ? static_cast<float>(hits) / static_cast<float>(count) : 0.0f;
}

/// "r,g,b", for failure messages.
inline std::string describe(engine::Color4B c) {
  return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

}  // namespace game_testing
