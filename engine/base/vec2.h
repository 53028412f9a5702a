// Two- and three-component float vectors (design points unless a caller says otherwise).
#pragma once

#include <cmath>

namespace engine {

// Small value types for float arithmetic in two and three dimensions. The operators return new
// values, and the compound assignments of Vec2 are written in terms of the binary ones, so a
// change to + or * carries over to += and *=. Lengths feed distance and normalization, and xy()
// together with the Vec3 constructor taking a Vec2 converts between the two types.
struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vec2() = default;
  constexpr Vec2(float px, float py) : x(px), y(py) {}

  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  Vec2& operator+=(Vec2 o) { return *this = *this + o; }
  Vec2& operator-=(Vec2 o) { return *this = *this - o; }
  Vec2& operator*=(float s) { return *this = *this * s; }
  // Exact comparison of each component; use fuzzyEquals for results of arithmetic.
  constexpr bool operator==(const Vec2&) const = default;

  constexpr float dot(Vec2 o) const { return x * o.x + y * o.y; }
  // The z component of the 3D cross product. It is positive when o lies counter-clockwise from
  // this vector with y up: (1,0) and (0,1) give 1, swapped they give -1.
  constexpr float cross(Vec2 o) const { return x * o.y - y * o.x; }
  float length() const { return std::sqrt(x * x + y * y); }
  // Enough for comparing lengths, and it saves the square root.
  constexpr float lengthSquared() const { return x * x + y * y; }
  float distance(Vec2 o) const { return (*this - o).length(); }
  /// Unit vector in the same direction; the zero vector stays zero.
  Vec2 normalized() const {
    float l = length();
    // The test guards the division; a NaN length fails it as well and gives the zero vector.
    return l > 0.0f ? Vec2{x / l, y / l} : Vec2{};
  }
  /// Angle from the positive x axis, radians in (-pi, pi].
  float angle() const { return std::atan2(y, x); }
  /// Rotated counter-clockwise about the origin by `radians`.
  Vec2 rotated(float radians) const {
    float c = std::cos(radians), s = std::sin(radians);
    return {x * c - y * s, x * s + y * c};
  }
  // t is not clamped, so values outside 0..1 extrapolate. From (0,10) to (10,20), t = 0.25 gives
  // (2.5,12.5).
  static constexpr Vec2 lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
  bool fuzzyEquals(Vec2 o, float eps) const {
    // Each axis is tested on its own and the limit is included: with eps 1, (0,0) and (1,1) match
    // although they are about 1.41 apart.
    return std::fabs(x - o.x) <= eps && std::fabs(y - o.y) <= eps;
  }
};

constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }

struct Vec3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  constexpr Vec3() = default;
  constexpr Vec3(float px, float py, float pz) : x(px), y(py), z(pz) {}
  constexpr Vec3(Vec2 v, float pz) : x(v.x), y(v.y), z(pz) {}

  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr bool operator==(const Vec3&) const = default;
  constexpr float dot(Vec3 o) const { return x * o.x + y * o.y + z * o.z; }
  constexpr Vec3 cross(Vec3 o) const {
    // Right-handed order: x cross y gives z, and swapping the operands flips the sign.
    return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
  }
  float length() const { return std::sqrt(x * x + y * y + z * z); }
  Vec3 normalized() const {
    float l = length();
    return l > 0.0f ? Vec3{x / l, y / l, z / l} : Vec3{};
  }
  constexpr Vec2 xy() const { return {x, y}; }
};

}  // namespace engine
