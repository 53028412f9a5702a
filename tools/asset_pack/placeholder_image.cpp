// Shapes are drawn from their signed distance, which gives smooth edges without
// super-sampling; the label is fitted into the shape's inner box and shrunk until it fits.
#include "tools/asset_pack/placeholder_image.h"

#include <algorithm>
#include <cmath>

#include "tools/asset_pack/label_font.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Weverything"
#elif defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#pragma GCC diagnostic ignored "-Wuseless-cast"
#pragma GCC diagnostic ignored "-Wcast-align"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb/stb_image_write.h>
#if defined(__clang__)
#pragma clang diagnostic pop
#elif defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace asset_pack {

namespace {

/// The width of a frame's band, pixels.
float frameBand(float w, float h) {
  return std::max(1.0f, std::min(w, h) / 10.0f);
}

/// Distance from the pixel centre (px, py) to the shape's edge, pixels; negative inside.
float signedDistance(Shape shape, float w, float h, float px, float py) {
  float cx = w * 0.5f;
  float cy = h * 0.5f;
  float dx = std::fabs(px - cx);
  float dy = std::fabs(py - cy);
  switch (shape) {
    case Shape::Rectangle:
      return std::max(dx - cx, dy - cy);
    case Shape::Frame: {
      // Inside the outer rectangle and outside the inner one.
      const float band = frameBand(w, h);
      return std::max(std::max(dx - cx, dy - cy), -std::max(dx - (cx - band), dy - (cy - band)));
    }
    case Shape::RoundedRectangle: {
      float r = std::max(1.0f, std::min(w, h) * 0.18f);
      float qx = dx - (cx - r);
      float qy = dy - (cy - r);
      float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
      return outside + std::min(std::max(qx, qy), 0.0f) - r;
    }
    case Shape::Ellipse: {
      // First-order distance to the ellipse: f / |grad f| with f = (x/rx)^2 + (y/ry)^2 - 1.
      float rx = std::max(cx, 0.5f);
      float ry = std::max(cy, 0.5f);
      float f = (dx * dx) / (rx * rx) + (dy * dy) / (ry * ry) - 1.0f;
      float gx = 2.0f * dx / (rx * rx);
      float gy = 2.0f * dy / (ry * ry);
      float g = std::hypot(gx, gy);
      if (g < 1e-6f) return -std::min(rx, ry);
      return f / g;
    }
  }
  return 0.0f;
}

Rgba darker(Rgba c) {
  auto d = [](uint8_t v) { return static_cast<uint8_t>(v * 6 / 10); };
  return {d(c.r), d(c.g), d(c.b), c.a};
}

/// Black on light colours, white on dark ones.
Rgba textColorOn(Rgba fill) {
  int luminance = (299 * fill.r + 587 * fill.g + 114 * fill.b) / 1000;
  return luminance > 140 ? Rgba{20, 20, 20, 255} : Rgba{250, 250, 250, 255};
}

void writeBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  auto* bytes = static_cast<uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

Canvas paintPlaceholder(const ImageRecipe& recipe, const std::string& label, LabelFont* font) {
  Canvas canvas(recipe.width, recipe.height);
  const auto w = static_cast<float>(recipe.width);
  const auto h = static_cast<float>(recipe.height);
  const float rim = std::clamp(std::min(w, h) / 40.0f, 1.0f, 4.0f);
  const Rgba rimColor = darker(recipe.color);
  for (int y = 0; y < recipe.height; ++y) {
    for (int x = 0; x < recipe.width; ++x) {
      float d = signedDistance(recipe.shape, w, h, static_cast<float>(x) + 0.5f,
                               static_cast<float>(y) + 0.5f);
      float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
      if (coverage <= 0.0f) continue;
      // Inside the rim the fill colour, across it the darker one, blended over one pixel;
      // the canvas is still empty, so the pixel is set rather than blended.
      float inner = std::clamp(0.5f - (d + rim), 0.0f, 1.0f);
      auto mix = [inner](uint8_t from, uint8_t to) {
        return static_cast<uint8_t>(std::lround(from + (to - from) * inner));
      };
      uint8_t* p = &canvas.pixels[(static_cast<size_t>(y) * static_cast<size_t>(recipe.width) +
                                   static_cast<size_t>(x)) *
                                  4];
      p[0] = mix(rimColor.r, recipe.color.r);
      p[1] = mix(rimColor.g, recipe.color.g);
      p[2] = mix(rimColor.b, recipe.color.b);
      p[3] = static_cast<uint8_t>(std::lround(recipe.color.a * coverage));
    }
  }
  if (font == nullptr || label.empty()) return canvas;

  // The box the text must fit in: an ellipse's inscribed rectangle is about 70% of it; a frame
  // has its name in the bottom band.
  float boxScale = recipe.shape == Shape::Ellipse ? 0.7f : 0.9f;
  const float boxHeight = recipe.shape == Shape::Frame ? frameBand(w, h) : h;
  int maxWidth = static_cast<int>(w * boxScale);
  int maxHeight = static_cast<int>(boxHeight * boxScale);
  int size = std::min(64, static_cast<int>(boxHeight * 0.4f));
  LabelFont::Extent extent;
  for (; size >= kMinLabelPixels; --size) {
    extent = font->measure(label, size);
    if (extent.width <= maxWidth && extent.ascent + extent.descent <= maxHeight) break;
  }
  if (size < kMinLabelPixels) return canvas;
  int x = (recipe.width - extent.width) / 2;
  int top = (recipe.height - (extent.ascent + extent.descent)) / 2;
  if (recipe.shape == Shape::Frame)
    top = recipe.height - static_cast<int>(boxHeight) +
          (static_cast<int>(boxHeight) - (extent.ascent + extent.descent)) / 2;
  font->draw(label, size, x, top + extent.ascent, textColorOn(recipe.color), &canvas);
  return canvas;
}

std::vector<uint8_t> encodePng(const Canvas& canvas) {
  std::vector<uint8_t> out;
  if (stbi_write_png_to_func(writeBytes, &out, canvas.width, canvas.height, 4, canvas.pixels.data(),
                             canvas.width * 4) == 0)
    out.clear();
  return out;
}

}  // namespace asset_pack
