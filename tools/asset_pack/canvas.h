// Canvas: the RGBA pixels of one placeholder image (top row first, straight alpha) and the
// blending the shape and its label are painted with.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "tools/asset_pack/asset_manifest.h"

namespace asset_pack {

struct Canvas {
  Canvas(int w, int h)
      : width(w), height(h), pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0) {}

  /// Pixels.
  int width;
  int height;
  /// 4 bytes a pixel, rows top first.
  std::vector<uint8_t> pixels;

  /// Lays `color` over the pixel at `x`, `y` (from the top-left) with `coverage` (0..1) of
  /// its alpha; positions outside the canvas are ignored.
  void blend(int x, int y, Rgba color, float coverage) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    float a = std::clamp(coverage, 0.0f, 1.0f) * static_cast<float>(color.a) / 255.0f;
    if (a <= 0.0f) return;
    uint8_t* p =
        &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    float da = static_cast<float>(p[3]) / 255.0f;
    float outA = a + da * (1.0f - a);
    auto mix = [&](uint8_t src, uint8_t dst) {
      float v = (static_cast<float>(src) * a + static_cast<float>(dst) * da * (1.0f - a)) / outA;
      return static_cast<uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f));
    };
    p[0] = mix(color.r, p[0]);
    p[1] = mix(color.g, p[1]);
    p[2] = mix(color.b, p[2]);
    p[3] = static_cast<uint8_t>(std::clamp(outA * 255.0f + 0.5f, 0.0f, 255.0f));
  }
};

}  // namespace asset_pack
