// JumpTo: hops to a position from where the node is when the action starts;
// it lands on its destination whatever else moves the node.
#pragma once

#include "engine/actions/jump_by.h"

namespace engine {

class JumpTo : public JumpBy {
 public:
  /// Hops to `position` (parent space, design points); see JumpBy::create.
  static JumpTo* create(float duration, const Vec2& position, float height, int jumps);

  JumpTo* clone() const override;
  /// None: the start is known only when the action runs (null with a log line).
  JumpBy* reverse() const override;

  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  JumpTo() = default;

  Vec2 destination_;
};

}  // namespace engine
