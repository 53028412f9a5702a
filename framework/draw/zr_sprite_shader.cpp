// ZRSpriteShader: the shared programs and the per-draw uniforms.
#include "framework/draw/zr_sprite_shader.h"

#include "engine/base/log.h"
#include "engine/render/builtin_shaders.h"
#include "engine/render/gl_program_cache.h"
#include "engine/render/renderer.h"

namespace {

// The programs live in the engine's cache, which links them again after the GL context was
// lost; the prefix keeps their names apart from the engine's own.
std::string cacheName(const std::string& name) {
  return "ZRSpriteShader:" + name;
}

}  // namespace

ZRSpriteShader::~ZRSpriteShader() = default;

engine::GLProgram* ZRSpriteShader::addShader(const std::string& name,
                                             const std::string& fragmentSource) {
  engine::GLProgramCache& cache = engine::GLProgramCache::shared();
  const std::string key = cacheName(name);
  if (engine::GLProgram* program = cache.getGLProgram(key)) return program;
  engine::GLProgram* program = engine::GLProgram::createWithByteArrays(
      engine::shaders::kPositionTextureColorNoMVPVert, fragmentSource);
  if (program == nullptr) {
    engine::logWarning("ZRSpriteShader: %s: %s", name.c_str(), "the program does not compile");
    return nullptr;
  }
  program->setName(key);
  cache.addGLProgram(program, key);
  return program;
}

engine::GLProgram* ZRSpriteShader::getShader(const std::string& name) {
  return engine::GLProgramCache::shared().getGLProgram(cacheName(name));
}

bool ZRSpriteShader::initWithTexture(engine::Texture2D* texture, const engine::Rect& rect,
                                     bool rotated) {
  if (!ZRSpriteBlendEquation::initWithTexture(texture, rect, rotated)) return false;
  engine::GLProgram* program = addShader(getShaderName(), getShaderFrag());
  if (program == nullptr) return true;  // drawn with the default program (logged)
  // A new picture keeps the sprite's state and the uniforms in it.
  if (!shaderState_ || shaderState_->getGLProgram() != program) {
    shaderState_ = engine::GLProgramState::create(program);
  }
  setGLProgramState(shaderState_.get());
  onInitShaderEnded();
  return true;
}

int ZRSpriteShader::getMaskLocation() const {
  if (!shaderState_) return -1;
  engine::GLProgram* program = shaderState_->getGLProgram();
  if (!engine::Renderer::isGLReady() || !program->ensureLinked()) return -1;
  return program->getUniformLocation(kMaskUniform);
}

void ZRSpriteShader::onDraw(const engine::Mat4&, uint32_t) {
  engine::GLProgramState* state = getGLProgramState();
  // Only the sprite's own state takes its uniforms (in gray mode it draws with a shared one).
  if (state == nullptr || state != shaderState_.get()) return;
  if (getMaskLocation() >= 0) {
    state->setUniformTexture(kMaskUniform,
                             mask_ ? mask_.get() : engine::Texture2D::getWhiteTexture());
  }
  onDrawBindParameters(state);
}

void ZRSpriteShader::draw(engine::Renderer* renderer, const engine::Mat4& transform,
                          uint32_t flags) {
  if (renderer != nullptr) onDraw(transform, flags);
  ZRSpriteBlendEquation::draw(renderer, transform, flags);
}
