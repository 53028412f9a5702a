// AnchorPointFrame: a key of a node's anchor point (it switches on reaching the key).
#pragma once

#include "engine/base/vec2.h"
#include "engine/timeline/frame.h"

namespace engine::timeline {

class AnchorPointFrame : public Frame {
 public:
  /// Autoreleased.
  static AnchorPointFrame* create();
  AnchorPointFrame* clone() const override;

  /// In content-size units: (0, 0) lower-left, (1, 1) upper-right.
  const Vec2& getAnchorPoint() const { return anchorPoint_; }
  void setAnchorPoint(const Vec2& anchor) { anchorPoint_ = anchor; }

 protected:
  AnchorPointFrame() = default;
  void applyValue(Node* node) override;
  bool isSameKind(const Frame& next) const override {
    return dynamic_cast<const AnchorPointFrame*>(&next) != nullptr;
  }

 private:
  Vec2 anchorPoint_;
};

}  // namespace engine::timeline
