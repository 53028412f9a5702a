// ZRSpriteShaderGray: its program and gray mode.
#include "framework/draw/zr_sprite_shader_gray.h"

#include "engine/render/gl_program_state.h"
#include "framework/draw/zr_shader_sources.h"
#include "framework/draw/zr_sprite_shader.h"

// Builds a greyscale sprite: create loads the picture, attaches the shared gray program when there
// is one, then lets onInit switch gray mode on.
ZRSpriteShaderGray::~ZRSpriteShaderGray() = default;

ZRSpriteShaderGray* ZRSpriteShaderGray::create(const std::string& file) {
  auto* sprite = new ZRSpriteShaderGray();
  if (!sprite->initWithFile(file, true)) {
    // The sprite is not autoreleased yet, so the reference from new is given up by hand.
    sprite->release();
    return nullptr;
  }
  if (engine::GLProgram* program = getShader()) {
    sprite->setGLProgramState(engine::GLProgramState::getOrCreateWithGLProgram(program));
  }
  sprite->onInit();
  sprite->autorelease();
  return sprite;
}

engine::GLProgram* ZRSpriteShaderGray::getShader() {
  return ZRSpriteShader::addShader("gray", zr_shaders::kGray);
}

void ZRSpriteShaderGray::onInit() {
  setGrayEnabled(true, true);
}
