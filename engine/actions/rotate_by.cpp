// RotateBy.
#include "engine/actions/rotate_by.h"

#include "engine/scene/node.h"

namespace engine {

// Turns a node by a relative angle, held as a Vec3 in both forms; is3D_ picks which rotation of
// the node is read at start and written on update.
RotateBy* RotateBy::create(float duration, float degrees) {
  auto* a = new RotateBy();
  return autoreleaseIfInitialised(a, a->initWithAngles(duration, Vec3{0.0f, 0.0f, degrees}, false));
}

RotateBy* RotateBy::create(float duration, const Vec3& degrees) {
  auto* a = new RotateBy();
  return autoreleaseIfInitialised(a, a->initWithAngles(duration, degrees, true));
}

bool RotateBy::initWithAngles(float duration, const Vec3& degrees, bool is3D) {
  delta_ = degrees;
  is3D_ = is3D;
  return initWithDuration(duration);
}

RotateBy* RotateBy::clone() const {
  // Choosing the overload by is3D_ keeps the copy on the same setter, even when x and y are 0.
  return is3D_ ? create(duration_, delta_) : create(duration_, delta_.z);
}

RotateBy* RotateBy::reverse() const {
  Vec3 back = delta_ * -1.0f;
  return is3D_ ? create(duration_, back) : create(duration_, back.z);
}

void RotateBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = is3D_ ? target->getRotation3D() : Vec3{0.0f, 0.0f, target->getRotation()};
}

void RotateBy::update(float t) {
  if (target_ == nullptr) return;
  // Computed from the recorded start, so errors do not build up between updates, but rotations set
  // by others meanwhile are overwritten.
  Vec3 angles = start_ + delta_ * t;
  if (is3D_) {
    target_->setRotation3D(angles);
  } else {
    target_->setRotation(angles.z);
  }
}

}  // namespace engine
