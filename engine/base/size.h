// A width and a height (design points unless a caller says otherwise).
#pragma once

#include "engine/base/vec2.h"

namespace engine {

struct Size {
  float width = 0.0f;
  float height = 0.0f;

  constexpr Size() = default;
  constexpr Size(float w, float h) : width(w), height(h) {}
  constexpr explicit Size(Vec2 v) : width(v.x), height(v.y) {}

  constexpr Size operator*(float s) const { return {width * s, height * s}; }
  constexpr Size operator/(float s) const { return {width / s, height / s}; }
  constexpr bool operator==(const Size&) const = default;
  constexpr explicit operator Vec2() const { return {width, height}; }
  constexpr bool isEmpty() const { return width == 0.0f && height == 0.0f; }
};

}  // namespace engine
