// ZRSpriteBlendEquation: a ZRSprite drawn with another GL blend equation (subtract or reverse
// subtract), which is put back to add right after it.
#pragma once

#include <string>

#include "framework/zr_sprite.h"

class ZRSpriteBlendEquation : public ZRSprite {
 public:
  /// The blend modes: how the sprite's colour meets what is below it.
  enum BlendMode : int {
    kBlendAdd = 0,
    /// The sprite minus what is below.
    kBlendSubtract = 1,
    /// What is below minus the sprite.
    kBlendReverseSubtract = 2,
  };

  /// A sprite of the file (autoreleased), null when it cannot be loaded.
  static ZRSpriteBlendEquation* create(const std::string& file);

  void setBlendGlFuncAdd() { blendMode_ = kBlendAdd; }
  void setBlendGlFuncSubtract() { blendMode_ = kBlendSubtract; }
  void setBlendGlFuncReverseSutract() { blendMode_ = kBlendReverseSubtract; }
  int getBlendMode() const { return blendMode_; }

  /// Run in the drawing order right before and right after the sprite: set the equation of
  /// the mode, then add again.
  virtual void onBeforeVisitScissor(engine::Renderer& renderer);
  virtual void onAfterVisitScissor(engine::Renderer& renderer);

  void visit(engine::Renderer* renderer, const engine::Mat4& parentTransform,
             uint32_t parentFlags) override;

 protected:
  ZRSpriteBlendEquation() = default;
  ~ZRSpriteBlendEquation() override;

  int blendMode_ = kBlendAdd;
};
