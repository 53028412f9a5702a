// ZRUtils: searches of node trees and lists of points.
#pragma once

#include <string_view>
#include <vector>

#include "engine/base/vec2.h"

namespace engine {
class Node;
}

namespace ZRUtils {

// ---- node trees ----

/// The node's own child with the tag, else a depth-first search of the children in order.
engine::Node* findChildByTag(engine::Node* node, int tag);
/// The first own child whose name starts with the prefix, else the same search inside each
/// child in order.
engine::Node* findChildByNameStartWith(engine::Node* node, std::string_view prefix);
/// The node and every ancestor are visible.
bool isVisibleInParent(engine::Node* node);

// ---- point lists ----

/// Point lists are held by value: a clone is an independent copy.
std::vector<engine::Vec2> cloneCcpArray(const std::vector<engine::Vec2>& list);
void clearCcpArray(std::vector<engine::Vec2>& list);
void releaseCcpArray(std::vector<engine::Vec2>& list);

}  // namespace ZRUtils
