// Curve: how an animated value eases from one key to the next: linear, stepped (holds until
// the next key) or a cubic bezier through (0, 0), (cx1, cy1), (cx2, cy2), (1, 1).
#pragma once

#include <cstdint>

namespace engine::skeleton {

enum class CurveType : uint8_t { Linear, Stepped, Bezier };

struct Curve {
  CurveType type = CurveType::Linear;
  /// Bezier control points: x is the fraction of the time between the keys (kept within
  /// 0-1 so that time only moves forward), y the fraction of the value change.
  float cx1 = 0.0f;
  float cy1 = 0.0f;
  float cx2 = 1.0f;
  float cy2 = 1.0f;

  static Curve linear() { return {}; }
  static Curve stepped() { return {CurveType::Stepped, 0.0f, 0.0f, 1.0f, 1.0f}; }
  /// A bezier; x coordinates outside 0-1 are clamped into it.
  static Curve bezier(float cx1, float cy1, float cx2, float cy2);

  /// The fraction of the value change reached at fraction `x` (0-1) of the time between the
  /// keys: x itself when linear, 0 until the next key when stepped.
  float ease(float x) const;
};

}  // namespace engine::skeleton
