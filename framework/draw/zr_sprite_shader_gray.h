// ZRSpriteShaderGray: a sprite drawn in greyscale, with its framework children gray too.
#pragma once

#include <string>

#include "engine/render/gl_program.h"
#include "framework/zr_sprite.h"

class ZRSpriteShaderGray : public ZRSprite {
 public:
  /// A gray sprite of the file (autoreleased), null when it cannot be loaded.
  static ZRSpriteShaderGray* create(const std::string& file);
  /// The shared "gray" program.
  static engine::GLProgram* getShader();
  /// Turns the framework's gray mode on for the sprite and its subtree.
  virtual void onInit();

 protected:
  ZRSpriteShaderGray() = default;
  ~ZRSpriteShaderGray() override;
};
