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

/// Four vertices: top-left, bottom-left, top-right, bottom-right.
struct Quad {
  Vertex tl;
  Vertex bl;
  Vertex tr;
  Vertex br;
};

}  // namespace engine
