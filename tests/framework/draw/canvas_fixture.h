// Helpers of the canvas and pen tests: pen pictures made in memory (square, one colour) and a
// recorder of the stamps a pen makes.
#pragma once

#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/ref_ptr.h"
#include "engine/render/image.h"
#include "engine/render/texture_cache.h"
#include "framework/draw/zr_pen.h"

namespace canvas_testing {

/// A square picture of `size` pixels in one colour (straight alpha), known to the texture cache
/// under `key`, so that ZRPen::create(key) finds it.
inline void addSquarePicture(const std::string& key, int size, engine::Color4B color) {
  std::vector<uint8_t> pixels(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
  for (size_t i = 0; i < pixels.size(); i += 4) {
    // Pictures are premultiplied, as the texture cache makes them from files.
    pixels[i] = static_cast<uint8_t>(color.r * color.a / 255);
    pixels[i + 1] = static_cast<uint8_t>(color.g * color.a / 255);
    pixels[i + 2] = static_cast<uint8_t>(color.b * color.a / 255);
    pixels[i + 3] = color.a;
  }
  engine::RefPtr<engine::Image> image = engine::Image::create();
  image->initWithRawData(pixels.data(), pixels.size(), size, size, engine::PixelFormat::RGBA8888,
                         true);
  engine::TextureCache::shared().addImage(image.get(), key);
}

/// A pen of a `size`-pixel square that records its stamps into `stamps` (when given).
inline ZRPen* squarePen(const std::string& key, int size, engine::Color4B color,
                        std::vector<ZRPenStamp>* stamps = nullptr) {
  addSquarePicture(key, size, color);
  ZRPen* pen = ZRPen::create(key);
  if (pen != nullptr && stamps != nullptr)
    pen->setStampObserver([stamps](const ZRPenStamp& s) { stamps->push_back(s); });
  return pen;
}

inline std::vector<engine::Vec2> positionsOf(const std::vector<ZRPenStamp>& stamps) {
  std::vector<engine::Vec2> out;
  for (const auto& s : stamps)
    out.push_back(s.position);
  return out;
}

}  // namespace canvas_testing
