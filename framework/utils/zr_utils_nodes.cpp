// Searches of the node tree, visibility through the ancestors, point lists and particles.
#include "engine/base/log.h"
#include "engine/render/particle_system_quad.h"
#include "engine/scene/node.h"
#include "framework/utils/zr_utils.h"

// Tests all direct children before going deeper, then searches each child's subtree completely
// before the next one. A deep match under the first child therefore wins over a shallower one
// under the second. The starting node's own tag is not tested, and null gives null.
engine::Node* ZRUtils::findChildByTag(engine::Node* node, int tag) {
  if (node == nullptr) return nullptr;
  if (engine::Node* own = node->getChildByTag(tag)) return own;
  for (const auto& child : node->getChildren())
    if (engine::Node* found = findChildByTag(child.get(), tag)) return found;
  return nullptr;
}

// Searches in the same order as findChildByTag, comparing names by their beginning; the starting
// node's own name is not tested.
engine::Node* ZRUtils::findChildByNameStartWith(engine::Node* node, std::string_view prefix) {
  if (node == nullptr) return nullptr;
  for (const auto& child : node->getChildren())
    if (startWith(child->getName(), prefix)) return child.get();
  for (const auto& child : node->getChildren())
    if (engine::Node* found = findChildByNameStartWith(child.get(), prefix)) return found;
  return nullptr;
}

bool ZRUtils::isVisibleInParent(engine::Node* node) {
  for (engine::Node* n = node; n != nullptr; n = n->getParent())
    if (!n->isVisible()) return false;
  // Reached when no node on the way to the root is hidden. A null node skips the loop, and counts
  // as not visible.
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
  // clear() keeps the capacity; this asks for the memory back as well, which is what sets the
  // method apart from clearCcpArray.
  list.shrink_to_fit();
}

engine::Node* ZRUtils::playParticle(const std::string& file, engine::Node* parent, int zOrder,
                                    bool autoRemove, bool centre, engine::Vec2 position,
                                    float scale, float rotation) {
  // Checked before the particle is created, so none is made without a parent to hold it.
  if (parent == nullptr) {
    engine::logWarning("playParticle %s: no parent", file.c_str());
    return nullptr;
  }
  // A file that cannot be read still gives a node (an empty system), logged by the reader.
  engine::ParticleSystemQuad* particle = engine::ParticleSystemQuad::create(file);
  if (particle == nullptr) return nullptr;
  particle->setAutoRemoveOnFinish(autoRemove);
  if (centre) {
    engine::Rect content;
    // The hook is optional. When it is not set or returns false, the middle of the parent's
    // content size is used: 200 by 100 gives (100, 50).
    if (s_contentRectInNode != nullptr && s_contentRectInNode(parent, &content)) {
      particle->setPosition(content.center());
    } else {
      const engine::Size& size = parent->getContentSize();
      particle->setPosition(size.width / 2.0f, size.height / 2.0f);
    }
  } else {
    particle->setPosition(position);
  }
  particle->setScale(scale);
  particle->setRotation(rotation);
  parent->addChild(particle, zOrder, file);
  return particle;
}
