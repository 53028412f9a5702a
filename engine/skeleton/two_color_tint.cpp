// The two-colour tint program and the node's states for it.
#include "engine/skeleton/two_color_tint.h"

#include "engine/render/builtin_shaders.h"
#include "engine/render/gl_program_cache.h"

namespace engine::skeleton {

namespace {

// Premultiplied: colour = texel * light + (texel alpha - texel) * dark; straight pictures
// take (1 - texel) for the dark part, which u_darkColor.a chooses.
const char* const kTwoColorFrag = R"(
varying vec4 v_color;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform vec4 u_darkColor;
void main() {
  vec4 texel = texture2D(u_texture, v_texCoord);
  gl_FragColor.a = texel.a * v_color.a;
  gl_FragColor.rgb = ((texel.a - 1.0) * u_darkColor.a + 1.0 - texel.rgb) * u_darkColor.rgb +
                     texel.rgb * v_color.rgb;
}
)";

}  // namespace

GLProgram* TwoColorTint::getProgram() {
  GLProgramCache& cache = GLProgramCache::shared();
  if (GLProgram* program = cache.getGLProgram(kProgramName)) return program;
  GLProgram* program =
      GLProgram::createWithByteArrays(shaders::kPositionTextureColorNoMVPVert, kTwoColorFrag);
  if (program == nullptr) return nullptr;  // logged
  program->setName(kProgramName);
  cache.addGLProgram(program, kProgramName);
  return program;
}

GLProgramState* TwoColorTint::stateFor(const Color4F& darkColor) {
  for (size_t i = 0; i < used_; ++i)
    if (colors_[i] == darkColor) return states_[i].get();
  if (used_ == states_.size()) {
    GLProgram* program = getProgram();
    if (program == nullptr) return nullptr;
    states_.emplace_back(GLProgramState::create(program));
    colors_.emplace_back();
  } else if (states_[used_]->getGLProgram() != getProgram()) {
    // The program cache was reset (tests): a state of the program now cached.
    GLProgram* program = getProgram();
    if (program == nullptr) return nullptr;
    states_[used_] = GLProgramState::create(program);
  }
  GLProgramState* state = states_[used_].get();
  state->setUniformColor(kDarkColorUniform, darkColor);
  colors_[used_++] = darkColor;
  return state;
}

}  // namespace engine::skeleton
