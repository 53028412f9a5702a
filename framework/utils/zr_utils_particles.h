// ZRUtils: particle systems placed in a parent (library whelpwise_framework, which knows the
// framework nodes' content rectangles).
#pragma once

#include <string>

#include "engine/base/vec2.h"

namespace engine {
class Node;
}

namespace ZRUtils {

// ---- particles ----

/// A particle system from a property-list file added to `parent` (named after the file);
/// at the parent's centre when `centre`, else at `position`.
engine::Node* playParticle(const std::string& file, engine::Node* parent, int zOrder,
                           bool autoRemove, bool centre, engine::Vec2 position, float scale,
                           float rotation);

}  // namespace ZRUtils
