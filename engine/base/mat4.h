// Mat4: a column-major 4x4 float matrix, the transform of every node
// (2D nodes use its affine part; the orbit action and 3D sprites use the rest).
#pragma once

#include <array>

#include "engine/base/rect.h"
#include "engine/base/vec2.h"

namespace engine {

struct Mat4 {
  /// m[column * 4 + row], the layout OpenGL expects.
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  static Mat4 identity() { return {}; }
  static Mat4 translation(float x, float y, float z = 0.0f);
  static Mat4 scaling(float x, float y, float z = 1.0f);
  /// Rotation about the axis by `radians`, counter-clockwise looking down the axis.
  static Mat4 rotationX(float radians);
  static Mat4 rotationY(float radians);
  static Mat4 rotationZ(float radians);
  static Mat4 orthographic(float left, float right, float bottom, float top, float zNear,
                           float zFar);
  /// Perspective projection; `fovY` in degrees.
  static Mat4 perspective(float fovY, float aspect, float zNear, float zFar);
  static Mat4 lookAt(Vec3 eye, Vec3 target, Vec3 up);

  float& at(int row, int column) { return m[column * 4 + row]; }
  float at(int row, int column) const { return m[column * 4 + row]; }

  Mat4 operator*(const Mat4& o) const;
  bool operator==(const Mat4&) const = default;

  /// The inverse; identity when the matrix is singular (with `ok` false).
  Mat4 inverted(bool* ok = nullptr) const;

  /// Transforms a point (w = 1), dividing by w when a projection made it differ from 1.
  Vec3 transformPoint(Vec3 p) const;
  Vec2 transformPoint(Vec2 p) const {
    // Without a projection (the 2D case, and hit tests) w stays 1: two rows are enough.
    if (m[3] == 0.0f && m[7] == 0.0f && m[15] == 1.0f)
      return {m[0] * p.x + m[4] * p.y + m[12], m[1] * p.x + m[5] * p.y + m[13]};
    return transformPoint(Vec3{p, 0.0f}).xy();
  }
  /// Transforms a direction (w = 0).
  Vec3 transformVector(Vec3 v) const;

  bool isIdentity() const { return *this == Mat4{}; }
  /// Whether only the x/y linear part and the x/y translation differ from identity (the
  /// transform of a 2D node).
  bool isAffine2D() const;
};

/// Axis-aligned bounding box of a rectangle's four corners after the transform.
Rect transformRect(const Rect& rect, const Mat4& transform);

}  // namespace engine
