// ColorFrame: a key of a node's colour, tweened channel by channel to the next.
#pragma once

#include "engine/base/color.h"
#include "engine/timeline/frame.h"

namespace engine::timeline {

class ColorFrame : public Frame {
 public:
  /// Autoreleased.
  static ColorFrame* create();
  ColorFrame* clone() const override;

  const Color3B& getColor() const { return color_; }
  void setColor(const Color3B& color) { color_ = color; }

 protected:
  ColorFrame() = default;
  void applyValue(Node* node) override;
  void tweenValue(Node* node, const Frame& next, float percent) override;
  bool isSameKind(const Frame& next) const override {
    return dynamic_cast<const ColorFrame*>(&next) != nullptr;
  }

 private:
  Color3B color_;
};

}  // namespace engine::timeline
