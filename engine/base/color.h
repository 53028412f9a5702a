// Colours: 8-bit RGB and RGBA, and float RGBA in [0, 1].
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

struct Color4F;

struct Color3B {
  uint8_t r = 255;
  uint8_t g = 255;
  uint8_t b = 255;

  constexpr Color3B() = default;
  constexpr Color3B(uint8_t pr, uint8_t pg, uint8_t pb) : r(pr), g(pg), b(pb) {}
  constexpr bool operator==(const Color3B&) const = default;

  static constexpr Color3B white() { return {255, 255, 255}; }
  static constexpr Color3B black() { return {0, 0, 0}; }
  static constexpr Color3B red() { return {255, 0, 0}; }
  static constexpr Color3B green() { return {0, 255, 0}; }
  static constexpr Color3B blue() { return {0, 0, 255}; }
  static constexpr Color3B gray() { return {166, 166, 166}; }
};

struct Color4B {
  uint8_t r = 255;
  uint8_t g = 255;
  uint8_t b = 255;
  uint8_t a = 255;

  constexpr Color4B() = default;
  constexpr Color4B(uint8_t pr, uint8_t pg, uint8_t pb, uint8_t pa) : r(pr), g(pg), b(pb), a(pa) {}
  constexpr Color4B(Color3B c, uint8_t pa) : r(c.r), g(c.g), b(c.b), a(pa) {}
  constexpr bool operator==(const Color4B&) const = default;
  constexpr Color3B rgb() const { return {r, g, b}; }
};

struct Color4F {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;

  constexpr Color4F() = default;
  constexpr Color4F(float pr, float pg, float pb, float pa) : r(pr), g(pg), b(pb), a(pa) {}
  constexpr explicit Color4F(Color4B c)
      : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}
  constexpr Color4F(Color3B c, float pa)
      : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(pa) {}
  constexpr bool operator==(const Color4F&) const = default;
};

/// The channel value (0-255 units) `t` of the way from `from` to `to`, rounded to the nearest
/// whole value and kept in 0-255: `t` may leave [0, 1] under easing, and `to` may lie outside
/// the range for a tint by an amount.
inline uint8_t mixChannel(float from, float to, float t) {
  float value = from + (to - from) * t;
  return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 255.0f)));
}

}  // namespace engine
