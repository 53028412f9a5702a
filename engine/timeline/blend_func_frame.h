// BlendFuncFrame: a key of a sprite's blend function (it switches on reaching the key; other
// nodes are left alone).
#pragma once

#include "engine/render/blend_func.h"
#include "engine/timeline/frame.h"

namespace engine::timeline {

class BlendFuncFrame : public Frame {
 public:
  /// Autoreleased.
  static BlendFuncFrame* create();
  BlendFuncFrame* clone() const override;

  const BlendFunc& getBlendFunc() const { return blendFunc_; }
  void setBlendFunc(const BlendFunc& blendFunc) { blendFunc_ = blendFunc; }

 protected:
  BlendFuncFrame() = default;
  void applyValue(Node* node) override;
  bool isSameKind(const Frame& next) const override {
    return dynamic_cast<const BlendFuncFrame*>(&next) != nullptr;
  }

 private:
  BlendFunc blendFunc_;
};

}  // namespace engine::timeline
