// ZRAABB: an axis-aligned box in 3D, as 3D sprites measure their meshes.
#pragma once

#include <algorithm>
#include <initializer_list>

#include "engine/base/mat4.h"
#include "engine/base/vec2.h"

struct ZRAABB {
  engine::Vec3 min;
  engine::Vec3 max;
  /// A box that holds nothing yet (merging a point makes it that point).
  bool empty = true;

  /// Grows the box to hold the point.
  void merge(const engine::Vec3& p) {
    if (empty) {
      min = max = p;
      empty = false;
      return;
    }
    min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
  }
  void merge(const ZRAABB& box) {
    if (box.empty) return;
    merge(box.min);
    merge(box.max);
  }
  void reset() { *this = ZRAABB{}; }
  engine::Vec3 size() const { return empty ? engine::Vec3{} : max - min; }
  /// The box around this one's eight corners after the transform.
  ZRAABB transformed(const engine::Mat4& transform) const {
    ZRAABB out;
    if (empty) return out;
    for (float x : {min.x, max.x}) {
      for (float y : {min.y, max.y}) {
        for (float z : {min.z, max.z})
          out.merge(transform.transformPoint(engine::Vec3{x, y, z}));
      }
    }
    return out;
  }
  /// Whether the ray (origin, direction) meets the box at or after its origin.
  bool intersectsRay(const engine::Vec3& origin, const engine::Vec3& direction) const {
    if (empty) return false;
    float tMin = 0.0f;
    float tMax = 3.0e38f;
    const float o[3] = {origin.x, origin.y, origin.z};
    const float d[3] = {direction.x, direction.y, direction.z};
    const float lo[3] = {min.x, min.y, min.z};
    const float hi[3] = {max.x, max.y, max.z};
    for (int axis = 0; axis < 3; ++axis) {
      if (d[axis] == 0.0f) {
        // Parallel to this pair of faces: inside the slab or never.
        if (o[axis] < lo[axis] || o[axis] > hi[axis]) return false;
        continue;
      }
      float t1 = (lo[axis] - o[axis]) / d[axis];
      float t2 = (hi[axis] - o[axis]) / d[axis];
      if (t1 > t2) std::swap(t1, t2);
      tMin = std::max(tMin, t1);
      tMax = std::min(tMax, t2);
      if (tMin > tMax) return false;
    }
    return true;
  }
};
