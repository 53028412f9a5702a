// ZRSpriteTile: a sprite over a repeating texture.
#include "framework/zr_sprite_tile.h"

#include "engine/render/texture2d.h"

ZRSpriteTile::~ZRSpriteTile() = default;

ZRSpriteTile* ZRSpriteTile::create(const std::string& file, const engine::Rect& rect) {
  auto* sprite = new ZRSpriteTile();
  if (!sprite->initWithFile(file, rect, true)) {
    sprite->release();
    return nullptr;
  }
  sprite->autorelease();
  if (engine::Texture2D* texture = sprite->getTexture()) {
    // Texture coordinates past the picture wrap around, so the picture repeats. (GL ES 2.0
    // repeats only pictures whose sides are powers of two.)
    texture->setTexParameters({engine::texparam::kLinear, engine::texparam::kLinear,
                               engine::texparam::kRepeat, engine::texparam::kRepeat});
  }
  return sprite;
}
