// RotationSkewFrame: a key of a node's two rotation skews (degrees, clockwise; equal values are
// a plain rotation), tweened to the next.
#pragma once

#include "engine/timeline/frame.h"

namespace engine::timeline {

class RotationSkewFrame : public Frame {
 public:
  /// Autoreleased.
  static RotationSkewFrame* create();
  RotationSkewFrame* clone() const override;

  /// Degrees, clockwise: the rotation of the node's x axis and of its y axis.
  float getRotationSkewX() const { return rotationSkewX_; }
  float getRotationSkewY() const { return rotationSkewY_; }
  void setRotationSkewX(float degrees) { rotationSkewX_ = degrees; }
  void setRotationSkewY(float degrees) { rotationSkewY_ = degrees; }

 protected:
  RotationSkewFrame() = default;
  void applyValue(Node* node) override;
  void tweenValue(Node* node, const Frame& next, float percent) override;
  bool isSameKind(const Frame& next) const override {
    return dynamic_cast<const RotationSkewFrame*>(&next) != nullptr;
  }

 private:
  float rotationSkewX_ = 0.0f;
  float rotationSkewY_ = 0.0f;
};

}  // namespace engine::timeline
