// SkewFrame: a key of a node's skew angles (degrees), tweened to the next.
#pragma once

#include "engine/timeline/frame.h"

namespace engine::timeline {

class SkewFrame : public Frame {
 public:
  /// Autoreleased.
  static SkewFrame* create();
  SkewFrame* clone() const override;

  /// Degrees.
  float getSkewX() const { return skewX_; }
  float getSkewY() const { return skewY_; }
  void setSkewX(float degrees) { skewX_ = degrees; }
  void setSkewY(float degrees) { skewY_ = degrees; }

 protected:
  SkewFrame() = default;
  void applyValue(Node* node) override;
  void tweenValue(Node* node, const Frame& next, float percent) override;
  bool isSameKind(const Frame& next) const override {
    return dynamic_cast<const SkewFrame*>(&next) != nullptr;
  }

 private:
  float skewX_ = 0.0f;
  float skewY_ = 0.0f;
};

}  // namespace engine::timeline
