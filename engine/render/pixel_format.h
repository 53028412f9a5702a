// The pixel layouts of images and textures.
#pragma once

#include <cstddef>

namespace engine {

enum class PixelFormat {
  /// 8 bits each of red, green, blue and alpha.
  RGBA8888,
  /// 8 bits each of red, green and blue.
  RGB888,
  /// 8 bits of alpha only (glyph coverage).
  A8,
  /// 8 bits of intensity (grey).
  I8,
  /// 8 bits of intensity and 8 of alpha (glyph fill and outline).
  AI88,
};

/// Bytes per pixel of a format.
constexpr size_t bytesPerPixel(PixelFormat format) {
  switch (format) {
    case PixelFormat::RGBA8888:
      return 4;
    case PixelFormat::RGB888:
      return 3;
    case PixelFormat::AI88:
      return 2;
    case PixelFormat::A8:
    case PixelFormat::I8:
      return 1;
  }
  return 4;
}

}  // namespace engine
