// MoveBy: moves the node by an offset. Moves add up: two MoveBy actions running
// on one node at once (or a move made by game code meanwhile) combine.
#pragma once

#include "engine/actions/action_interval.h"
#include "engine/base/vec2.h"

namespace engine {

class MoveBy : public ActionInterval {
 public:
  /// Moves by `delta` (design points) over `duration` seconds.
  static MoveBy* create(float duration, const Vec2& delta);

  MoveBy* clone() const override;
  /// A move by the opposite offset.
  MoveBy* reverse() const override;

  void startWithTarget(Node* target) override;
  void update(float t) override;

  const Vec2& getDelta() const { return delta_; }

 protected:
  MoveBy() = default;
  bool initWithDelta(float duration, const Vec2& delta);

  Vec2 delta_;
  Vec2 startPosition_;
  Vec2 previousPosition_;  // what this action set last, to see moves made by others
};

}  // namespace engine
