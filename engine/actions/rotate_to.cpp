// RotateTo.
#include "engine/actions/rotate_to.h"

#include <cmath>

#include "engine/scene/node.h"

namespace engine {

// Turns a node to an absolute angle the shorter way round. Each start folds the difference per
// axis into a turn and shifts the starting angle by whole circles to match; update then
// interpolates from there.
RotateTo* RotateTo::create(float duration, float degrees) {
  auto* a = new RotateTo();
  return autoreleaseIfInitialised(a, a->initWithAngles(duration, Vec3{0.0f, 0.0f, degrees}, false));
}

RotateTo* RotateTo::create(float duration, const Vec3& degrees) {
  auto* a = new RotateTo();
  return autoreleaseIfInitialised(a, a->initWithAngles(duration, degrees, true));
}

bool RotateTo::initWithAngles(float duration, const Vec3& degrees, bool is3D) {
  destination_ = degrees;
  is3D_ = is3D;
  return initWithDuration(duration);
}

RotateTo* RotateTo::clone() const {
  return is3D_ ? create(duration_, destination_) : create(duration_, destination_.z);
}

float RotateTo::shortestTurn(float degrees) {
  // fmod keeps the sign, leaving a value between -360 and 360, so one correction is enough: 350
  // becomes -10 and -270 becomes 90. Exactly 180 or -180 stays as it is.
  float d = std::fmod(degrees, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d < -180.0f) d += 360.0f;
  return d;
}

void RotateTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  Vec3 from = is3D_ ? target->getRotation3D() : Vec3{0.0f, 0.0f, target->getRotation()};
  // From 350 to 10 the difference -340 folds to 20, so the run goes from -10 to 10.
  turn_ = {shortestTurn(destination_.x - from.x), shortestTurn(destination_.y - from.y),
           shortestTurn(destination_.z - from.z)};
  // Start from the angle equal to the node's (modulo 360) that is one turn away from
  // the destination, so that the node ends on the destination's own value.
  start_ = destination_ - turn_;
}

void RotateTo::update(float t) {
  if (target_ == nullptr) return;
  Vec3 angles = t == 1.0f ? destination_ : start_ + turn_ * t;
  if (is3D_) {
    target_->setRotation3D(angles);
  } else {
    target_->setRotation(angles.z);
  }
}

}  // namespace engine
