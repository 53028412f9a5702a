// Shapes as triangles.
#include "engine/render/draw_node.h"

#include <algorithm>
#include <cmath>

#include "engine/render/renderer.h"

namespace engine {

namespace {
// Turns dots, lines, polygons, circles and curves into coloured triangles that stay in chunks
// until clear. Lines become quads, filled shapes become fans and curves become polylines; all end
// up as vertices and 16-bit indices in a chunk picked by chunkFor. Colours are premultiplied when
// stored, so draw can apply the opacity by scaling all four channels alike. Width and colour are
// fixed when a shape is added, so changing lineWidth_ affects only later shapes.
constexpr size_t kChunkVertices = 60000;
// Far below kChunkVertices, so the points of a circle always fit into one chunk as a fan.
constexpr unsigned kMaxSegments = 4096;

Color4B premultiplied(const Color4F& c) {
  auto channel = [](float v) {
    // Clamping does not remove NaN, and converting NaN to an integer is undefined, so values that
    // are not finite become 0 first.
    v = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
    return static_cast<uint8_t>(v * 255.0f + 0.5f);
  };
  // For example, red 1, green 0.5, blue 0 and alpha 0.5 are stored as 128, 64, 0 and 128; the 0.5
  // added in `channel` rounds to nearest.
  float a = std::isfinite(c.a) ? std::clamp(c.a, 0.0f, 1.0f) : 0.0f;
  return {channel(c.r * a), channel(c.g * a), channel(c.b * a), channel(a)};
}

bool finite(const Vec2& p) {
  return std::isfinite(p.x) && std::isfinite(p.y);
}

// Points around a circle stretched by the scales, the first at `angle` (radians), counter-
// clockwise; at least 3 and at most kMaxSegments of them.
std::vector<Vec2> ellipsePoints(const Vec2& center, float radius, float angle, unsigned segments,
                                float scaleX, float scaleY) {
  segments = std::clamp(segments, 3u, kMaxSegments);
  std::vector<Vec2> points(segments);
  // The first point is not repeated at the end, so outlines need closing by the caller. Four
  // segments at angle 0 and radius 10 give (10, 0), (0, 10), (-10, 0) and (0, -10) around the
  // centre.
  float step = 2.0f * 3.14159265f / static_cast<float>(segments);
  for (unsigned i = 0; i < segments; ++i) {
    float a = angle + step * static_cast<float>(i);
    points[i] = {center.x + radius * std::cos(a) * scaleX,
                 center.y + radius * std::sin(a) * scaleY};
  }
  return points;
}
}  // namespace

DrawNode* DrawNode::create() {
  auto* node = new DrawNode();
  return autoreleaseIfInitialised(node, node->init());
}

size_t DrawNode::getVertexCount() const {
  size_t n = 0;
  for (const auto& c : chunks_)
    n += c.vertices.size();
  return n;
}

// Returns a chunk with room for the whole shape, since its indices can only refer to vertices of
// the same chunk. With 59998 vertices stored, a quad would make 60002, over the limit of 60000, so
// a new chunk starts. The limit stays below 65536, which keeps the uint16_t casts of the callers
// from wrapping. Callers must ask for no more than kChunkVertices.
DrawNode::Chunk& DrawNode::chunkFor(size_t vertices) {
  if (chunks_.empty() || chunks_.back().vertices.size() + vertices > kChunkVertices)
    chunks_.emplace_back();
  return chunks_.back();
}

void DrawNode::addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4B& color) {
  Chunk& chunk = chunkFor(3);
  // Taken before the vertices are added, so it is the index of the shape's first corner.
  auto base = static_cast<uint16_t>(chunk.vertices.size());
  for (const Vec2& p : {a, b, c})
    chunk.vertices.push_back({{p, 0.0f}, color, {0.5f, 0.5f}});
  chunk.indices.insert(chunk.indices.end(),
                       {base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2)});
}

void DrawNode::addQuad(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d,
                       const Color4B& color) {
  // a-b-c-d around the quad
  Chunk& chunk = chunkFor(4);
  auto base = static_cast<uint16_t>(chunk.vertices.size());
  for (const Vec2& p : {a, b, c, d})
    chunk.vertices.push_back({{p, 0.0f}, color, {0.5f, 0.5f}});
  // Two triangles share the diagonal from a to c: with base 8 the indices are 8, 9, 10 and 8, 10,
  // 11.
  chunk.indices.insert(chunk.indices.end(),
                       {base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2),
                        base, static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 3)});
}

// Every triangle starts at points[0], so five points give 0-1-2, 0-2-3 and 0-3-4. This fills
// convex outlines; a concave one fits only if its whole inside can be seen from points[0]. All
// points are checked before a chunk is touched, so one that is not finite drops the entire shape.
void DrawNode::addFan(const Vec2* points, size_t count, const Color4B& color) {
  if (points == nullptr || count < 3 || count > kChunkVertices) return;
  for (size_t i = 0; i < count; ++i)
    if (!finite(points[i])) return;
  Chunk& chunk = chunkFor(count);
  auto base = static_cast<uint16_t>(chunk.vertices.size());
  for (size_t i = 0; i < count; ++i)
    chunk.vertices.push_back({{points[i], 0.0f}, color, {0.5f, 0.5f}});
  for (size_t i = 1; i + 1 < count; ++i) {
    chunk.indices.insert(chunk.indices.end(), {base, static_cast<uint16_t>(base + i),
                                               static_cast<uint16_t>(base + i + 1)});
  }
}

void DrawNode::addThickLine(const Vec2& from, const Vec2& to, float halfWidth,
                            const Color4B& color) {
  // Written as a negated comparison so that a NaN width is refused along with zero and negative
  // ones.
  if (!finite(from) || !finite(to) || !(halfWidth > 0.0f)) return;
  Vec2 d = to - from;
  // The normal is the direction turned by 90 degrees and scaled to half the width. From (0, 0) to
  // (10, 0) with half width 2 it is (0, 2), and the quad covers y from -2 to 2. A line of no
  // length has no direction to normalise, so it gets a fixed normal.
  Vec2 n =
      d.lengthSquared() > 0.0f ? Vec2{-d.y, d.x}.normalized() * halfWidth : Vec2{0.0f, halfWidth};
  // With half width 2, a line of no length becomes a 4 by 4 square around its point.
  Vec2 along = d.lengthSquared() > 0.0f ? Vec2{} : Vec2{halfWidth, 0.0f};  // a dot for a point
  addQuad(from - n - along, to - n + along, to + n + along, from + n - along, color);
}

void DrawNode::drawDot(const Vec2& position, float radius, const Color4F& color) {
  drawSolidCircle(position, radius, 0.0f, kDefaultSegments, 1.0f, 1.0f, color);
}

void DrawNode::drawPoint(const Vec2& position, float pointSize, const Color4F& color) {
  // pointSize is the side of a square centred on the position.
  float h = pointSize / 2.0f;
  if (!finite(position) || !(h > 0.0f)) return;
  addQuad({position.x - h, position.y - h}, {position.x + h, position.y - h},
          {position.x + h, position.y + h}, {position.x - h, position.y + h}, premultiplied(color));
}

void DrawNode::drawPoints(const Vec2* positions, size_t count, float pointSize,
                          const Color4F& color) {
  if (positions == nullptr) return;
  for (size_t i = 0; i < count; ++i)
    drawPoint(positions[i], pointSize, color);
}

void DrawNode::drawLine(const Vec2& from, const Vec2& to, const Color4F& color) {
  addThickLine(from, to, lineWidth_ / 2.0f, premultiplied(color));
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
  if (!(radius > 0.0f)) return;
  // The radius is passed as the half width, so the discs at both ends match the edges of the line
  // and round it off.
  addThickLine(from, to, radius, premultiplied(color));
  drawSolidCircle(from, radius, 0.0f, 16, 1.0f, 1.0f, color);
  drawSolidCircle(to, radius, 0.0f, 16, 1.0f, 1.0f, color);
}

void DrawNode::drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
  // The corners go around the rectangle, which both the outline and the fill need. The two given
  // corners may be any opposite pair.
  Vec2 points[4] = {origin, {destination.x, origin.y}, destination, {origin.x, destination.y}};
  drawPoly(points, 4, true, color);
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
  Vec2 points[4] = {origin, {destination.x, origin.y}, destination, {origin.x, destination.y}};
  drawSolidPoly(points, 4, color);
}

void DrawNode::drawPoly(const Vec2* points, size_t count, bool closePolygon, const Color4F& color) {
  if (points == nullptr || count < 2) return;
  Color4B c = premultiplied(color);
  for (size_t i = 0; i + 1 < count; ++i)
    addThickLine(points[i], points[i + 1], lineWidth_ / 2.0f, c);
  // With two points, the closing edge would only retrace the single line already drawn.
  if (closePolygon && count > 2) addThickLine(points[count - 1], points[0], lineWidth_ / 2.0f, c);
}

void DrawNode::drawPolygon(const Vec2* points, size_t count, const Color4F& fillColor,
                           float borderWidth, const Color4F& borderColor) {
  if (points == nullptr || count < 3) return;
  if (fillColor.a > 0.0f) addFan(points, count, premultiplied(fillColor));
  if (borderWidth > 0.0f && borderColor.a > 0.0f) {
    Color4B c = premultiplied(borderColor);
    for (size_t i = 0; i < count; ++i) {
      const Vec2& a = points[i];
      // The remainder wraps the last corner back to the first, which closes the border.
      const Vec2& b = points[(i + 1) % count];
      // borderWidth serves as the half width here, so a border of 2 reaches 2 to each side of the
      // edge.
      addThickLine(a, b, borderWidth, c);
      // A disc on each corner fills the wedge left open between the ends of two edges.
      drawSolidCircle(a, borderWidth, 0.0f, 12, 1.0f, 1.0f, borderColor);
    }
  }
}

void DrawNode::drawSolidPoly(const Vec2* points, size_t count, const Color4F& color) {
  addFan(points, count, premultiplied(color));
}

void DrawNode::drawTriangle(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Color4F& color) {
  if (!finite(p1) || !finite(p2) || !finite(p3)) return;
  addTriangle(p1, p2, p3, premultiplied(color));
}

void DrawNode::drawCircle(const Vec2& center, float radius, float angle, unsigned segments,
                          bool drawLineToCenter, float scaleX, float scaleY, const Color4F& color) {
  // The scales and the angle are not checked here; points they make non-finite are refused later
  // in addThickLine.
  if (!(radius > 0.0f) || !finite(center)) return;
  std::vector<Vec2> points = ellipsePoints(center, radius, angle, segments, scaleX, scaleY);
  drawPoly(points.data(), points.size(), true, color);
  // points[0] lies at `angle`, so this radius shows how far the circle is turned.
  if (drawLineToCenter) drawLine(points[0], center, color);
}

void DrawNode::drawCircle(const Vec2& center, float radius, float angle, unsigned segments,
                          bool drawLineToCenter, const Color4F& color) {
  drawCircle(center, radius, angle, segments, drawLineToCenter, 1.0f, 1.0f, color);
}

void DrawNode::drawSolidCircle(const Vec2& center, float radius, float angle, unsigned segments,
                               float scaleX, float scaleY, const Color4F& color) {
  if (!(radius > 0.0f) || !finite(center)) return;
  std::vector<Vec2> points = ellipsePoints(center, radius, angle, segments, scaleX, scaleY);
  addFan(points.data(), points.size(), premultiplied(color));
}

void DrawNode::drawSolidCircle(const Vec2& center, float radius, float angle, unsigned segments,
                               const Color4F& color) {
  drawSolidCircle(center, radius, angle, segments, 1.0f, 1.0f, color);
}

void DrawNode::drawQuadBezier(const Vec2& origin, const Vec2& control, const Vec2& destination,
                              unsigned segments, const Color4F& color) {
  // At least one segment is needed, since the count is the divisor of t below.
  segments = std::clamp(segments, 1u, kMaxSegments);
  std::vector<Vec2> points(segments + 1);
  for (unsigned i = 0; i <= segments; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(segments);
    float u = 1.0f - t;
    // The weights add up to 1, so the curve starts exactly at origin and ends at destination. At t
    // = 0.5 they are 0.25, 0.5 and 0.25.
    points[i] = origin * (u * u) + control * (2.0f * u * t) + destination * (t * t);
  }
  drawPoly(points.data(), points.size(), false, color);
}

void DrawNode::drawCubicBezier(const Vec2& origin, const Vec2& control1, const Vec2& control2,
                               const Vec2& destination, unsigned segments, const Color4F& color) {
  segments = std::clamp(segments, 1u, kMaxSegments);
  std::vector<Vec2> points(segments + 1);
  for (unsigned i = 0; i <= segments; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(segments);
    float u = 1.0f - t;
    // The cubic weights also add up to 1; at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125.
    points[i] = origin * (u * u * u) + control1 * (3.0f * u * u * t) +
                control2 * (3.0f * u * t * t) + destination * (t * t * t);
  }
  drawPoly(points.data(), points.size(), false, color);
}

void DrawNode::clear() {
  chunks_.clear();
}

void DrawNode::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
  if (renderer == nullptr || chunks_.empty()) return;
  Material material{nullptr, nullptr, blendFunc_};
  unsigned opacity = displayedOpacity_;
  for (const Chunk& chunk : chunks_) {
    const Vertex* vertices = chunk.vertices.data();
    // The scaling is done on a copy, because scaling the stored colours would darken them further
    // on every draw. Full opacity skips the copy.
    if (opacity != 255) {
      // Premultiplied colours: every channel scales with the opacity.
      scratch_.assign(chunk.vertices.begin(), chunk.vertices.end());
      for (Vertex& v : scratch_) {
        // The product is at most 65025, well within unsigned, and the division rounds down: 200 at
        // opacity 128 gives 100.
        v.color = {static_cast<uint8_t>(v.color.r * opacity / 255),
                   static_cast<uint8_t>(v.color.g * opacity / 255),
                   static_cast<uint8_t>(v.color.b * opacity / 255),
                   static_cast<uint8_t>(v.color.a * opacity / 255)};
      }
      vertices = scratch_.data();
    }
    // scratch_ is refilled for the next chunk, so the renderer has to be done with these vertices
    // when the call returns.
    renderer->addTriangles(
        globalZOrder_, material,
        {vertices, chunk.vertices.size(), chunk.indices.data(), chunk.indices.size()}, transform);
  }
}

}  // namespace engine
