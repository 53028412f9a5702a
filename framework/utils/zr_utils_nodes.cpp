// Searches of the node tree, visibility through the ancestors and point lists.
#include "framework/utils/zr_utils_nodes.h"

#include "engine/scene/node.h"
#include "framework/utils/zr_utils_strings.h"

// The node itself is not tested, only what lies below it. A direct child wins over a deeper match
// in an earlier branch, because getChildByTag runs before the descent.
engine::Node* ZRUtils::findChildByTag(engine::Node* node, int tag) {
  if (node == nullptr) return nullptr;
  if (engine::Node* own = node->getChildByTag(tag)) return own;
  for (const auto& child : node->getChildren())
    if (engine::Node* found = findChildByTag(child.get(), tag)) return found;
  return nullptr;
}

engine::Node* ZRUtils::findChildByNameStartWith(engine::Node* node, std::string_view prefix) {
  if (node == nullptr) return nullptr;
  // Two passes keep the search shallow first: the names of all direct children are compared before
  // the second loop enters one of them. An empty prefix matches the first child.
  for (const auto& child : node->getChildren())
    if (startWith(child->getName(), prefix)) return child.get();
  for (const auto& child : node->getChildren())
    if (engine::Node* found = findChildByNameStartWith(child.get(), prefix)) return found;
  return nullptr;
}

bool ZRUtils::isVisibleInParent(engine::Node* node) {
  for (engine::Node* n = node; n != nullptr; n = n->getParent())
    if (!n->isVisible()) return false;
  // A null node skips the loop and counts as not visible.
  return node != nullptr;
}

std::vector<engine::Vec2> ZRUtils::cloneCcpArray(const std::vector<engine::Vec2>& list) {
  return list;
}

void ZRUtils::clearCcpArray(std::vector<engine::Vec2>& list) {
  list.clear();
}

void ZRUtils::releaseCcpArray(std::vector<engine::Vec2>& list) {
  list.clear();
  // clear() keeps the capacity; this asks for the memory back as well, though the library may
  // decline.
  list.shrink_to_fit();
}
