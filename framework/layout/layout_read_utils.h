// Small readings the layout readers share: bytes, colours, the two-decimal numbers of
// version-2 files, file names.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "engine/base/color.h"
#include "engine/base/vec2.h"
#include "engine/platform/file_utils.h"
#include "engine/scene/node.h"
#include "framework/layout/zr_json.h"

namespace layout_read {

/// An int clamped to 0-255.
inline uint8_t clampByte(int value) {
  return static_cast<uint8_t>(value < 0 ? 0 : (value > 255 ? 255 : value));
}

/// The colour of three int members (255 each when missing).
inline engine::Color3B colorOf(const ZRJson* json, const char* r, const char* g, const char* b) {
  return {clampByte(json->getInt(r, 255)), clampByte(json->getInt(g, 255)),
          clampByte(json->getInt(b, 255))};
}

/// A number kept to two decimals: times 100, truncated toward zero, divided by 100, all in
/// float, so that a value written with two decimals comes back as the float it names (0.29
/// stays 0.29, where double arithmetic gives 0.28). The product's own rounding (a few units
/// of its last place) is taken as the whole number it misses, or 655.35 would become 655.34;
/// a real third decimal is still cut (12.345 gives 12.34).
inline float twoDecimals(float value) {
  if (!std::isfinite(value)) return 0.0f;
  float scaled = value * 100.0f;
  // Past 2^23 a float has no fraction left to drop (and the truncation would overflow).
  if (std::fabs(scaled) >= 8388608.0f) return value;
  const float nearest = std::nearbyint(scaled);
  const float lastPlace = std::nextafter(std::fabs(nearest), INFINITY) - std::fabs(nearest);
  if (std::fabs(scaled - nearest) <= 4.0f * lastPlace) scaled = nearest;
  return static_cast<float>(static_cast<int>(scaled)) / 100.0f;
}

/// A two-decimal member (version 2), `fallback` when missing.
inline float twoDecimalsOf(const ZRJson* json, const char* key, float fallback) {
  const ZRJson* value = json != nullptr ? json->get(key) : nullptr;
  if (value == nullptr || !(value->isNumber() || value->isBool())) return fallback;
  return twoDecimals(value->floatValue());
}

/// The full path the file utilities find for `file`, or `file` itself when they find none (so
/// that the reader, the preloader and the timeline name a file the same way). Any thread.
inline std::string fullPathOrName(const std::string& file) {
  std::string full = engine::FileUtils::shared().fullPathForFilename(file);
  return full.empty() ? file : full;
}

/// Colour and opacity are set only when they change: each change recolours the node and,
/// with cascading on, its whole subtree.
inline void setColorOf(engine::Node* node, const engine::Color3B& color) {
  if (!(node->getColor() == color)) node->setColor(color);
}
inline void setOpacityOf(engine::Node* node, uint8_t opacity) {
  if (node->getOpacity() != opacity) node->setOpacity(opacity);
}

}  // namespace layout_read
