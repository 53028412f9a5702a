// ZOrderFrame: a key of a node's local z-order (it switches on reaching the key).
#pragma once

#include "engine/timeline/frame.h"

namespace engine::timeline {

class ZOrderFrame : public Frame {
 public:
  /// Autoreleased.
  static ZOrderFrame* create();
  ZOrderFrame* clone() const override;

  int getZOrder() const { return zOrder_; }
  void setZOrder(int z) { zOrder_ = z; }

 protected:
  ZOrderFrame() = default;
  void applyValue(Node* node) override;
  bool isSameKind(const Frame& next) const override {
    return dynamic_cast<const ZOrderFrame*>(&next) != nullptr;
  }

 private:
  int zOrder_ = 0;
};

}  // namespace engine::timeline
