// GLProgramState: a program with the values of its uniforms, as one node (or
// all nodes sharing it) draws with it. Uniforms of every GLSL kind; textures
// for extra samplers go to units 1, 2, ... in the order they were first set.
#pragma once

#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/mat4.h"
#include "engine/base/ref.h"
#include "engine/base/ref_ptr.h"
#include "engine/base/vec2.h"
#include "engine/render/gl_program.h"
#include "engine/render/texture2d.h"

namespace engine {

class Renderer;

class GLProgramState : public Ref {
 public:
  /// Most extra textures (units 1 to 7) a state may bind.
  static constexpr int kMaxExtraTextures = 7;

  /// A state of its own for the program; autoreleased, null for a null program.
  static GLProgramState* create(GLProgram* program);
  /// The state shared by every node that draws with the program and no uniforms of its own.
  static GLProgramState* getOrCreateWithGLProgram(GLProgram* program);
  /// The same by cache name; null when the cache has no such program.
  static GLProgramState* getOrCreateWithGLProgramName(const std::string& name);

  GLProgram* getGLProgram() const { return program_.get(); }

  // uniforms by name; a name the program lacks is ignored when drawing
  void setUniformInt(const std::string& name, int value);
  void setUniformFloat(const std::string& name, float value);
  void setUniformVec2(const std::string& name, const Vec2& value);
  void setUniformVec3(const std::string& name, const Vec3& value);
  void setUniformVec4(const std::string& name, float x, float y, float z, float w);
  /// A vec4 from a colour (components 0-1).
  void setUniformColor(const std::string& name, const Color4F& color);
  void setUniformMat4(const std::string& name, const Mat4& value);
  /// A sampler's texture (retained); false when every extra unit is taken.
  bool setUniformTexture(const std::string& name, Texture2D* texture);
  bool hasUniform(const std::string& name) const;
  size_t getUniformCount() const { return uniforms_.size(); }
  /// Texture unit given to a sampler uniform, -1 when it is not a texture uniform.
  int getTextureUnit(const std::string& name) const;

  /// Uses the program and sets the built-ins (with `modelView`) and every uniform.
  void apply(Renderer& renderer, const Mat4& modelView);

 protected:
  explicit GLProgramState(GLProgram* program) : program_(program) {}

 private:
  enum class Kind { Int, Float, Vec2, Vec3, Vec4, Mat4, Texture };
  struct Uniform {
    std::string name;
    Kind kind = Kind::Float;
    int intValue = 0;
    float values[16] = {};
    RefPtr<Texture2D> texture;
    int unit = 0;
    int location = -1;
    uint32_t locationGeneration = 0;  // link generation the location belongs to
  };
  Uniform& uniformFor(const std::string& name, Kind kind);

  RefPtr<GLProgram> program_;
  std::vector<Uniform> uniforms_;
  int nextUnit_ = 1;
};

}  // namespace engine
