// SkewBy: adds angles to the node's skew.
#pragma once

#include "engine/actions/skew_to.h"

namespace engine {

class SkewBy : public SkewTo {
 public:
  /// Skews by `deltaX`, `deltaY` degrees over `duration` seconds.
  static SkewBy* create(float duration, float deltaX, float deltaY);

  SkewBy* clone() const override;
  /// The opposite skew.
  SkewBy* reverse() const override;

  void startWithTarget(Node* target) override;

 protected:
  SkewBy() = default;
};

}  // namespace engine
