// The sizes every scene and layer starts from, published by the director:
// the window in design points, and the visible part of it under the policy.
#pragma once

#include "engine/base/size.h"
#include "engine/base/vec2.h"

namespace engine {

struct WindowMetrics {
  /// The design resolution, design points (what a full-window layer covers).
  Size winSize{1363.0f, 768.0f};
  /// The part of the design area visible on the screen, design points.
  Size visibleSize{1363.0f, 768.0f};
  /// Lower-left corner of the visible part, design points.
  Vec2 visibleOrigin;
};

/// Process-wide metrics; the director writes them, nodes read them.
WindowMetrics& windowMetrics();

}  // namespace engine
