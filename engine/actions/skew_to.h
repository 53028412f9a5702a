// SkewTo: skews the node to given angles, from its skew when the action starts.
#pragma once

#include "engine/actions/action_interval.h"

namespace engine {

class SkewTo : public ActionInterval {
 public:
  /// Skews to `skewX`, `skewY` degrees over `duration` seconds.
  static SkewTo* create(float duration, float skewX, float skewY);

  SkewTo* clone() const override;

  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  SkewTo() = default;
  bool initWithSkew(float duration, float skewX, float skewY);

  float x_ = 0.0f;  // as given: the end angles of SkewTo, the offsets of SkewBy
  float y_ = 0.0f;
  float startX_ = 0.0f, startY_ = 0.0f;
  float endX_ = 0.0f, endY_ = 0.0f;
};

}  // namespace engine
