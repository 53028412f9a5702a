// ScaleBy.
#include "engine/actions/scale_by.h"

#include "engine/base/log.h"
#include "engine/scene/node.h"

namespace engine {

// Multiplies a node's scale by factors, storing them in the base class's fields and changing only
// how the end values are derived at start; the inherited update does the interpolation.
ScaleBy* ScaleBy::create(float duration, float scale) {
  auto* a = new ScaleBy();
  return autoreleaseIfInitialised(a, a->initWithScale(duration, scale, scale, scale, true));
}

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
  auto* a = new ScaleBy();
  return autoreleaseIfInitialised(a, a->initWithScale(duration, scaleX, scaleY, 1.0f, false));
}

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY, float scaleZ) {
  auto* a = new ScaleBy();
  return autoreleaseIfInitialised(a, a->initWithScale(duration, scaleX, scaleY, scaleZ, true));
}

ScaleBy* ScaleBy::clone() const {
  return hasZ_ ? create(duration_, x_, y_, z_) : create(duration_, x_, y_);
}

ScaleBy* ScaleBy::reverse() const {
  // Zero has no inverse; z counts only when it was given. A factor of 2 reverses to 0.5.
  if (x_ == 0.0f || y_ == 0.0f || (hasZ_ && z_ == 0.0f)) {
    logWarning("ScaleBy: reverse: a factor is 0");
    return nullptr;
  }
  return hasZ_ ? create(duration_, 1.0f / x_, 1.0f / y_, 1.0f / z_)
               : create(duration_, 1.0f / x_, 1.0f / y_);
}

void ScaleBy::startWithTarget(Node* target) {
  ScaleTo::startWithTarget(target);
  // Must follow the base start, which records the current scale and sets the ends to the bare
  // factors. Starting at 2 with factor 3 ends at 6.
  endX_ = startX_ * x_;
  endY_ = startY_ * y_;
  endZ_ = hasZ_ ? startZ_ * z_ : startZ_;
}

}  // namespace engine
