// BezierTo: moves the node along a cubic bezier given in parent space, from where
// the node is when the action starts; it lands on the end point.
#pragma once

#include "engine/actions/bezier_by.h"

namespace engine {

class BezierTo : public BezierBy {
 public:
  static BezierTo* create(float duration, const BezierConfig& config);

  BezierTo* clone() const override;
  /// None: the start is known only when the action runs (null with a log line).
  BezierBy* reverse() const override;

  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  BezierTo() = default;
};

}  // namespace engine
