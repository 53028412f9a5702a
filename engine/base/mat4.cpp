// Mat4 arithmetic.
#include "engine/base/mat4.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Builds, multiplies and inverts column-major 4x4 matrices and applies them to points, directions
// and rectangles. The builders start from the identity that a default Mat4 holds and write just
// the entries that differ, so a translation ends up in m[12], m[13] and m[14]. Products and
// inverses first ask isAffine2D whether a short 2D formula will do, and otherwise compute all
// sixteen entries. Vectors are columns on the right: in a * b, b acts first.
Mat4 Mat4::translation(float x, float y, float z) {
  Mat4 r;
  r.m[12] = x;
  r.m[13] = y;
  r.m[14] = z;
  return r;
}

Mat4 Mat4::scaling(float x, float y, float z) {
  Mat4 r;
  r.m[0] = x;
  r.m[5] = y;
  r.m[10] = z;
  return r;
}

// A quarter turn carries +y to +z and +z to -y.
Mat4 Mat4::rotationX(float radians) {
  Mat4 r;
  float c = std::cos(radians), s = std::sin(radians);
  r.m[5] = c;
  r.m[6] = s;
  r.m[9] = -s;
  r.m[10] = c;
  return r;
}

// The minus sign sits on the other side of the diagonal than for X and Z, because a positive
// quarter turn carries +z to +x and +x to -z.
Mat4 Mat4::rotationY(float radians) {
  Mat4 r;
  float c = std::cos(radians), s = std::sin(radians);
  r.m[0] = c;
  r.m[2] = -s;
  r.m[8] = s;
  r.m[10] = c;
  return r;
}

// Touches only the x/y linear part, so the result still passes isAffine2D and keeps the short
// paths.
Mat4 Mat4::rotationZ(float radians) {
  Mat4 r;
  float c = std::cos(radians), s = std::sin(radians);
  r.m[0] = c;
  r.m[1] = s;
  r.m[4] = -s;
  r.m[5] = c;
  return r;
}

// Maps the box to -1..1 on each axis. With left 0 and right 800, m[0] is 0.0025 and m[12] is -1,
// so x = 0 lands on -1 and x = 800 on 1. The view looks down -z: z = -zNear gives -1, z = -zFar
// gives 1. The two bounds of a pair must differ, since their difference is a divisor.
Mat4 Mat4::orthographic(float left, float right, float bottom, float top, float zNear,
                        float zFar) {
  Mat4 r;
  r.m[0] = 2.0f / (right - left);
  r.m[5] = 2.0f / (top - bottom);
  r.m[10] = -2.0f / (zFar - zNear);
  r.m[12] = -(right + left) / (right - left);
  r.m[13] = -(top + bottom) / (top - bottom);
  r.m[14] = -(zFar + zNear) / (zFar - zNear);
  return r;
}

Mat4 Mat4::perspective(float fovY, float aspect, float zNear, float zFar) {
  Mat4 r;
  // Degrees times pi / 360 is half the angle in radians: 90 degrees gives tan(pi / 4) = 1, so f is
  // 1.
  float f = 1.0f / std::tan(fovY * 3.14159265f / 360.0f);
  r.m[0] = f / aspect;
  r.m[5] = f;
  // With zNear 1 and zFar 3, m[10] is -2 and m[14] is -3. A point at z = -1 gets -1 / 1 = -1, one
  // at z = -3 gets 3 / 3 = 1.
  r.m[10] = (zFar + zNear) / (zNear - zFar);
  // Makes w equal to -z, the divisor that shrinks distant points.
  r.m[11] = -1.0f;
  r.m[14] = 2.0f * zFar * zNear / (zNear - zFar);
  // The identity left a 1 here, which would add itself to w.
  r.m[15] = 0.0f;
  return r;
}

// Builds the view matrix from an orthonormal basis: f forward, s to the side, u up. `up` need not
// be perpendicular to f but must not be parallel to it, or the cross product is zero and there is
// no side axis. u needs no normalizing, as s and f are perpendicular unit vectors.
Mat4 Mat4::lookAt(Vec3 eye, Vec3 target, Vec3 up) {
  Vec3 f = (target - eye).normalized();
  Vec3 s = f.cross(up).normalized();
  Vec3 u = s.cross(f);
  Mat4 r;
  // The axes go into rows, not columns: the transpose of a rotation is its inverse, and a view
  // matrix undoes the camera's placement.
  r.m[0] = s.x;
  r.m[4] = s.y;
  r.m[8] = s.z;
  r.m[1] = u.x;
  r.m[5] = u.y;
  r.m[9] = u.z;
  r.m[2] = -f.x;
  r.m[6] = -f.y;
  r.m[10] = -f.z;
  // Moves the eye to the origin. With the eye at (0, 0, 5) looking at the origin, m[14] is -5, so
  // the target lies 5 units down -z.
  r.m[12] = -s.dot(eye);
  r.m[13] = -u.dot(eye);
  r.m[14] = f.dot(eye);
  return r;
}

// The common case for nodes, whose products and inverses are cheap.
bool Mat4::isAffine2D() const {
  // The comparisons are exact. A matrix that is off by a rounding error merely takes the general
  // path, which computes the same result.
  return m[2] == 0.0f && m[3] == 0.0f && m[6] == 0.0f && m[7] == 0.0f && m[8] == 0.0f &&
         m[9] == 0.0f && m[10] == 1.0f && m[11] == 0.0f && m[14] == 0.0f && m[15] == 1.0f;
}

// The result applies `o` first, then this matrix: translation(10, 0) * scaling(2, 2) takes x = 3
// to 16, the reverse order takes it to 26.
Mat4 Mat4::operator*(const Mat4& o) const {
  if (isAffine2D() && o.isAffine2D()) {
    // The entries not written here keep their identity values, which is correct only because both
    // operands have them too.
    Mat4 r;
    r.m[0] = m[0] * o.m[0] + m[4] * o.m[1];
    r.m[1] = m[1] * o.m[0] + m[5] * o.m[1];
    r.m[4] = m[0] * o.m[4] + m[4] * o.m[5];
    r.m[5] = m[1] * o.m[4] + m[5] * o.m[5];
    r.m[12] = m[0] * o.m[12] + m[4] * o.m[13] + m[12];
    r.m[13] = m[1] * o.m[12] + m[5] * o.m[13] + m[13];
    return r;
  }
  Mat4 r;
  for (int c = 0; c < 4; ++c) {
    for (int row = 0; row < 4; ++row) {
      r.m[c * 4 + row] = m[0 * 4 + row] * o.m[c * 4 + 0] + m[1 * 4 + row] * o.m[c * 4 + 1] +
                         m[2 * 4 + row] * o.m[c * 4 + 2] + m[3 * 4 + row] * o.m[c * 4 + 3];
    }
  }
  return r;
}

Mat4 Mat4::inverted(bool* ok) const {
  if (isAffine2D()) {
    float det = m[0] * m[5] - m[4] * m[1];
    // A zero scale on either axis gives a determinant of 0; the finite test also catches overflow
    // and NaN entries.
    if (det == 0.0f || !std::isfinite(det)) {
      if (ok != nullptr) *ok = false;
      return {};
    }
    float inv = 1.0f / det;
    Mat4 r;
    r.m[0] = m[5] * inv;
    r.m[1] = -m[1] * inv;
    r.m[4] = -m[4] * inv;
    r.m[5] = m[0] * inv;
    // Uses the linear part inverted just above, so it has to come after it. For x' = 2x + 10 the
    // inverse scale is 0.5 and the offset -(0.5 * 10) = -5, which takes 16 back to 3.
    r.m[12] = -(r.m[0] * m[12] + r.m[4] * m[13]);
    r.m[13] = -(r.m[1] * m[12] + r.m[5] * m[13]);
    if (ok != nullptr) *ok = true;
    return r;
  }
  const auto& a = m;
  std::array<float, 16> inv{};
  // General case by cofactors: `inv` first collects the adjugate (the transposed cofactors), which
  // becomes the inverse once divided by the determinant.
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] +
           a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] -
           a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] +
           a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] -
            a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] -
           a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] +
           a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] -
           a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] +
            a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] +
           a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] -
           a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] +
            a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] -
            a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] -
           a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] +
           a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] -
            a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] +
            a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // Expands along the first column, reusing four cofactors already computed.
  float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  if (det == 0.0f || !std::isfinite(det)) {
    if (ok != nullptr) *ok = false;
    return {};
  }
  Mat4 r;
  float invDet = 1.0f / det;
  for (int i = 0; i < 16; ++i) r.m[i] = inv[i] * invDet;
  if (ok != nullptr) *ok = true;
  return r;
}

Vec3 Mat4::transformPoint(Vec3 p) const {
  float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
  float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
  float z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
  float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
  // A w of 0 has no finite point to divide to, so the undivided coordinates are returned.
  if (w != 1.0f && w != 0.0f) return {x / w, y / w, z / w};
  return {x, y, z};
}

// Leaves out m[12] to m[14], so translation has no effect, and does not renormalize: a scaled
// matrix returns a scaled direction.
Vec3 Mat4::transformVector(Vec3 v) const {
  return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
          m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

// All four corners are needed, because a rotation or a negative scale changes which one is the
// minimum. A quarter turn about z takes the rectangle (0, 0, 2, 1) to (-1, 0, 1, 2).
Rect transformRect(const Rect& rect, const Mat4& t) {
  Vec2 corners[4] = {t.transformPoint(Vec2{rect.getMinX(), rect.getMinY()}),
                     t.transformPoint(Vec2{rect.getMaxX(), rect.getMinY()}),
                     t.transformPoint(Vec2{rect.getMinX(), rect.getMaxY()}),
                     t.transformPoint(Vec2{rect.getMaxX(), rect.getMaxY()})};
  float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
  for (const Vec2& c : corners) {
    minX = std::min(minX, c.x);
    maxX = std::max(maxX, c.x);
    minY = std::min(minY, c.y);
    maxY = std::max(maxY, c.y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace engine
