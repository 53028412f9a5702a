// Small angle and 2 x 2 matrix helpers shared by the skeleton's maths (degrees,
// counter-clockwise; y up).
#pragma once

#include <cmath>

namespace engine::skeleton {

inline constexpr float kDegreesToRadians = 3.14159265358979323846f / 180.0f;
inline constexpr float kRadiansToDegrees = 180.0f / 3.14159265358979323846f;

inline float cosDegrees(float degrees) {
  return std::cos(degrees * kDegreesToRadians);
}
inline float sinDegrees(float degrees) {
  return std::sin(degrees * kDegreesToRadians);
}
inline float atan2Degrees(float y, float x) {
  return std::atan2(y, x) * kRadiansToDegrees;
}

/// Length of the vector (x, y) (without std::hypot's care for overflow, which costs).
inline float vectorLength(float x, float y) {
  return std::sqrt(x * x + y * y);
}

/// The same angle in [-180, 180).
inline float wrapDegrees(float degrees) {
  if (degrees >= -180.0f && degrees < 180.0f) return degrees;
  return degrees - 360.0f * std::floor((degrees + 180.0f) / 360.0f);
}

/// A linear map of the plane: x' = a x + b y, y' = c x + d y. Its columns (a, c) and (b, d)
/// are where the x and y axes go.
struct Linear2 {
  float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f;

  float determinant() const { return a * d - b * c; }
  /// The inverse; the zero map when there is none.
  Linear2 inverted() const {
    float det = determinant();
    if (det == 0.0f || !std::isfinite(det)) return {0.0f, 0.0f, 0.0f, 0.0f};
    return {d / det, -b / det, -c / det, a / det};
  }
  void apply(float x, float y, float* outX, float* outY) const {
    *outX = a * x + b * y;
    *outY = c * x + d * y;
  }
  friend Linear2 operator*(const Linear2& l, const Linear2& r) {
    return {l.a * r.a + l.b * r.c, l.a * r.b + l.b * r.d, l.c * r.a + l.d * r.c,
            l.c * r.b + l.d * r.d};
  }
};

/// Direction (degrees counter-clockwise) and length of the map's x and y axes.
inline float angleX(const Linear2& m) {
  return atan2Degrees(m.c, m.a);
}
inline float angleY(const Linear2& m) {
  return atan2Degrees(m.d, m.b);
}
inline float lengthX(const Linear2& m) {
  return vectorLength(m.a, m.c);
}
inline float lengthY(const Linear2& m) {
  return vectorLength(m.b, m.d);
}

/// The map with both axes turned by `degrees`.
inline Linear2 turned(const Linear2& m, float degrees) {
  float c = cosDegrees(degrees), s = sinDegrees(degrees);
  return Linear2{c, -s, s, c} * m;
}
/// The map with its y axis turned by `degrees`, keeping its length.
inline Linear2 withYTurned(const Linear2& m, float degrees) {
  float angle = angleY(m) + degrees, length = lengthY(m);
  return {m.a, cosDegrees(angle) * length, m.c, sinDegrees(angle) * length};
}
/// The map with its x / y axis scaled by `s`.
inline Linear2 withXScaled(const Linear2& m, float s) {
  return {m.a * s, m.b, m.c * s, m.d};
}
inline Linear2 withYScaled(const Linear2& m, float s) {
  return {m.a, m.b * s, m.c, m.d * s};
}

/// The linear part of a bone's local pose: the x axis turned by rotation + shearX and scaled
/// by scaleX, the y axis turned by rotation + 90 + shearY and scaled by scaleY.
inline Linear2 localLinear(float rotation, float scaleX, float scaleY, float shearX, float shearY) {
  float rx = rotation + shearX, ry = rotation + 90.0f + shearY;
  return {cosDegrees(rx) * scaleX, cosDegrees(ry) * scaleY, sinDegrees(rx) * scaleX,
          sinDegrees(ry) * scaleY};
}

/// A local pose's rotation, scales and y shear (x shear 0) that make `m` through
/// localLinear. A reflection is kept as a negative y scale, so the shear stays within a
/// quarter turn.
struct LinearParts {
  float rotation = 0.0f, scaleX = 1.0f, scaleY = 1.0f, shearY = 0.0f;
};
inline LinearParts decompose(const Linear2& m) {
  LinearParts parts;
  float lengthX = std::sqrt(m.a * m.a + m.c * m.c);
  float lengthY = std::sqrt(m.b * m.b + m.d * m.d);
  if (lengthX < 1e-6f) {
    // The x axis has collapsed: only the y axis gives a direction.
    parts.scaleX = 0.0f;
    parts.scaleY = lengthY;
    parts.rotation = lengthY > 0.0f ? atan2Degrees(m.d, m.b) - 90.0f : 0.0f;
    return parts;
  }
  float sign = m.determinant() < 0.0f ? -1.0f : 1.0f;
  parts.rotation = atan2Degrees(m.c, m.a);
  parts.scaleX = lengthX;
  parts.scaleY = sign * lengthY;
  parts.shearY = lengthY > 0.0f
                     ? wrapDegrees(atan2Degrees(sign * m.d, sign * m.b) - parts.rotation - 90.0f)
                     : 0.0f;
  return parts;
}

}  // namespace engine::skeleton
