// BoneAnchors: the places on a skeleton a tool is applied to (fur tufts, bug spots, claws, a
// mouth): sprites that follow bones of the skeleton, each bone used once, and the tests that
// find the anchor a dragged tool is over. A level keeps the anchors still to be treated in one
// of these and takes each out when its treatment is done, so a treated place never counts twice.
#pragma once

#include <string>
#include <vector>

#include "engine/base/ref_ptr.h"
#include "engine/base/size.h"
#include "engine/base/vec2.h"
#include "framework/zr_sprite.h"

namespace engine {
class Node;
}
class ZRSkeletonAnimation;

class BoneAnchors {
 public:
  /// The bone names `prefix` + 1 ... `prefix` + `count` ("Fur0" and 8 give Fur01 ... Fur08).
  static std::vector<std::string> numberedBoneNames(const std::string& prefix, int count);

  // ---- making anchors ----

  /// Makes up to `count` sprites of `image` at `scale`, adds each to `parent` at `zOrder` and
  /// binds it to a different bone picked at random among `boneNames` (with `reseedEachPick` the
  /// generator is reseeded from the clock before each pick, otherwise it runs on). Names the
  /// skeleton has no bone for are left out (logged), so fewer anchors are made when the skeleton
  /// lacks bones. Each anchor's user string is its bone's name and its user tag 0; it follows the
  /// bone's rotation, not its scale. Returns how many anchors were made.
  int bindToRandomBones(ZRSkeletonAnimation* skeleton, engine::Node* parent, int count,
                        std::vector<std::string> boneNames, const std::string& image, float scale,
                        int zOrder, bool reseedEachPick = true);
  /// Binds `anchor` (already in the scene) to the bone `boneName` and keeps it; false (logged)
  /// when the skeleton has no such bone, and the anchor is not kept.
  bool bindToBone(ZRSkeletonAnimation* skeleton, ZRSprite* anchor, const std::string& boneName);

  // ---- finding them ----

  /// The first anchor the tool is over: the tool's world box meets the rectangle of half sizes
  /// `halfSize` (design points) around the anchor's world position; null for none.
  ZRSprite* findUnderTool(engine::Node* tool, const engine::Size& halfSize) const;
  /// The first anchor whose world position is nearer than `radius` (design points) to the
  /// node's; null for none.
  ZRSprite* findNear(engine::Node* node, float radius) const;
  /// One of the anchors at random; null when there is none.
  ZRSprite* random() const;

  // ---- the list ----

  /// Takes the anchor out (it stays in the scene); false when it was not in the list.
  bool remove(ZRSprite* anchor);
  /// Puts an anchor taken out back at the end of the list (once).
  void add(ZRSprite* anchor);
  bool contains(const ZRSprite* anchor) const;
  bool empty() const { return anchors_.empty(); }
  int size() const { return static_cast<int>(anchors_.size()); }
  const std::vector<engine::RefPtr<ZRSprite>>& anchors() const { return anchors_; }
  void clear() { anchors_.clear(); }

 private:
  std::vector<engine::RefPtr<ZRSprite>> anchors_;
};
