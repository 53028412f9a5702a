// ZRSpriteBlendEquation: the two commands around the sprite.
#include "framework/draw/zr_sprite_blend_equation.h"

#include "engine/render/renderer.h"

ZRSpriteBlendEquation::~ZRSpriteBlendEquation() = default;

ZRSpriteBlendEquation* ZRSpriteBlendEquation::create(const std::string& file) {
  auto* sprite = new ZRSpriteBlendEquation();
  return engine::autoreleaseIfInitialised(sprite, sprite->initWithFile(file, true));
}

void ZRSpriteBlendEquation::onBeforeVisitScissor(engine::Renderer& renderer) {
  if (blendMode_ == kBlendSubtract) {
    renderer.setBlendEquation(engine::BlendEquation::Subtract);
  } else if (blendMode_ == kBlendReverseSubtract) {
    renderer.setBlendEquation(engine::BlendEquation::ReverseSubtract);
  }
}

void ZRSpriteBlendEquation::onAfterVisitScissor(engine::Renderer& renderer) {
  // Always back to add: the mode may have changed since the sprite was queued.
  renderer.setBlendEquation(engine::BlendEquation::Add);
}

void ZRSpriteBlendEquation::visit(engine::Renderer* renderer, const engine::Mat4& parentTransform,
                                  uint32_t parentFlags) {
  // In add mode nothing is queued around the sprite, so it still batches with its peers.
  if (renderer == nullptr || !visible_ || blendMode_ == kBlendAdd) {
    ZRSprite::visit(renderer, parentTransform, parentFlags);
    return;
  }
  // The sprite is held until both commands have run.
  engine::RefPtr<ZRSpriteBlendEquation> self(this);
  renderer->addCustomCommand(globalZOrder_,
                             [self](engine::Renderer& r) { self->onBeforeVisitScissor(r); });
  ZRSprite::visit(renderer, parentTransform, parentFlags);
  renderer->addCustomCommand(globalZOrder_,
                             [self](engine::Renderer& r) { self->onAfterVisitScissor(r); });
}
