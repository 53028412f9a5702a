// RotationFrame: a key of a node's rotation (degrees, clockwise), tweened to the next.
#pragma once

#include "engine/timeline/frame.h"

namespace engine::timeline {

class RotationFrame : public Frame {
 public:
  /// Autoreleased.
  static RotationFrame* create();
  RotationFrame* clone() const override;

  /// Degrees, clockwise.
  float getRotation() const { return rotation_; }
  void setRotation(float degrees) { rotation_ = degrees; }

 protected:
  RotationFrame() = default;
  void applyValue(Node* node) override;
  void tweenValue(Node* node, const Frame& next, float percent) override;
  bool isSameKind(const Frame& next) const override {
    return dynamic_cast<const RotationFrame*>(&next) != nullptr;
  }

 private:
  float rotation_ = 0.0f;
};

}  // namespace engine::timeline
