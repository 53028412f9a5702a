// ZRSpriteTile: a ZRSprite whose picture repeats across a texture rectangle larger than the
// picture (a floor, a wallpaper strip).
#pragma once

#include <string>

#include "framework/zr_sprite.h"

class ZRSpriteTile : public ZRSprite {
 public:
  /// Shows the rectangle `rect` (texture pixels, may exceed the picture) of the file's picture,
  /// repeated in both directions. Autoreleased; null when the picture cannot be loaded.
  static ZRSpriteTile* create(const std::string& file, const engine::Rect& rect);

 protected:
  ZRSpriteTile() = default;
  ~ZRSpriteTile() override;
};
