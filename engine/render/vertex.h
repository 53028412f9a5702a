// The vertex every 2D draw is made of (position, colour, texture coordinates)
// and the quad of four of them that sprites submit.
#pragma once

#include <cstdint>

#include "engine/base/color.h"
#include "engine/base/vec2.h"

namespace engine {

struct Vertex {
  /// Position: node space when submitted, world space (design points) once queued.
  Vec3 position;
  /// Colour, 0-255 per channel (premultiplied for premultiplied pictures).
  Color4B color;
  /// Texture coordinates, 0-1, v = 0 at the first (top) row of a picture.
  Vec2 texCoord;
};
static_assert(sizeof(Vertex) == 24, "vertices are uploaded as they are");

/// The colour a vertex is drawn with: `color` tinted by the node's displayed colour and
/// opacity (each channel product rounded to 0-255), with red, green and blue multiplied by the
/// resulting alpha when the picture holds premultiplied colours.
constexpr Color4B vertexColor(Color4B color, Color3B nodeColor, uint8_t opacity, bool premultiply) {
  auto scale = [](unsigned a, unsigned b) { return static_cast<uint8_t>((a * b + 127) / 255); };
  Color4B out{scale(color.r, nodeColor.r), scale(color.g, nodeColor.g), scale(color.b, nodeColor.b),
              scale(color.a, opacity)};
  if (premultiply) {
    out.r = scale(out.r, out.a);
    out.g = scale(out.g, out.a);
    out.b = scale(out.b, out.a);
  }
  return out;
}

/// Four vertices: top-left, bottom-left, top-right, bottom-right.
struct Quad {
  Vertex tl;
  Vertex bl;
  Vertex tr;
  Vertex br;
};

}  // namespace engine
