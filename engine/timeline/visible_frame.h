// VisibleFrame: a key that shows or hides its node (no tween: it switches on reaching the key).
#pragma once

#include "engine/timeline/frame.h"

namespace engine::timeline {

class VisibleFrame : public Frame {
 public:
  /// Autoreleased.
  static VisibleFrame* create();
  VisibleFrame* clone() const override;

  /// Whether the node is shown from this key on.
  bool isVisible() const { return visible_; }
  void setVisible(bool visible) { visible_ = visible; }

 protected:
  VisibleFrame() = default;
  void applyValue(Node* node) override;
  bool isSameKind(const Frame& next) const override {
    return dynamic_cast<const VisibleFrame*>(&next) != nullptr;
  }

 private:
  bool visible_ = true;
};

}  // namespace engine::timeline
