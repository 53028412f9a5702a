// ZRBase: copying framework settings between nodes and cloning node trees (framework children,
// and on request plain sprites, colour layers and nine-slice sprites).
#include <vector>

#include "engine/base/log.h"
#include "engine/render/scale9_sprite.h"
#include "engine/render/sprite.h"
#include "engine/scene/layer_color.h"
#include "engine/scene/node.h"
#include "framework/zr_base.h"

using engine::Node;

namespace {

// A copy of a plain child, or null for a kind that is not copied.
Node* copyPlainNode(Node* source) {
  // Copies only the node itself, not its children; cloneSubNodes sets position, scale, rotation,
  // anchor and visibility afterwards.
  if (auto* sprite = dynamic_cast<engine::Sprite*>(source)) {
    // A sprite without a texture becomes an empty sprite. Otherwise the rectangle and its rotated
    // flag go along, so a sprite cut from an atlas shows the same region.
    engine::Sprite* copy =
        sprite->getTexture() != nullptr
            ? engine::Sprite::createWithTexture(sprite->getTexture(), sprite->getTextureRect(),
                                                sprite->isTextureRectRotated())
            : engine::Sprite::create();
    if (copy != nullptr) copy->setBlendFunc(sprite->getBlendFunc());
    return copy;
  }
  // Tested before LayerColor: a gradient that also counts as a LayerColor would match there and
  // lose its second colour and its direction.
  if (auto* gradient = dynamic_cast<engine::LayerGradient*>(source)) {
    engine::LayerGradient* copy = engine::LayerGradient::create(
        engine::Color4B{gradient->getStartColor(), gradient->getStartOpacity()},
        engine::Color4B{gradient->getEndColor(), gradient->getEndOpacity()}, gradient->getVector());
    // The create call takes only colours and direction, so the size follows here. The layer's
    // opacity is separate from the start and end opacities and needs its own copy.
    if (copy != nullptr) {
      copy->setContentSize(gradient->getContentSize());
      copy->setOpacity(gradient->getOpacity());
    }
    return copy;
  }
  if (auto* layer = dynamic_cast<engine::LayerColor*>(source)) {
    const engine::Size& size = layer->getContentSize();
    // The layer's opacity travels as the alpha of the colour.
    return engine::LayerColor::create(engine::Color4B{layer->getColor(), layer->getOpacity()},
                                      size.width, size.height);
  }
  if (auto* nine = dynamic_cast<engine::Scale9Sprite*>(source)) {
    engine::Scale9Sprite* copy = engine::Scale9Sprite::create();
    if (copy == nullptr) return nullptr;
    copy->initWithTexture(nine->getTexture(), nine->getTextureRect(), nine->isTextureRectRotated(),
                          nine->getCapInsets());
    // Set once texture and insets are in place, so that initialising cannot overwrite the stretch
    // mode or the size.
    copy->setScale9Enabled(nine->isScale9Enabled());
    copy->setPreferredSize(nine->getPreferredSize());
    return copy;
  }
  // With null, cloneSubNodes skips this child and everything below it.
  return nullptr;
}

}  // namespace

// Overwrites the target's settings in place and leaves both nodes' children alone. Touch handlers
// and most touch settings move only with copyTouch.
void ZRBase::copyProperties(ZRBase* source, ZRBase* target, bool copyTouch) {
  if (source == nullptr || target == nullptr) {
    // If both are null, only the source is named.
    engine::logWarning("ZRBase: copyProperties: the %s is null",
                       source == nullptr ? "source" : "target");
    return;
  }
  Node* from = source->nodeInstance();
  Node* to = target->nodeInstance();
  if (copyTouch) {
    // A handler that captured the original node still acts on that node when the target calls it.
    target->onTouchAble_ = source->onTouchAble_;
    target->onClick_ = source->onClick_;
    target->onDoubleClick_ = source->onDoubleClick_;
    target->onMoveEnded_ = source->onMoveEnded_;
    target->onTouchEnded_ = source->onTouchEnded_;
    target->onMoving_ = source->onMoving_;
    target->onWillMoveTo_ = source->onWillMoveTo_;
  }
  // Each axis is copied separately, so a node scaled 2 by 1 keeps its uneven shape; the two
  // rotation skews are treated likewise.
  to->setScaleX(from->getScaleX());
  to->setScaleY(from->getScaleY());
  to->setRotationSkewX(from->getRotationSkewX());
  to->setRotationSkewY(from->getRotationSkewY());
  to->setAnchorPoint(from->getAnchorPoint());
  to->setPosition(from->getPosition());
  to->setVisible(from->isVisible());
  to->setName(from->getName());
  if (copyTouch) {
    target->setMoveAble(source->moveAble_);
    target->setHorizontalMove(source->getHorizontalMove());
    target->setVerticalMove(source->getVerticalMove());
    target->setClickAble(source->clickAble_);
    target->setTouchPriority(source->touchPriority_);
    target->setTouchSwallowsTouches(source->touchSwallowsTouches_);
    target->setMoveEffect(source->getMoveEffect());
    target->setClickEffect(source->getClickEffect());
    target->setEffectColor(source->getEffectColor());
    target->setEffectOpacity(source->getEffectOpacity());
    target->setEffectColorEnabled(source->getEffectColorEnabled());
    target->setEffectOpacityEnabled(source->getEffectOpacityEnabled());
  }
  // Copied even without copyTouch. When the source has no custom rectangle, the target keeps
  // whatever it had.
  if (source->hasCustomTouchRect_) {
    target->setCustomizeTouchRect(source->customTouchRect_, source->customTouchRectInNodeSpace_);
  }
  // The suffix goes first, so it is already known when setIsSelected runs.
  target->setSelectedSpriteSuffix(source->selectedSuffix_, source->selectedExtra_, false);
  target->setIsSelected(source->selected_);
  if (copyTouch) {
    target->setZoomAble(source->zoomAble_);
    target->setZoomMinScale(source->getZoomMinScale());
    target->setZoomMaxScale(source->getZoomMaxScale());
    target->setRotateAble(source->rotateAble_);
    // Assigned after setIsSelected, so the source's handler is not yet on the target while the
    // selected state is being copied.
    target->onSelected_ = source->onSelected_;
  }
  // From here on the settings are copied whatever copyTouch says.
  target->setEnabled(source->isEnabled(), false);
  target->setInvisibleTouchAble(source->invisibleTouchAble_);
  target->setRelativeMove(source->relativeMove_);
  target->setUserTag(source->userTag_);
}

void ZRBase::cloneSubNodes(Node* from, Node* to, bool copyTouch, bool copyPlainChildren) {
  if (from == nullptr || to == nullptr) return;
  // A copy of the list: cloning may run code of the children's classes.
  std::vector<engine::RefPtr<Node>> children(from->getChildren().begin(),
                                             from->getChildren().end());
  for (auto& child : children) {
    if (ZRBase* base = convertToZRBase(child.get())) {
      // Framework children copy themselves through clone, which receives both flags. A null result
      // drops that child and the loop goes on with its siblings.
      ZRBase* copy = base->clone(copyTouch, copyPlainChildren);
      if (copy != nullptr)
        to->addChild(copy->nodeInstance(), child->getLocalZOrder(), child->getTag());
      continue;
    }
    if (!copyPlainChildren) continue;
    Node* copy = copyPlainNode(child.get());
    if (copy == nullptr) continue;
    // Plain copies get their placement here, while framework children rely on clone for theirs.
    copy->setPosition(child->getPosition());
    copy->setScale(child->getScale());
    copy->setRotationSkewX(child->getRotationSkewX());
    copy->setRotationSkewY(child->getRotationSkewY());
    copy->setVisible(child->isVisible());
    copy->setAnchorPoint(child->getAnchorPoint());
    // Adding in list order with the same z-order keeps siblings of equal z-order in their drawing
    // order.
    to->addChild(copy, child->getLocalZOrder(), child->getTag());
  }
}

ZRBase* ZRBase::cloneToNode(Node* target, int zOrder, bool copyTouch, bool copyPlainChildren) {
  if (target == nullptr) {
    engine::logWarning("ZRBase: cloneToNode: the target node is null");
    return nullptr;
  }
  // Measured before the clone is made: it must look as this node does now.
  engine::Vec2 position = getPositionInNode(target);
  float rotation = getRotationInNode(target);
  engine::Vec2 scale = getScaleInNode(target);
  // The clone is built before anything is attached, so on failure the target stays unchanged and
  // the caller gets null.
  ZRBase* copy = clone(copyTouch, copyPlainChildren);
  if (copy == nullptr) return nullptr;
  Node* node = copy->nodeInstance();
  // Replaces any position the clone took from this node, which was relative to this node's parent.
  // With an unrotated, unscaled parent at (100, 0), a node at (10, 20) lands at (110, 20) in a
  // target at the scene origin.
  node->setPosition(position);
  node->setRotation(rotation);
  node->setScale(scale.x, scale.y);
  // kCloneOwnZOrder is a marker, not a real z-order: it stands for this node's own value, and any
  // other number is used as given.
  target->addChild(node, zOrder == kCloneOwnZOrder ? nodeInstance()->getLocalZOrder() : zOrder);
  // The target node now holds the clone; the returned pointer is for further setup.
  return copy;
}
