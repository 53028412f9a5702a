// MoveTo: moves the node to a position, from where it is when the action starts.
// Unlike MoveBy it does not add up with other moves: it ends on its destination.
#pragma once

#include "engine/actions/move_by.h"

namespace engine {

class MoveTo : public MoveBy {
 public:
  /// Moves to `position` (parent space, design points) over `duration` seconds.
  static MoveTo* create(float duration, const Vec2& position);

  MoveTo* clone() const override;
  /// None: the start is known only when the action runs (null with a log line).
  MoveBy* reverse() const override;

  void startWithTarget(Node* target) override;
  void update(float t) override;

  const Vec2& getDestination() const { return destination_; }

 protected:
  MoveTo() = default;

  Vec2 destination_;
};

}  // namespace engine
