// RotateBy: turns the node by an angle. The 2D form turns about z like
// Node::setRotation (degrees, clockwise); the Vec3 form about x, y and z.
#pragma once

#include "engine/actions/action_interval.h"
#include "engine/base/vec2.h"

namespace engine {

class RotateBy : public ActionInterval {
 public:
  /// Turns by `degrees` (clockwise) over `duration` seconds.
  static RotateBy* create(float duration, float degrees);
  /// Turns by the angles about x, y and z, in degrees.
  static RotateBy* create(float duration, const Vec3& degrees);

  RotateBy* clone() const override;
  /// The opposite turn.
  RotateBy* reverse() const override;

  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  RotateBy() = default;
  bool initWithAngles(float duration, const Vec3& degrees, bool is3D);

  Vec3 delta_;  // degrees
  bool is3D_ = false;
  Vec3 start_;
};

}  // namespace engine
