// AlphaFrame: a key of a node's opacity (0-255), tweened to the next.
#pragma once

#include <cstdint>

#include "engine/timeline/frame.h"

namespace engine::timeline {

class AlphaFrame : public Frame {
 public:
  /// Autoreleased.
  static AlphaFrame* create();
  AlphaFrame* clone() const override;

  /// 0-255.
  uint8_t getAlpha() const { return alpha_; }
  void setAlpha(uint8_t alpha) { alpha_ = alpha; }

 protected:
  AlphaFrame() = default;
  void applyValue(Node* node) override;
  void tweenValue(Node* node, const Frame& next, float percent) override;
  bool isSameKind(const Frame& next) const override {
    return dynamic_cast<const AlphaFrame*>(&next) != nullptr;
  }

 private:
  uint8_t alpha_ = 255;
};

}  // namespace engine::timeline
