// BoneAnchors: making bone-bound anchors and finding the one a tool is over.
#include "game/bone_anchors.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/base/rect.h"
#include "framework/skeleton/zr_skeleton_animation.h"
#include "framework/utils/zr_utils.h"
#include "game/p_base.h"

// Hangs sprites on bones of a skeleton and answers which of them a tool or node is at.
// bindToRandomBones() draws from a list of names, such as numberedBoneNames() gives, and hands
// each new sprite to bindToBone(), which binds it and adds it to anchors_. The searches walk
// anchors_ in the order of adding, so where several anchors match, the first one added wins.
// Taking an anchor out of the list only ends its part in the searches.
std::vector<std::string> BoneAnchors::numberedBoneNames(const std::string& prefix, int count) {
  std::vector<std::string> names;
  for (int i = 1; i <= count; ++i)
    names.push_back(ZRUtils::stringAddInt(prefix, i, 0));
  return names;
}

int BoneAnchors::bindToRandomBones(ZRSkeletonAnimation* skeleton, engine::Node* parent, int count,
                                   std::vector<std::string> boneNames, const std::string& image,
                                   float scale, int zOrder, bool reseedEachPick) {
  if (skeleton == nullptr || parent == nullptr) return 0;
  // Unknown names go before the first pick: a failed binding ends the loop below, so one bad name
  // could otherwise cost the remaining anchors. With count 5 and three usable names, three anchors
  // are made.
  std::erase_if(boneNames, [skeleton](const std::string& name) {
    if (skeleton->findBone(name) != nullptr) return false;
    engine::logWarning("%s: %s %s", "BoneAnchors", "the skeleton has no bone", name.c_str());
    return true;
  });
  int made = 0;
  for (; made < count && !boneNames.empty(); ++made) {
    ZRSprite* anchor = ZRSprite::create(image);
    if (anchor == nullptr) {
      engine::logWarning("%s: %s %s", "BoneAnchors", "no anchor picture", image.c_str());
      break;
    }
    anchor->setScale(scale);
    parent->addChild(anchor, zOrder);
    if (reseedEachPick) ZRUtils::randomize();
    const size_t pick = static_cast<size_t>(ZRUtils::randomInt(static_cast<int>(boneNames.size())));
    const std::string bone = boneNames[pick];
    // Erasing the pick keeps a bone from being used twice, provided the caller's list has no
    // duplicates. The name was copied first because the erase shifts the later ones.
    boneNames.erase(boneNames.begin() + static_cast<std::ptrdiff_t>(pick));
    if (!bindToBone(skeleton, anchor, bone)) {
      // The sprite already hangs on the parent, so it must come off again. The break skips the
      // increment, and the failed anchor is not counted.
      anchor->removeFromParent();
      break;
    }
  }
  return made;
}

bool BoneAnchors::bindToBone(ZRSkeletonAnimation* skeleton, ZRSprite* anchor,
                             const std::string& boneName) {
  if (skeleton == nullptr || anchor == nullptr) return false;
  if (!skeleton->bindNodeToBone(anchor, boneName, {}, true, 0.0f, false, 1.0f)) return false;
  anchor->setUserString(boneName);
  anchor->setUserTag(0.0f);
  add(anchor);
  return true;
}

ZRSprite* BoneAnchors::findUnderTool(engine::Node* tool, const engine::Size& halfSize) const {
  if (tool == nullptr) return nullptr;
  for (const engine::RefPtr<ZRSprite>& anchor : anchors_) {
    if (PBase::isOneCollideWithOne(PBase::getWorldPosition(anchor.get()), tool, true,
                                   halfSize.width, halfSize.height))
      return anchor.get();
  }
  return nullptr;
}

ZRSprite* BoneAnchors::findNear(engine::Node* node, float radius) const {
  if (node == nullptr) return nullptr;
  for (const engine::RefPtr<ZRSprite>& anchor : anchors_) {
    if (PBase::GetDistance(anchor.get(), node) < radius) return anchor.get();
  }
  return nullptr;
}

ZRSprite* BoneAnchors::random() const {
  if (anchors_.empty()) return nullptr;
  return anchors_[static_cast<size_t>(ZRUtils::randomInt(static_cast<int>(anchors_.size())))].get();
}

bool BoneAnchors::remove(ZRSprite* anchor) {
  auto it = std::find_if(anchors_.begin(), anchors_.end(),
                         [anchor](const engine::RefPtr<ZRSprite>& a) { return a.get() == anchor; });
  if (it == anchors_.end()) return false;
  // This drops the list's own reference; the caller's pointer then depends on another owner, such
  // as the parent node.
  anchors_.erase(it);
  return true;
}

void BoneAnchors::add(ZRSprite* anchor) {
  if (anchor == nullptr || contains(anchor)) return;
  anchors_.emplace_back(anchor);
}

bool BoneAnchors::contains(const ZRSprite* anchor) const {
  return std::any_of(anchors_.begin(), anchors_.end(),
                     [anchor](const engine::RefPtr<ZRSprite>& a) { return a.get() == anchor; });
}
