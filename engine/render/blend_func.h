// BlendFunc: the source and destination factors a draw is blended with, as
// GL enum values, so that headers need no GL include.
#pragma once

#include <cstdint>

namespace engine {

/// The GL blend factors by name (the values of the GL enums).
namespace blend {
inline constexpr uint32_t kZero = 0;
inline constexpr uint32_t kOne = 1;
inline constexpr uint32_t kSrcColor = 0x0300;
inline constexpr uint32_t kOneMinusSrcColor = 0x0301;
inline constexpr uint32_t kSrcAlpha = 0x0302;
inline constexpr uint32_t kOneMinusSrcAlpha = 0x0303;
inline constexpr uint32_t kDstAlpha = 0x0304;
inline constexpr uint32_t kOneMinusDstAlpha = 0x0305;
inline constexpr uint32_t kDstColor = 0x0306;
inline constexpr uint32_t kOneMinusDstColor = 0x0307;
}  // namespace blend

struct BlendFunc {
  /// Source factor (a GL enum such as GL_ONE).
  uint32_t src = blend::kOne;
  /// Destination factor (a GL enum such as GL_ONE_MINUS_SRC_ALPHA).
  uint32_t dst = blend::kOneMinusSrcAlpha;

  constexpr bool operator==(const BlendFunc&) const = default;

  /// No blending: the source replaces the destination.
  static constexpr BlendFunc disable() { return {blend::kOne, blend::kZero}; }
  /// Colours already multiplied by their alpha (the default for pictures).
  static constexpr BlendFunc alphaPremultiplied() {
    return {blend::kOne, blend::kOneMinusSrcAlpha};
  }
  /// Straight colours.
  static constexpr BlendFunc alphaNonPremultiplied() {
    return {blend::kSrcAlpha, blend::kOneMinusSrcAlpha};
  }
  /// Adds the source, weighted by its alpha.
  static constexpr BlendFunc additive() { return {blend::kSrcAlpha, blend::kOne}; }
};

/// How source and destination are combined after weighting.
enum class BlendEquation { Add, Subtract, ReverseSubtract };

}  // namespace engine
