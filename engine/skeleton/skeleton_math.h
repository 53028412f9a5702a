// Small angle helpers shared by the skeleton's maths (degrees, counter-clockwise).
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

/// The same angle in [-180, 180).
inline float wrapDegrees(float degrees) {
  if (degrees >= -180.0f && degrees < 180.0f) return degrees;
  return degrees - 360.0f * std::floor((degrees + 180.0f) / 360.0f);
}

}  // namespace engine::skeleton
