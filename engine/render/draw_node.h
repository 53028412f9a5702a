// DrawNode: shapes in plain colours (dots, lines, segments, rectangles,
// circles, polygons, Bezier curves), kept as triangles in node space and drawn
// in one submission. Colours are 0-1 with straight alpha; the node's displayed
// opacity multiplies them. Polygons are filled as fans, so they must be convex.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/color.h"
#include "engine/render/blend_func.h"
#include "engine/render/vertex.h"
#include "engine/scene/node.h"

namespace engine {

class DrawNode : public Node {
 public:
  /// Segments of a circle when none are given.
  static constexpr unsigned kDefaultSegments = 32;

  static DrawNode* create();

  // shapes (positions in node space, design points)

  /// A filled circle.
  void drawDot(const Vec2& position, float radius, const Color4F& color);
  /// A square point `pointSize` points across.
  void drawPoint(const Vec2& position, float pointSize, const Color4F& color);
  void drawPoints(const Vec2* positions, size_t count, float pointSize, const Color4F& color);
  /// A straight line of the current line width.
  void drawLine(const Vec2& from, const Vec2& to, const Color4F& color);
  /// A line `radius` points either side of the axis, with round ends.
  void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
  /// The outline of the rectangle with these two opposite corners.
  void drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
  void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
  /// A polyline through the points, closed back to the first when asked.
  void drawPoly(const Vec2* points, size_t count, bool closePolygon, const Color4F& color);
  /// A filled convex polygon with an optional border `borderWidth` points either side of its edges.
  void drawPolygon(const Vec2* points, size_t count, const Color4F& fillColor, float borderWidth,
                   const Color4F& borderColor);
  void drawSolidPoly(const Vec2* points, size_t count, const Color4F& color);
  void drawTriangle(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Color4F& color);
  /// A circle outline; `angle` (radians) turns the first segment, the scales stretch it.
  void drawCircle(const Vec2& center, float radius, float angle, unsigned segments,
                  bool drawLineToCenter, float scaleX, float scaleY, const Color4F& color);
  void drawCircle(const Vec2& center, float radius, float angle, unsigned segments,
                  bool drawLineToCenter, const Color4F& color);
  void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned segments,
                       float scaleX, float scaleY, const Color4F& color);
  void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned segments,
                       const Color4F& color);
  void drawQuadBezier(const Vec2& origin, const Vec2& control, const Vec2& destination,
                      unsigned segments, const Color4F& color);
  void drawCubicBezier(const Vec2& origin, const Vec2& control1, const Vec2& control2,
                       const Vec2& destination, unsigned segments, const Color4F& color);
  /// Removes every shape.
  void clear();

  /// Width of lines, outlines and points drawn from now on, design points (default 1).
  void setLineWidth(float width) { lineWidth_ = width > 0.0f ? width : 0.0f; }
  float getLineWidth() const { return lineWidth_; }
  void setBlendFunc(const BlendFunc& blendFunc) { blendFunc_ = blendFunc; }
  const BlendFunc& getBlendFunc() const { return blendFunc_; }
  /// Vertices held (for tests and budgets).
  size_t getVertexCount() const;

  void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

 protected:
  DrawNode() = default;

 private:
  struct Chunk {
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
  };
  /// Room for `vertices` more in one chunk; returns the index of the first.
  Chunk& chunkFor(size_t vertices);
  void addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4B& color);
  void addQuad(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d, const Color4B& color);
  void addFan(const Vec2* points, size_t count, const Color4B& color);
  void addThickLine(const Vec2& from, const Vec2& to, float halfWidth, const Color4B& color);

  std::vector<Chunk> chunks_;
  std::vector<Vertex> scratch_;
  float lineWidth_ = 1.0f;
  BlendFunc blendFunc_ = BlendFunc::alphaPremultiplied();
};

}  // namespace engine
