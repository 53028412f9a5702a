// ScaleFrame: a key of a node's scale x and y, tweened to the next.
#pragma once

#include "engine/timeline/frame.h"

namespace engine::timeline {

class ScaleFrame : public Frame {
 public:
  /// Autoreleased.
  static ScaleFrame* create();
  ScaleFrame* clone() const override;

  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }
  void setScaleX(float scale) { scaleX_ = scale; }
  void setScaleY(float scale) { scaleY_ = scale; }
  /// Both axes.
  void setScale(float scale) { scaleX_ = scaleY_ = scale; }

 protected:
  ScaleFrame() = default;
  void applyValue(Node* node) override;
  void tweenValue(Node* node, const Frame& next, float percent) override;
  bool isSameKind(const Frame& next) const override {
    return dynamic_cast<const ScaleFrame*>(&next) != nullptr;
  }

 private:
  float scaleX_ = 1.0f;
  float scaleY_ = 1.0f;
};

}  // namespace engine::timeline
