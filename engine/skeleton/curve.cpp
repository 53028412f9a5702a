// Easing by a cubic bezier: the time fraction is solved for the curve's parameter, then the
// value fraction is read at that parameter.
#include "engine/skeleton/curve.h"

#include <algorithm>
#include <cmath>

namespace engine::skeleton {

namespace {

// One coordinate of the bezier through 0, p1, p2, 1 at parameter t.
float bezierAt(float p1, float p2, float t) {
  float u = 1.0f - t;
  return 3.0f * u * u * t * p1 + 3.0f * u * t * t * p2 + t * t * t;
}

float bezierSlopeAt(float p1, float p2, float t) {
  float u = 1.0f - t;
  return 3.0f * u * u * p1 + 6.0f * u * t * (p2 - p1) + 3.0f * t * t * (1.0f - p2);
}

}  // namespace

Curve Curve::bezier(float cx1, float cy1, float cx2, float cy2) {
  auto clampUnit = [](float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; };
  auto finite = [](float v) { return std::isfinite(v) ? v : 0.0f; };
  return {CurveType::Bezier, clampUnit(cx1), finite(cy1), clampUnit(cx2), finite(cy2)};
}

float Curve::ease(float x) const {
  switch (type) {
    case CurveType::Linear:
      return x;
    case CurveType::Stepped:
      return x >= 1.0f ? 1.0f : 0.0f;
    case CurveType::Bezier:
      break;
  }
  if (!(x > 0.0f)) return 0.0f;
  if (x >= 1.0f) return 1.0f;
  // With both x control points in 0-1 the x coordinate never decreases, so there is one
  // parameter for each time fraction. Newton's method finds it in a few steps; bisection
  // takes over where the slope is too flat for it.
  constexpr float kTolerance = 1e-6f;
  float t = x;
  bool solved = false;
  for (int i = 0; i < 8; ++i) {
    float error = bezierAt(cx1, cx2, t) - x;
    if (std::fabs(error) < kTolerance) {
      solved = true;
      break;
    }
    float slope = bezierSlopeAt(cx1, cx2, t);
    if (std::fabs(slope) < 1e-6f) break;
    t -= error / slope;
    if (t < 0.0f || t > 1.0f) break;
  }
  if (!solved) {
    float low = 0.0f, high = 1.0f;
    t = x;
    for (int i = 0; i < 40; ++i) {
      float value = bezierAt(cx1, cx2, t);
      if (std::fabs(value - x) < kTolerance) break;
      if (value < x) {
        low = t;
      } else {
        high = t;
      }
      t = (low + high) * 0.5f;
    }
  }
  return bezierAt(cy1, cy2, t);
}

}  // namespace engine::skeleton
