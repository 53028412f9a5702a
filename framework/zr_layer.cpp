// ZRLayer: content rectangle from the framework children, picture operations passed down,
// clipping to a rectangle (nested clips intersect) and the protected node.
#include "framework/zr_layer.h"

#include <algorithm>
#include <vector>

#include "engine/base/mat4.h"
#include "engine/platform/director.h"
#include "engine/platform/view.h"
#include "engine/render/renderer.h"
#include "framework/utils/zr_utils.h"

using engine::Node;

namespace {
// The bounds before any child widened them.
constexpr float kNoMin = 99999.0f;
// The bounds start inside out, minimum above maximum, so the first framework child replaces all
// four edges.
constexpr float kNoMax = -99999.0f;
}  // namespace

ZRLayer::ZRLayer() {
  cascadeColorEnabled_ = true;
  cascadeOpacityEnabled_ = true;
}

ZRLayer::~ZRLayer() = default;

ZRLayer* ZRLayer::create() {
  auto* layer = new ZRLayer();
  return engine::autoreleaseIfInitialised(layer, layer->init());
}

bool ZRLayer::init() {
  return engine::Layer::init();
}

// ---------------------------------------------------------------- geometry

void ZRLayer::initContentRectInWorldEdge(float*, float*, float*, float*) {}

// Joins the world rectangles of the framework children. One at (10, 10) sized 20 by 20 and one at
// (50, 0) sized 10 by 10 give (10, 0) sized 50 by 30.
engine::Rect ZRLayer::getContentRectInWorld() {
  float minX = kNoMin, minY = kNoMin, maxX = kNoMax, maxY = kNoMax;
  if (!children_.empty()) {
    // Lets a subclass set starting edges before the children widen them; it is not asked when
    // there are no children.
    initContentRectInWorldEdge(&minX, &minY, &maxX, &maxY);
    for (size_t i = 0; i < children_.size(); ++i) {
      ZRBase* base = convertToZRBase(children_[i].get());
      if (base == nullptr) continue;  // plain children never count
      engine::Rect r = base->getContentRectInWorld();
      minX = std::min(minX, r.getMinX());
      minY = std::min(minY, r.getMinY());
      maxX = std::max(maxX, r.getMaxX());
      maxY = std::max(maxY, r.getMaxY());
    }
  }
  // An untouched minX means that nothing was counted, so the layer's own rectangle is used, as for
  // a layer without children.
  if (minX != kNoMin) return {minX, minY, maxX - minX, maxY - minY};
  return getSelfRectInWorld();
}

engine::Rect ZRLayer::getContentRectInNode() {
  return engine::transformRect(getContentRectInWorld(), getWorldToNodeTransform());
}

engine::Size ZRLayer::getContentScaleSize() {
  // Measured in world space, so the scale of the layer and its ancestors is included: content 100
  // wide under a total scale of 2 reports 200.
  return getContentRectInWorld().size;
}

engine::Rect ZRLayer::getSelfRectInNode() {
  return {0.0f, 0.0f, contentSize_.width, contentSize_.height};
}

engine::Rect ZRLayer::getSelfRectInWorld() {
  return engine::transformRect(getSelfRectInNode(), getNodeToWorldTransform());
}

// ---------------------------------------------------------------- pictures

void ZRLayer::loadSpriteTexture(bool asynchronous) {
  spriteTexture(true, asynchronous);
}

void ZRLayer::unloadSpriteTexture() {
  // The second argument has no effect here, because spriteTexture reads it only when loading.
  spriteTexture(false, true);
}

void ZRLayer::spriteTexture(bool load, bool asynchronous) {
  // Visibility follows the pictures: unloading also hides the layer, and loading shows it even if
  // it was hidden for another reason.
  setVisible(load);
  // A retained copy of the list keeps the loop and each child valid if a call changes children_.
  std::vector<engine::RefPtr<Node>> children(children_.begin(), children_.end());
  for (auto& child : children) {
    ZRBase* base = convertToZRBase(child.get());
    if (base == nullptr) continue;
    if (load) {
      base->loadSpriteTexture(asynchronous);
    } else {
      base->unloadSpriteTexture();
    }
  }
}

void ZRLayer::loadSpriteTextureAddSuffix(const char* suffix, const std::string& extra,
                                         bool asynchronous) {
  // Unlike spriteTexture this leaves the visibility alone. The size is read again on each pass, as
  // the loop walks the live list.
  for (size_t i = 0; i < children_.size(); ++i) {
    if (ZRBase* base = convertToZRBase(children_[i].get()))
      base->loadSpriteTextureAddSuffix(suffix, extra, asynchronous);
  }
}

void ZRLayer::loadSpriteTextureRemoveSuffix(const char* suffix, bool asynchronous) {
  for (size_t i = 0; i < children_.size(); ++i) {
    if (ZRBase* base = convertToZRBase(children_[i].get()))
      base->loadSpriteTextureRemoveSuffix(suffix, asynchronous);
  }
}

// ---------------------------------------------------------------- clipping

void ZRLayer::setClipArea(const engine::Rect& rect, bool inParentSpace) {
  // Only stored here; visit turns it into world space each time. A clip in the layer's own space
  // therefore moves with the layer, while one in parent space stays put when the layer moves.
  clipArea_ = rect;
  clipAreaInParentSpace_ = inParentSpace;
  clipEnabled_ = true;
}

// Returns the clip for the renderer and, outside a capture, remembers the same box in frame pixels
// for a later capture. A capture with no remembered box takes the ordinary path.
engine::Rect ZRLayer::clipRectInWorld(const engine::Mat4& parentTransform) {
  engine::View* view = engine::Director::getInstance()->getView();
  const float scaleX = view != nullptr ? view->getScaleX() : 1.0f;
  const float scaleY = view != nullptr ? view->getScaleY() : 1.0f;
  const engine::Vec2 origin = view != nullptr ? view->getViewPortRect().origin : engine::Vec2{};
  if (ZRUtils::s_isCaptureScreen && hasLastScissorBox_) {
    // A capture draws the layer where the screen showed it: the box of the last screen frame,
    // in the capture's own units (frame pixels, or design points).
    if (ZRUtils::s_isCaptureScreenFrameSize || scaleX == 0.0f || scaleY == 0.0f) {
      return lastScissorBox_;
    }
    // Undoes the pixel conversion below: with scale 2 and a viewport origin of 10, a stored x of
    // 110 gives 50 again. Zero scales have already returned above, so nothing divides by zero.
    return {(lastScissorBox_.origin.x - origin.x) / scaleX,
            (lastScissorBox_.origin.y - origin.y) / scaleY, lastScissorBox_.size.width / scaleX,
            lastScissorBox_.size.height / scaleY};
  }
  const engine::Mat4& transform = clipAreaInParentSpace_ ? parentTransform : modelViewTransform_;
  engine::Rect world = engine::transformRect(clipArea_, transform);
  // World to frame pixels: x 50 at scale 2 with origin 10 becomes 110, and a width of 100 becomes
  // 200. The origin shifts the position only, never the size.
  lastScissorBox_ = {world.origin.x * scaleX + origin.x, world.origin.y * scaleY + origin.y,
                     world.size.width * scaleX, world.size.height * scaleY};
  hasLastScissorBox_ = true;
  return world;
}

void ZRLayer::visit(engine::Renderer* renderer, const engine::Mat4& parentTransform,
                    uint32_t parentFlags) {
  if (!clipEnabled_) {
    engine::Layer::visit(renderer, parentTransform, parentFlags);
    return;
  }
  // Leaves before the scissor begins, so no begin is left without its end.
  if (!visible_) return;
  // Has to run before the clip is worked out and the children are visited, since both use
  // modelViewTransform_.
  uint32_t flags = processParentFlags(parentTransform, parentFlags);
  // Decided once, so that begin and end stay paired even if a visit below changes clipEnabled_.
  const bool clipping = clipEnabled_ && renderer != nullptr;
  // The renderer intersects a clip with the one around it and restores that one at the end.
  if (clipping) renderer->addScissorBegin(globalZOrder_, clipRectInWorld(parentTransform));
  // The loops below rely on ascending z order: the first stops at the first child that is not
  // negative, and the last goes on from the same index.
  sortAllChildren();
  size_t i = 0;
  for (; i < children_.size() && children_[i]->getLocalZOrder() < 0; ++i) {
    children_[i]->visit(renderer, modelViewTransform_, flags);
  }
  // Drawing order is negative children, the layer itself, the protected node, then the rest: z
  // orders -1, 0 and 2 put one child behind the layer and two in front.
  draw(renderer, modelViewTransform_, flags);
  if (protectedNode_) protectedNode_->visit(renderer, modelViewTransform_, flags);
  for (; i < children_.size(); ++i)
    children_[i]->visit(renderer, modelViewTransform_, flags);
  if (clipping) renderer->addScissorEnd(globalZOrder_);
}

// ---------------------------------------------------------------- framework

ZRBase* ZRLayer::clone(bool copyTouch, bool copyPlainChildren) {
  // Held during the copying. create() returns an autoreleased layer, so a caller that wants to
  // keep the result must retain it.
  engine::RefPtr<ZRLayer> copy = create();
  if (!copy) return nullptr;
  copy->setContentSize(getContentSize());
  copy->setIgnoreAnchorPointForPosition(isIgnoreAnchorPointForPosition());
  copyProperties(this, copy.get(), copyTouch);
  // Protected children are copied into the copy's protected node, apart from the ordinary
  // children, so each set keeps its place in the drawing order.
  if (protectedNode_) {
    cloneSubNodes(protectedNode_.get(), copy->getProtectedNode(), copyTouch, copyPlainChildren);
  }
  cloneSubNodes(this, copy.get(), copyTouch, copyPlainChildren);
  return copy.get();
}

// ---------------------------------------------------------------- protected node

void ZRLayer::onEnter() {
  // The framework step comes before the engine's own, both here and in onExit.
  doOnEnter();
  engine::Layer::onEnter();
}

void ZRLayer::onExit() {
  doOnExit();
  engine::Layer::onExit();
}

