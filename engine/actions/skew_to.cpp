// SkewTo.
#include "engine/actions/skew_to.h"

#include "engine/scene/node.h"

namespace engine {

SkewTo* SkewTo::create(float duration, float skewX, float skewY) {
  auto* a = new SkewTo();
  return autoreleaseIfInitialised(a, a->initWithSkew(duration, skewX, skewY));
}

bool SkewTo::initWithSkew(float duration, float skewX, float skewY) {
  x_ = skewX;
  y_ = skewY;
  return initWithDuration(duration);
}

SkewTo* SkewTo::clone() const {
  // Only the duration and the given angles are copied; the start and end angles are filled in when
  // the copy starts.
  return create(duration_, x_, y_);
}

void SkewTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  startX_ = target->getSkewX();
  startY_ = target->getSkewY();
  endX_ = x_;
  endY_ = y_;
}

void SkewTo::update(float t) {
  if (target_ == nullptr) return;
  // At exactly 1 the end angle is assigned as it is, free of float rounding. Other values are not
  // clamped: from 10 to 40, t = 1.5 gives 55.
  target_->setSkewX(t == 1.0f ? endX_ : startX_ + (endX_ - startX_) * t);
  target_->setSkewY(t == 1.0f ? endY_ : startY_ + (endY_ - startY_) * t);
}

}  // namespace engine
