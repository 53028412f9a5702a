// The blur sprites: their programs and uniforms.
#include "framework/draw/zr_sprite_shader_blur.h"

#include <algorithm>

#include "framework/draw/zr_shader_sources.h"

namespace {

// One texture pixel in texture coordinates.
engine::Vec2 pixelSize(const engine::Texture2D* texture) {
  // A missing or empty texture must not reach the divisions below.
  if (texture == nullptr || texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0)
    return {};
  // A 256 x 128 texture gives (1/256, 1/128), which the programs multiply by offsets counted in
  // pixels.
  return {1.0f / static_cast<float>(texture->getPixelsWide()),
          1.0f / static_cast<float>(texture->getPixelsHigh())};
}

}  // namespace

// ---------------------------------------------------------------- blur

ZRSpriteShaderBlur::~ZRSpriteShaderBlur() = default;

ZRSpriteShaderBlur* ZRSpriteShaderBlur::create(const std::string& file) {
  return finishCreate(new ZRSpriteShaderBlur(), file);
}

// The name has to match getShaderName, so that this call and the sprites share one cached program.
// It compiles the program if no sprite has done so yet.
engine::GLProgram* ZRSpriteShaderBlur::getShader() {
  return addShader("blur", zr_shaders::kBlur);
}

const char* ZRSpriteShaderBlur::getShaderFrag() const {
  return zr_shaders::kBlur;
}

void ZRSpriteShaderBlur::setBlurRadius(float radius) {
  if (radius > 0.0f) blurRadius_ = radius;
}

// A value of 1 would leave just the centre sample. Above the cap the loops would end early: at 40,
// the 63rd sample lies at only 0.575 of the radius, and the blur would lean to one side.
void ZRSpriteShaderBlur::setBlurSampleNum(float sampleNum) {
  if (sampleNum > 1.0f) blurSampleNum_ = std::min(sampleNum, zr_shaders::kMaxBlurSampleNum);
}

// The values are sent on each draw, so a setter takes effect at the next one.
void ZRSpriteShaderBlur::onDrawBindParameters(engine::GLProgramState* state) {
  state->setUniformVec2("resolution", pixelSize(getTexture()));
  state->setUniformFloat("blurRadius", blurRadius_);
  state->setUniformFloat("sampleNum", blurSampleNum_);
  // The defaults give 5 / 3, about 1.67 pixels, and five samples an axis.
  state->setUniformFloat("sampleStep", blurRadius_ / blurSampleNum_);
}

// ---------------------------------------------------------------- quick blur

ZRSpriteShaderBlurQuick::~ZRSpriteShaderBlurQuick() = default;

ZRSpriteShaderBlurQuick* ZRSpriteShaderBlurQuick::create(const std::string& file) {
  return finishCreate(new ZRSpriteShaderBlurQuick(), file);
}

engine::GLProgram* ZRSpriteShaderBlurQuick::getShader() {
  return addShader("blurQuick", zr_shaders::kBlurQuick);
}

const char* ZRSpriteShaderBlurQuick::getShaderFrag() const {
  return zr_shaders::kBlurQuick;
}

// Radius and weights are constants in the program, so only the pixel size is needed.
void ZRSpriteShaderBlurQuick::onDrawBindParameters(engine::GLProgramState* state) {
  state->setUniformVec2("resolution", pixelSize(getTexture()));
}
