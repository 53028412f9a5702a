// The built-in shader sources (GLSL ES 1.00; fragment shaders get their
// precision line when compiled).
#include "engine/render/builtin_shaders.h"

namespace engine::shaders {

// Holds the GLSL text of two vertex shaders and the fragment shaders that pair with them. The
// stages meet in the varyings v_color and v_texCoord, so a name or type changed on one side must
// change on the other, or the program will not link.
const char* const kPositionTextureColorVert = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_MVPMatrix;
varying vec4 v_color;
varying vec2 v_texCoord;
void main() {
  gl_Position = u_MVPMatrix * a_position;
  v_color = a_color;
  v_texCoord = a_texCoord;
}
)";

const char* const kPositionTextureColorNoMVPVert = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_PMatrix;
varying vec4 v_color;
varying vec2 v_texCoord;
void main() {
  gl_Position = u_PMatrix * a_position;
  v_color = a_color;
  v_texCoord = a_texCoord;
}
)";

const char* const kPositionTextureColorFrag = R"(
varying vec4 v_color;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
  gl_FragColor = v_color * texture2D(u_texture, v_texCoord);
}
)";

// The test reads the texture's own alpha before tinting, so v_color does not affect which
// fragments survive. At threshold 0, fully transparent texels are still discarded.
const char* const kAlphaTestFrag = R"(
varying vec4 v_color;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform float u_alphaThreshold;
void main() {
  vec4 texel = texture2D(u_texture, v_texCoord);
  if (texel.a <= u_alphaThreshold) discard;
  gl_FragColor = v_color * texel;
}
)";

// The weights add up to 1, so white stays white.
const char* const kGrayScaleFrag = R"(
varying vec4 v_color;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
  vec4 c = v_color * texture2D(u_texture, v_texCoord);
  float g = dot(c.rgb, vec3(0.299, 0.587, 0.114));
  gl_FragColor = vec4(g, g, g, c.a);
}
)";

const char* const kTextFrag = R"(
varying vec4 v_color;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
  gl_FragColor = v_color * texture2D(u_texture, v_texCoord).a;
}
)";

// A texel with red 0.25 and alpha 1 gives a quarter of v_color plus three quarters of
// u_effectColor, so the two blend smoothly along the glyph's edge.
const char* const kTextOutlineFrag = R"(
varying vec4 v_color;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform vec4 u_effectColor;
void main() {
  vec4 texel = texture2D(u_texture, v_texCoord);
  float fill = texel.r;
  float outer = max(texel.a, fill);
  gl_FragColor = v_color * fill + u_effectColor * (outer * (1.0 - fill));
}
)";

}  // namespace engine::shaders
