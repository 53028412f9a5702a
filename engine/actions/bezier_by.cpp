// BezierBy.
#include "engine/actions/bezier_by.h"

#include "engine/scene/node.h"

namespace engine {

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
  auto* bezier = new BezierBy();
  return autoreleaseIfInitialised(bezier, bezier->initWithConfig(duration, config));
}

bool BezierBy::initWithConfig(float duration, const BezierConfig& config) {
  config_ = curve_ = config;
  return initWithDuration(duration);
}

BezierBy* BezierBy::clone() const {
  return create(duration_, config_);
}

BezierBy* BezierBy::reverse() const {
  // Seen from the end point, the curve runs through the control points in the other order.
  const BezierConfig& c = config_;
  return create(duration_, BezierConfig{c.controlPoint2 - c.endPosition,
                                        c.controlPoint1 - c.endPosition, -c.endPosition});
}

void BezierBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  startPosition_ = previousPosition_ = target->getPosition();
}

Vec2 BezierBy::offsetAt(float t) const {
  float u = 1.0f - t;
  // The curve starts at the origin: its first term vanishes.
  return curve_.controlPoint1 * (3.0f * u * u * t) + curve_.controlPoint2 * (3.0f * u * t * t) +
         curve_.endPosition * (t * t * t);
}

void BezierBy::update(float t) {
  if (target_ == nullptr) return;
  // Carry over whatever moved the node since this action's last update.
  startPosition_ += target_->getPosition() - previousPosition_;
  Vec2 position = startPosition_ + offsetAt(t);
  target_->setPosition(position);
  previousPosition_ = position;
}

}  // namespace engine
