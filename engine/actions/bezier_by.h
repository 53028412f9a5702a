// BezierBy: moves the node along a cubic bezier curve relative to where it starts.
// Like MoveBy it adds up with other moves running at the same time.
#pragma once

#include "engine/actions/action_interval.h"
#include "engine/base/vec2.h"

namespace engine {

/// A cubic bezier from the node's start: two control points and the end point
/// (relative to the start for BezierBy, parent space for BezierTo; design points).
struct BezierConfig {
  Vec2 controlPoint1;
  Vec2 controlPoint2;
  Vec2 endPosition;
};

class BezierBy : public ActionInterval {
 public:
  static BezierBy* create(float duration, const BezierConfig& config);

  BezierBy* clone() const override;
  /// The same curve run backwards to the start.
  BezierBy* reverse() const override;

  void startWithTarget(Node* target) override;
  void update(float t) override;

  const BezierConfig& getConfig() const { return config_; }

 protected:
  BezierBy() = default;
  bool initWithConfig(float duration, const BezierConfig& config);
  /// The offset from the start at progress t.
  Vec2 offsetAt(float t) const;

  BezierConfig config_;  // as given
  BezierConfig curve_;   // relative to the start, used by update
  Vec2 startPosition_;
  Vec2 previousPosition_;  // what this action set last, to see moves made by others
};

}  // namespace engine
