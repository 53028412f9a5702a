// ScaleBy: multiplies the node's scale by given factors.
#pragma once

#include "engine/actions/scale_to.h"

namespace engine {

class ScaleBy : public ScaleTo {
 public:
  /// Uniform: x, y and z are multiplied by `scale`.
  static ScaleBy* create(float duration, float scale);
  /// x and y; z is left alone.
  static ScaleBy* create(float duration, float scaleX, float scaleY);
  static ScaleBy* create(float duration, float scaleX, float scaleY, float scaleZ);

  ScaleBy* clone() const override;
  /// The inverse factors; null (with a log line) when a factor is 0.
  ScaleBy* reverse() const override;

  void startWithTarget(Node* target) override;

 protected:
  ScaleBy() = default;
};

}  // namespace engine
