// JumpBy: moves the node by an offset in a number of parabolic hops. Like MoveBy
// it adds up with other moves running at the same time.
#pragma once

#include "engine/actions/action_interval.h"
#include "engine/base/vec2.h"

namespace engine {

class JumpBy : public ActionInterval {
 public:
  /// Moves by `delta` (design points) in `jumps` hops of `height` design points over
  /// `duration` seconds; null (with a log line) for a negative count. 0 hops is a plain move.
  static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);

  JumpBy* clone() const override;
  /// The same hops back by the opposite offset.
  JumpBy* reverse() const override;

  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  JumpBy() = default;
  bool initWithJump(float duration, const Vec2& delta, float height, int jumps);
  /// The offset from the start at progress t.
  Vec2 offsetAt(float t) const;

  Vec2 delta_;
  float height_ = 0.0f;
  int jumps_ = 1;
  Vec2 startPosition_;
  Vec2 previousPosition_;  // what this action set last, to see moves made by others
};

}  // namespace engine
