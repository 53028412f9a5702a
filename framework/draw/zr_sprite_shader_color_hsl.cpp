// ZRSpriteShaderColorHSL: its uniforms.
#include "framework/draw/zr_sprite_shader_color_hsl.h"

#include "framework/draw/zr_shader_sources.h"

// Holds the colour settings of one sprite and hands them to its program as uniforms when
// onDrawBindParameters runs, so a setter's change takes effect at the next bind.
ZRSpriteShaderColorHSL::~ZRSpriteShaderColorHSL() = default;

ZRSpriteShaderColorHSL* ZRSpriteShaderColorHSL::create(const std::string& file) {
  return finishCreate(new ZRSpriteShaderColorHSL(), file);
}

const char* ZRSpriteShaderColorHSL::getShaderFrag() const {
  return zr_shaders::kColorHSL;
}

// The division is done in float: 51 becomes 0.2, where integer division would give 0 below 255.
void ZRSpriteShaderColorHSL::setMaskColor(const engine::Color3B& color) {
  maskColor_ = {static_cast<float>(color.r) / 255.0f, static_cast<float>(color.g) / 255.0f,
                static_cast<float>(color.b) / 255.0f};
}

void ZRSpriteShaderColorHSL::onDrawBindParameters(engine::GLProgramState* state) {
  state->setUniformFloat("s_scale", saturationScale_);
  state->setUniformFloat("l_scale", luminosityScale_);
  state->setUniformVec3("c_mask", maskColor_);
}
