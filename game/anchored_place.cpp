// Panels placed by their anchor.
#include "game/anchored_place.h"

#include "engine/scene/node.h"
#include "framework/zr_base.h"

void AnchoredPlace::keep(engine::Node* node) {
  if (node == nullptr || !node->isIgnoreAnchorPointForPosition()) return;
  const engine::Size size = node->getContentSize();
  const engine::Vec2 anchor = node->getAnchorPoint();
  node->setIgnoreAnchorPointForPosition(false);
  // The anchor's place: the corner plus the anchor's share of the scaled size (the layouts'
  // areas are not turned).
  node->setPosition(node->getPosition() + engine::Vec2{size.width * anchor.x * node->getScaleX(),
                                                       size.height * anchor.y * node->getScaleY()});
  if (ZRBase* base = ZRBase::convertToZRBase(node)) base->saveCurrentPosition();
}
