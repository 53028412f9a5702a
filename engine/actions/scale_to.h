// ScaleTo: scales the node to given factors, from its scale when the action starts.
#pragma once

#include "engine/actions/action_interval.h"

namespace engine {

class ScaleTo : public ActionInterval {
 public:
  /// Uniform: x, y and z reach `scale`.
  static ScaleTo* create(float duration, float scale);
  /// x and y; z is left alone.
  static ScaleTo* create(float duration, float scaleX, float scaleY);
  static ScaleTo* create(float duration, float scaleX, float scaleY, float scaleZ);

  ScaleTo* clone() const override;

  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  ScaleTo() = default;
  bool initWithScale(float duration, float sx, float sy, float sz, bool hasZ);

  // as given: the end factors of ScaleTo, the multipliers of ScaleBy
  float x_ = 1.0f;
  float y_ = 1.0f;
  float z_ = 1.0f;
  bool hasZ_ = true;
  // the run
  float startX_ = 1.0f, startY_ = 1.0f, startZ_ = 1.0f;
  float endX_ = 1.0f, endY_ = 1.0f, endZ_ = 1.0f;
};

}  // namespace engine
