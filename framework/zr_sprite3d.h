// ZRSprite3D: a 3D model node with the ZRBase touch behaviour, so that a model can be clicked
// and dragged like any other framework node. A touch hits when the ray cast from the touch
// point through the scene meets the model's box (oriented with the node).
#pragma once

#include <string>

#include "engine/base/rect.h"
#include "engine/base/size.h"
#include "framework/zr_aabb.h"
#include "framework/zr_base.h"
#include "framework/zr_mesh_sprite.h"

namespace engine {
class Action;
}

class ZRSprite3D : public ZRMeshSprite, public ZRBase {
 public:
  // ---- creation (autoreleased, null on failure) ----

  /// The model of a file; its content size becomes the size of its box.
  static ZRSprite3D* create(const std::string& modelPath);
  /// The same with a texture file (a texture that cannot be loaded is logged and the model
  /// drawn without).
  static ZRSprite3D* create(const std::string& modelPath, const std::string& texturePath);

  /// Reads the model and, on success, remembers its file name.
  bool initWithFile(const std::string& path) override;

  // ---- clips ----

  /// Plays the first clip of the model file; see the full form.
  virtual engine::Action* playAnimation(float fromTime, float duration, int repeatCount,
                                        bool stopAll);
  /// Plays the clip `animationName` (the first for "") of `animationFile` (the model file
  /// for "") from `fromTime` for `duration` seconds (0 or less: to the clip's end),
  /// `repeatCount` times (0 or less: for ever); `stopAll` stops the node's actions first.
  /// Returns the action run, or null (logged) when there is no such clip, running actions
  /// then untouched.
  virtual engine::Action* playAnimation(const std::string& animationFile,
                                        const std::string& animationName, float fromTime,
                                        float duration, int repeatCount, bool stopAll);

  const std::string& getModelFileName() const { return modelFileName_; }
  const std::string& getModelTextureFileName() const { return modelTextureFileName_; }
  /// The model-space box of the visible meshes (no node transform).
  ZRAABB getAABBRelative() const { return getAABB(); }

  // ---- framework ----

  int getZRInstanceType() const override { return kInstanceSprite3D; }
  /// The ray from the touch point against the box of the visible meshes, oriented with the
  /// node (the customised touch rectangle is not used).
  bool containsTouchLocation(engine::Touch* touch) override;
  /// The size of the node's box (parent space).
  engine::Size getContentScaleSize() override;
  /// The node's box in world space (bounding box).
  engine::Rect getContentRectInWorld() override;
  /// The node's box in its own space (bounding box).
  engine::Rect getContentRectInNode() override;
  /// Models have no picture swaps: these do nothing.
  void loadSpriteTexture(bool asynchronous) override {}
  void unloadSpriteTexture() override {}
  void loadSpriteTextureAddSuffix(const char* suffix, const std::string& extra,
                                  bool asynchronous) override {}
  void loadSpriteTextureRemoveSuffix(const char* suffix, bool asynchronous) override {}
  ZRBase* clone(bool copyTouch, bool copyPlainChildren) override;

  void onEnter() override;
  void onExit() override;

 protected:
  ZRSprite3D() = default;
  ~ZRSprite3D() override;

  std::string modelFileName_;
  std::string modelTextureFileName_;
};
