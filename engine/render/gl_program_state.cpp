// Uniform values of a program and how they reach GL.
#include "engine/render/gl_program_state.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/render/gl.h"
#include "engine/render/gl_program_cache.h"
#include "engine/render/renderer.h"
#include "engine/render/texture2d.h"

namespace engine {

// Each call makes a separate state, so uniforms set on it affect only those who draw with it.
GLProgramState* GLProgramState::create(GLProgram* program) {
  if (program == nullptr) return nullptr;
  auto* state = new GLProgramState(program);
  state->autorelease();
  return state;
}

// The same state is handed to every caller for this program, so a uniform set on it would show in
// all their draws.
GLProgramState* GLProgramState::getOrCreateWithGLProgram(GLProgram* program) {
  return GLProgramCache::shared().getSharedState(program);
}

GLProgramState* GLProgramState::getOrCreateWithGLProgramName(const std::string& name) {
  GLProgram* program = GLProgramCache::shared().getGLProgram(name);
  if (program == nullptr) return nullptr;
  return GLProgramCache::shared().getSharedState(program);
}

// Finds the named uniform or appends it, and gives it the requested kind. The reference points
// into the vector and holds only until the next uniform is added.
GLProgramState::Uniform& GLProgramState::uniformFor(const std::string& name, Kind kind) {
  for (auto& u : uniforms_) {
    if (u.name == name) {
      // A uniform that stops being a texture lets go of the texture it held.
      if (u.kind != kind && u.kind == Kind::Texture) u.texture = nullptr;
      u.kind = kind;
      return u;
    }
  }
  uniforms_.emplace_back();
  Uniform& u = uniforms_.back();
  u.name = name;
  u.kind = kind;
  return u;
}

void GLProgramState::setUniformInt(const std::string& name, int value) {
  uniformFor(name, Kind::Int).intValue = value;
}

void GLProgramState::setUniformFloat(const std::string& name, float value) {
  uniformFor(name, Kind::Float).values[0] = value;
}

void GLProgramState::setUniformVec2(const std::string& name, const Vec2& value) {
  Uniform& u = uniformFor(name, Kind::Vec2);
  u.values[0] = value.x;
  u.values[1] = value.y;
}

void GLProgramState::setUniformVec3(const std::string& name, const Vec3& value) {
  Uniform& u = uniformFor(name, Kind::Vec3);
  u.values[0] = value.x;
  u.values[1] = value.y;
  u.values[2] = value.z;
}

void GLProgramState::setUniformVec4(const std::string& name, float x, float y, float z, float w) {
  Uniform& u = uniformFor(name, Kind::Vec4);
  u.values[0] = x;
  u.values[1] = y;
  u.values[2] = z;
  u.values[3] = w;
}

void GLProgramState::setUniformColor(const std::string& name, const Color4F& color) {
  setUniformVec4(name, color.r, color.g, color.b, color.a);
}

// Copies the matrix into the 16 floats that apply() passes to GL untransposed.
void GLProgramState::setUniformMat4(const std::string& name, const Mat4& value) {
  Uniform& u = uniformFor(name, Kind::Mat4);
  std::copy(value.m.begin(), value.m.end(), u.values);
}

bool GLProgramState::setUniformTexture(const std::string& name, Texture2D* texture) {
  // A sampler that already has a unit keeps it and only swaps its texture, so this works even when
  // all units are taken.
  for (auto& u : uniforms_) {
    if (u.name == name && u.kind == Kind::Texture) {
      u.texture = texture;
      return true;
    }
  }
  // Unit 0 belongs to the node's picture, so units run from 1 to 7; an eighth sampler finds
  // nextUnit_ at 8 and is refused. The check comes before uniformFor() so that a refused name adds
  // no entry.
  if (nextUnit_ > kMaxExtraTextures) {
    logWarning("GLProgramState %s: no texture unit is left for %s",
               program_ ? program_->getName().c_str() : "(none)", name.c_str());
    return false;
  }
  Uniform& u = uniformFor(name, Kind::Texture);
  u.texture = texture;
  u.unit = nextUnit_++;
  return true;
}

// Tells whether a value was set here, not whether the program declares the uniform.
bool GLProgramState::hasUniform(const std::string& name) const {
  return std::any_of(uniforms_.begin(), uniforms_.end(),
                     [&](const Uniform& u) { return u.name == name; });
}

int GLProgramState::getTextureUnit(const std::string& name) const {
  for (const auto& u : uniforms_)
    if (u.name == name && u.kind == Kind::Texture) return u.unit;
  return -1;
}

// Draws nothing itself. The order matters: the program must be linked before it has an id, and in
// use before any uniform is written. When it cannot link, this returns with the previous program
// still in use.
void GLProgramState::apply(Renderer& renderer, const Mat4& modelView) {
  GLProgram* program = program_.get();
  if (program == nullptr || !program->ensureLinked()) return;
  renderer.useProgram(program->getProgram());
  program->setUniformsForBuiltins(renderer.getProjection(), modelView, renderer.getTimeSeconds());
  uint32_t generation = program->getLinkGeneration();
  for (auto& u : uniforms_) {
    // Entries start at generation 0 and the first link makes it 1, so the first apply looks every
    // location up. Later ones reuse it until the program links again.
    if (u.locationGeneration != generation) {
      u.location = program->getUniformLocation(u.name);
      u.locationGeneration = generation;
    }
    // The program has no such uniform, or the linker removed it as unused.
    if (u.location < 0) continue;
    switch (u.kind) {
      case Kind::Int:
        glUniform1i(u.location, u.intValue);
        break;
      case Kind::Float:
        glUniform1f(u.location, u.values[0]);
        break;
      case Kind::Vec2:
        glUniform2fv(u.location, 1, u.values);
        break;
      case Kind::Vec3:
        glUniform3fv(u.location, 1, u.values);
        break;
      case Kind::Vec4:
        glUniform4fv(u.location, 1, u.values);
        break;
      case Kind::Mat4:
        glUniformMatrix4fv(u.location, 1, GL_FALSE, u.values);
        break;
      case Kind::Texture:
        // A sampler takes the unit number, not the texture id. With no texture set, 0 is bound so
        // that the unit does not keep an earlier draw's texture.
        renderer.bindTexture(u.unit, u.texture ? u.texture->getName() : 0);
        glUniform1i(u.location, u.unit);
        break;
    }
  }
}

}  // namespace engine
