// ZRLayer: the interactive layer, an engine layer with the ZRBase touch behaviour. Its content
// rectangle is the union of its framework children, picture operations go down to them, and
// it can clip its drawing to a rectangle.
#pragma once

#include <cstdint>
#include <string>

#include "engine/base/ref_ptr.h"
#include "engine/scene/layer.h"
#include "framework/zr_base.h"

class ZRLayer : public engine::Layer, public ZRBase {
 public:
  /// A window-sized layer (autoreleased), null on failure.
  static ZRLayer* create();

  // ---- geometry ----

  /// Lets a subclass seed the bounds of getContentRectInWorld (world space; the defaults are
  /// min 99999 and max -99999, and the seeding counts when minX changes). Does nothing here.
  virtual void initContentRectInWorldEdge(float* minX, float* minY, float* maxX, float* maxY);
  /// The union of the framework children's world rectangles, or getSelfRectInWorld when there
  /// is none.
  engine::Rect getContentRectInWorld() override;
  /// getContentRectInWorld in the layer's own space (bounding box).
  engine::Rect getContentRectInNode() override;
  /// The size of getContentRectInWorld.
  engine::Size getContentScaleSize() override;
  /// (0, 0, content width, content height) through the node-to-world transform.
  virtual engine::Rect getSelfRectInWorld();
  /// (0, 0, content width, content height).
  virtual engine::Rect getSelfRectInNode();

  // ---- pictures (passed to the direct framework children) ----

  /// Shows the layer and loads its children's pictures.
  void loadSpriteTexture(bool asynchronous) override;
  /// Hides the layer and unloads its children's pictures.
  void unloadSpriteTexture() override;
  /// Shows (load) or hides the layer, and loads or unloads the children's pictures.
  void spriteTexture(bool load, bool asynchronous);
  void loadSpriteTextureAddSuffix(const char* suffix, const std::string& extra,
                                  bool asynchronous) override;
  void loadSpriteTextureRemoveSuffix(const char* suffix, bool asynchronous) override;

  // ---- clipping ----

  /// Clips the layer's drawing to `rect` (design points, in the parent's space when
  /// `inParentSpace`, else in the layer's own) and enables clipping.
  void setClipArea(const engine::Rect& rect, bool inParentSpace);
  const engine::Rect& getClipArea() const { return clipArea_; }
  bool isClipAreaInParentSpace() const { return clipAreaInParentSpace_; }
  void setClipEnabled(bool enabled) { clipEnabled_ = enabled; }
  bool isClipAreaEnabled() const { return clipEnabled_; }
  /// The scissor box of the last draw, frame-buffer pixels.
  const engine::Rect& getLastScissorBox() const { return lastScissorBox_; }

  // ---- framework ----

  int getZRInstanceType() const override { return kInstanceLayer; }
  ZRBase* clone(bool copyTouch, bool copyPlainChildren) override;

  // ---- node overrides (the protected node of every engine node, drawn right above
  // the layer, carries the extra pictures and labels: see Node::getProtectedNode) ----

  /// Registers the touch listeners (doOnEnter) before the node's own entering.
  void onEnter() override;
  /// Resets the touch and unregisters the listeners (doOnExit) before leaving.
  void onExit() override;
  /// Clips the layer and its children when clipping is enabled.
  void visit(engine::Renderer* renderer, const engine::Mat4& parentTransform,
             uint32_t parentFlags) override;

 protected:
  ZRLayer();
  ~ZRLayer() override;
  bool init() override;

  /// The clip rectangle in world space for this draw (design points); records the scissor box.
  engine::Rect clipRectInWorld(const engine::Mat4& parentTransform);

  // clipping
  engine::Rect clipArea_;
  bool clipAreaInParentSpace_ = false;
  bool clipEnabled_ = false;
  engine::Rect lastScissorBox_;  // frame-buffer pixels
  bool hasLastScissorBox_ = false;

};
