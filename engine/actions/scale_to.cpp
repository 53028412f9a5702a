// ScaleTo.
#include "engine/actions/scale_to.h"

#include "engine/scene/node.h"

namespace engine {

// Interpolates a node's scale from its value at start to end values fixed at the same moment. The
// end values are kept apart from the given factors so that a subclass can derive them differently
// and reuse update.
ScaleTo* ScaleTo::create(float duration, float scale) {
  auto* a = new ScaleTo();
  return autoreleaseIfInitialised(a, a->initWithScale(duration, scale, scale, scale, true));
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
  auto* a = new ScaleTo();
  return autoreleaseIfInitialised(a, a->initWithScale(duration, scaleX, scaleY, 1.0f, false));
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY, float scaleZ) {
  auto* a = new ScaleTo();
  return autoreleaseIfInitialised(a, a->initWithScale(duration, scaleX, scaleY, scaleZ, true));
}

bool ScaleTo::initWithScale(float duration, float sx, float sy, float sz, bool hasZ) {
  x_ = sx;
  y_ = sy;
  z_ = sz;
  hasZ_ = hasZ;
  return initWithDuration(duration);
}

ScaleTo* ScaleTo::clone() const {
  return hasZ_ ? create(duration_, x_, y_, z_) : create(duration_, x_, y_);
}

void ScaleTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  startX_ = target->getScaleX();
  startY_ = target->getScaleY();
  startZ_ = target->getScaleZ();
  endX_ = x_;
  endY_ = y_;
  // Without a given z the end equals the start, so update keeps writing the starting z and
  // overwrites changes made by others.
  endZ_ = hasZ_ ? z_ : startZ_;
}

void ScaleTo::update(float t) {
  if (target_ == nullptr) return;
  // Writes the ends directly, as the sum below may round.
  if (t == 1.0f) {
    target_->setScaleX(endX_);
    target_->setScaleY(endY_);
    target_->setScaleZ(endZ_);
    return;
  }
  // From 1 to 3, progress 0.25 gives 1.5; progress above 1 overshoots the end.
  target_->setScaleX(startX_ + (endX_ - startX_) * t);
  target_->setScaleY(startY_ + (endY_ - startY_) * t);
  target_->setScaleZ(startZ_ + (endZ_ - startZ_) * t);
}

}  // namespace engine
