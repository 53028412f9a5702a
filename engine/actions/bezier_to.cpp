// BezierTo.
#include "engine/actions/bezier_to.h"

#include "engine/base/log.h"
#include "engine/scene/node.h"

namespace engine {

// Moves a node along a bezier whose absolute points become offsets from its position each time the
// action starts. config_ keeps the absolute points, so clone() passes on what the caller gave.
BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
  auto* bezier = new BezierTo();
  return autoreleaseIfInitialised(bezier, bezier->initWithConfig(duration, config));
}

BezierTo* BezierTo::clone() const {
  return create(duration_, config_);
}

BezierBy* BezierTo::reverse() const {
  logWarning("Action: BezierTo has no reverse");
  return nullptr;
}

void BezierTo::startWithTarget(Node* target) {
  BezierBy::startWithTarget(target);
  curve_ =
      BezierConfig{config_.controlPoint1 - startPosition_, config_.controlPoint2 - startPosition_,
                   config_.endPosition - startPosition_};
}

void BezierTo::update(float t) {
  if (target_ == nullptr) return;
  // The end point is set directly at t = 1, so rounding in the sum cannot make the node miss it.
  target_->setPosition(t == 1.0f ? config_.endPosition : startPosition_ + offsetAt(t));
}

}  // namespace engine
