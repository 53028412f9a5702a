// The quilt folded and spread by a finger.
#include "game/quilt_fold.h"

#include <algorithm>
#include <cmath>

#include "engine/events/touch.h"
#include "engine/scene/node.h"
#include "framework/zr_base.h"
#include "framework/zr_sprite.h"
#include "framework/zr_touch_event.h"

// Scales a quilt by finger moves and decides where it settles. Call begin first: it clears both
// flags and saves the scale that move uses to choose between opening and folding and that end
// restores. The flags stay set once the turn is passed, even if the finger stops there.
void QuiltFold::begin(ZRSprite* quilt) {
  isOpened_ = false;
  isFolded_ = false;
  if (quilt == nullptr) return;
  quilt->stopAllActions();
  quilt->saveCurrentScale();
}

bool QuiltFold::move(ZRSprite* quilt, engine::Vec2 finger, engine::Vec2 middle) {
  if (quilt == nullptr) return false;
  const float halfWidth = quilt->getContentSize().width * quilt->getScaleX() / 2.0f;
  if (std::abs(finger.x - middle.x) > halfWidth) return false;
  const float dy = finger.y - middle.y;
  // The change adds up move by move: a finger 100 points above the middle adds 100 / 5000 = 0.02
  // each time.
  float height = quilt->getScaleY() + dy * options_.scalePerPoint;
  if (quilt->getSavedScaleY() < 1.0f) {
    // Folded: the finger above the middle opens it.
    if (dy <= 0.0f) return false;
    height = std::min(height, 1.0f);
    if (height > options_.turn) isOpened_ = true;
  } else {
    // Spread: the finger below the middle folds it.
    if (dy >= 0.0f) return false;
    height = std::max(height, options_.folded);
    if (height < options_.turn) isFolded_ = true;
  }
  quilt->setScaleY(height);
  if (options_.widens) quilt->setScaleX(widthFor(height, quilt->getScaleX()));
  return true;
}

bool QuiltFold::moveOver(ZRSprite* quilt, engine::Node* area, const ZRTouchEvent* event) {
  ZRBase* base = ZRBase::convertToZRBase(area);
  if (base == nullptr || event == nullptr || event->touch == nullptr ||
      area->getParent() == nullptr)
    return false;
  const engine::Vec2 finger = area->getParent()->convertToNodeSpace(event->touch->getLocation());
  return move(quilt, finger, base->getSavedPosition());
}

float QuiltFold::end(ZRSprite* quilt) {
  if (quilt == nullptr) return 1.0f;
  // The saved scale is put back before returning, so the caller can bring the quilt from there to
  // the returned height.
  quilt->setScaleY(quilt->getSavedScaleY());
  quilt->setScaleX(quilt->getSavedScaleX());
  if (isOpened_) return 1.0f;
  if (isFolded_) return options_.folded;
  return quilt->getSavedScaleY();
}

float QuiltFold::widthFor(float height, float fallback) const {
  // With folded at 0.6, the width goes from 0.9 when folded to 0.4 / 7 + 0.9, about 0.957, when
  // spread.
  return options_.widens ? (height - options_.folded) / 7.0f + 0.9f : fallback;
}
