// SkewBy.
#include "engine/actions/skew_by.h"

#include "engine/scene/node.h"

namespace engine {

SkewBy* SkewBy::create(float duration, float deltaX, float deltaY) {
  auto* a = new SkewBy();
  return autoreleaseIfInitialised(a, a->initWithSkew(duration, deltaX, deltaY));
}

SkewBy* SkewBy::clone() const {
  return create(duration_, x_, y_);
}

SkewBy* SkewBy::reverse() const {
  return create(duration_, -x_, -y_);
}

void SkewBy::startWithTarget(Node* target) {
  SkewTo::startWithTarget(target);
  // The base start has just set the end angles to the raw offsets, so they are overwritten here: a
  // start skew of 10 with an offset of 30 ends at 40.
  endX_ = startX_ + x_;
  endY_ = startY_ + y_;
}

}  // namespace engine
