// Reading the desktop player's screenshots in design points (1363 x 768, y up), whatever size
// the frame was drawn at, and comparing colours with a tolerance.
#pragma once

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

/// "r,g,b", for failure messages.
inline std::string describe(engine::Color4B c) {
  return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

}  // namespace game_testing
