// RotateTo: turns the node to an angle the shortest way round (at most 180 degrees).
// The 2D form turns about z like Node::setRotation (degrees, clockwise); the Vec3
// form turns about x, y and z through Node::setRotation3D (e.g. tilting a node
// about its x axis).
#pragma once

#include "engine/actions/action_interval.h"
#include "engine/base/vec2.h"

namespace engine {

class RotateTo : public ActionInterval {
 public:
  /// Turns to `degrees` (clockwise) over `duration` seconds.
  static RotateTo* create(float duration, float degrees);
  /// Turns to the angles about x, y and z, in degrees.
  static RotateTo* create(float duration, const Vec3& degrees);

  RotateTo* clone() const override;

  void startWithTarget(Node* target) override;
  void update(float t) override;

  /// `degrees` folded into [-180, 180].
  static float shortestTurn(float degrees);

 protected:
  RotateTo() = default;
  bool initWithAngles(float duration, const Vec3& degrees, bool is3D);

  Vec3 destination_;  // degrees
  bool is3D_ = false;
  Vec3 start_;  // the start, relabelled so that start + turn is the destination
  Vec3 turn_;
};

}  // namespace engine
