// The fragment programs of the shader sprites.
#include "framework/draw/zr_shader_sources.h"

// Colour space helpers shared by the HSL programs. Colours are straight (not premultiplied)
// while they are converted.
#define ZR_HSL_HELPERS                                                                  \
  "vec3 rgbToHsl(vec3 c) {\n"                                                           \
  "  float maxC = max(max(c.r, c.g), c.b);\n"                                           \
  "  float minC = min(min(c.r, c.g), c.b);\n"                                           \
  "  float l = (maxC + minC) * 0.5;\n"                                                  \
  "  if (maxC == minC) return vec3(0.0, 0.0, l);\n"                                     \
  "  float d = maxC - minC;\n"                                                          \
  "  float s = l < 0.5 ? d / (maxC + minC) : d / (2.0 - maxC - minC);\n"                \
  "  float h;\n"                                                                        \
  "  if (maxC == c.r) h = (c.g - c.b) / d + (c.g < c.b ? 6.0 : 0.0);\n"                 \
  "  else if (maxC == c.g) h = (c.b - c.r) / d + 2.0;\n"                                \
  "  else h = (c.r - c.g) / d + 4.0;\n"                                                 \
  "  return vec3(h / 6.0, s, l);\n"                                                     \
  "}\n"                                                                                 \
  "float hueToRgb(float f1, float f2, float h) {\n"                                     \
  "  if (h < 0.0) h += 1.0;\n"                                                          \
  "  else if (h > 1.0) h -= 1.0;\n"                                                     \
  "  if (6.0 * h < 1.0) return f1 + (f2 - f1) * 6.0 * h;\n"                             \
  "  if (2.0 * h < 1.0) return f2;\n"                                                   \
  "  if (3.0 * h < 2.0) return f1 + (f2 - f1) * (2.0 / 3.0 - h) * 6.0;\n"               \
  "  return f1;\n"                                                                      \
  "}\n"                                                                                 \
  "vec3 hslToRgb(vec3 hsl) {\n"                                                         \
  "  if (hsl.y == 0.0) return vec3(hsl.z);\n"                                           \
  "  float f2 = hsl.z < 0.5 ? hsl.z * (1.0 + hsl.y) : hsl.z + hsl.y - hsl.y * hsl.z;\n" \
  "  float f1 = 2.0 * hsl.z - f2;\n"                                                    \
  "  return vec3(hueToRgb(f1, f2, hsl.x + 1.0 / 3.0), hueToRgb(f1, f2, hsl.x),\n"       \
  "              hueToRgb(f1, f2, hsl.x - 1.0 / 3.0));\n"                               \
  "}\n"                                                                                 \
  "vec3 straight(vec4 c) { return c.a > 0.0 ? c.rgb / c.a : vec3(0.0); }\n"

// Each program starts with these declarations, joined to its body by string literal concatenation.
// The varying names have to match what the vertex program passed in ZRSpriteShader::addShader
// writes, or the pair does not link.
#define ZR_INPUTS              \
  "varying vec4 v_color;\n"    \
  "varying vec2 v_texCoord;\n" \
  "uniform sampler2D u_texture;\n"

// The sampler name has to equal ZRSpriteShader::kMaskUniform, because the mask is bound through a
// lookup of that name. Programs built on ZR_INPUTS alone have no such sampler, so getMaskLocation
// gives -1 and onDraw binds no mask for them. The mask is read at the picture's own v_texCoord, so
// the two textures need the same layout.
#define ZR_MASK_INPUTS ZR_INPUTS "uniform sampler2D u_mask;\n"

// An HSL blend: `mix` builds the new (h, s, l) from th (the picture's) and mh (the mask's).
// Where the picture or the mask is transparent the picture is drawn as it is.
#define ZR_HSL_BLEND(mix)                                  \
  ZR_MASK_INPUTS ZR_HSL_HELPERS                            \
      "void main() {\n"                                    \
      "  vec4 t = texture2D(u_texture, v_texCoord);\n"     \
      "  vec4 m = texture2D(u_mask, v_texCoord);\n"        \
      "  if (t.a == 0.0 || m.a == 0.0) {\n"                \
      "    gl_FragColor = v_color * t;\n"                  \
      "    return;\n"                                      \
      "  }\n"                                              \
      "  vec3 th = rgbToHsl(straight(t));\n"               \
      "  vec3 mh = rgbToHsl(straight(m));\n"               \
      "  vec3 rgb = hslToRgb(" mix                         \
      ");\n"                                               \
      "  gl_FragColor = v_color * vec4(rgb * t.a, t.a);\n" \
      "}\n"

namespace zr_shaders {

// The vertex colour is applied before the sum, so a tint changes the grey level but never shows as
// a hue. The weights add up to 1, which keeps g no larger than alpha and the result validly
// premultiplied: half-transparent white (0.5, 0.5, 0.5, 0.5) stays as it is, and opaque red gives
// 0.299.
const char* const kGray = ZR_INPUTS
    "void main() {\n"
    "  vec4 c = v_color * texture2D(u_texture, v_texCoord);\n"
    "  float g = dot(c.rgb, vec3(0.299, 0.587, 0.114));\n"
    "  gl_FragColor = vec4(g, g, g, c.a);\n"
    "}\n";

// No conversion to straight colour is needed, since the product of two premultiplied colours is
// premultiplied by the product of their alphas. The mask's alpha therefore counts here, unlike in
// the other mask programs: an opaque picture under a mask of alpha 0.5 comes out at alpha 0.5, and
// a transparent mask hides it.
const char* const kMultiply = ZR_MASK_INPUTS
    "void main() {\n"
    "  gl_FragColor = v_color * texture2D(u_texture, v_texCoord) *\n"
    "                 texture2D(u_mask, v_texCoord);\n"
    "}\n";

// The formula needs straight colours, so both inputs are divided by their alpha and the result is
// multiplied by the picture's alpha again: 0.5 over 0.5 gives 0.75, written as 0.375 where the
// picture's alpha is 0.5. A transparent mask reads as black and changes nothing, but any other
// mask alpha acts at full strength. The helper straight is repeated because ZR_HSL_HELPERS is not
// included; adding that macro as well would define it twice.
const char* const kScreen = ZR_MASK_INPUTS
    "vec3 straight(vec4 c) { return c.a > 0.0 ? c.rgb / c.a : vec3(0.0); }\n"
    "void main() {\n"
    "  vec4 t = texture2D(u_texture, v_texCoord);\n"
    "  vec4 m = texture2D(u_mask, v_texCoord);\n"
    "  vec3 rgb = vec3(1.0) - (vec3(1.0) - straight(t)) * (vec3(1.0) - straight(m));\n"
    "  gl_FragColor = v_color * vec4(rgb * t.a, t.a);\n"
    "}\n";

// The picture's channel, not the mask's, picks the branch. Both branches give m at t = 0.5, so
// there is no jump between them. A mask of 0.5 is neutral: t = 0.25 gives 0.25 and t = 0.75 gives
// 0.75. A transparent mask reads as black here, which turns 0.75 into 0.5.
const char* const kOverlay = ZR_MASK_INPUTS
    "vec3 straight(vec4 c) { return c.a > 0.0 ? c.rgb / c.a : vec3(0.0); }\n"
    "float overlay(float t, float m) {\n"
    "  return t < 0.5 ? 2.0 * t * m : 1.0 - 2.0 * (1.0 - t) * (1.0 - m);\n"
    "}\n"
    "void main() {\n"
    "  vec4 t = texture2D(u_texture, v_texCoord);\n"
    "  vec4 m = texture2D(u_mask, v_texCoord);\n"
    "  vec3 ts = straight(t);\n"
    "  vec3 ms = straight(m);\n"
    "  vec3 rgb = vec3(overlay(ts.r, ms.r), overlay(ts.g, ms.g), overlay(ts.b, ms.b));\n"
    "  gl_FragColor = v_color * vec4(rgb * t.a, t.a);\n"
    "}\n";

// The argument is a string literal pasted between the brackets of hslToRgb, so its commas do not
// split the macro call. A red picture (0, 1, 0.5) under a blue mask, hue 4/6, turns blue. Grey
// pictures do not change, as hslToRgb ignores the hue at saturation 0.
const char* const kHue = ZR_HSL_BLEND("vec3(mh.x, th.y, th.z)");
// rgbToHsl reports hue 0 for greys, so a grey picture of 0.5 under a mask of saturation 1 becomes
// pure red.
const char* const kSaturation = ZR_HSL_BLEND("vec3(th.x, mh.y, th.z)");
// Unlike kHue this also colours grey pictures: grey 0.25 under pure blue becomes (0, 0, 0.5).
// Black and white keep their lightness of 0 or 1 and so stay black and white.
const char* const kColor = ZR_HSL_BLEND("vec3(mh.x, mh.y, th.z)");
// Pure red under a mask of grey 0.25 becomes (0.5, 0, 0).
const char* const kLuminosity = ZR_HSL_BLEND("vec3(th.x, th.y, mh.z)");

const char* const kColorHSL = ZR_INPUTS
    "uniform float s_scale;\n"
    "uniform float l_scale;\n"
    "uniform vec3 c_mask;\n" ZR_HSL_HELPERS
    "void main() {\n"
    "  vec4 t = texture2D(u_texture, v_texCoord);\n"
    "  if (t.a == 0.0) {\n"
    "    gl_FragColor = v_color * t;\n"
    "    return;\n"
    "  }\n"
    "  vec3 th = rgbToHsl(straight(t));\n"
    "  vec3 mh = rgbToHsl(c_mask);\n"
    "  vec3 hsl = vec3(mh.x, clamp(mh.y * th.y * s_scale, 0.0, 1.0),\n"
    "                  clamp(th.z * mh.z * l_scale, 0.0, 1.0));\n"
    "  gl_FragColor = v_color * vec4(hslToRgb(hsl) * t.a, t.a);\n"
    "}\n";

// The loops run to a fixed bound (GLSL ES 1.00 wants one) and stop at the radius.
const char* const kBlur = ZR_INPUTS
    "uniform vec2 resolution;\n"
    "uniform float blurRadius;\n"
    "uniform float sampleNum;\n"
    "uniform float sampleStep;\n"
    "void main() {\n"
    "  float r = blurRadius;\n"
    "  vec4 sum = vec4(0.0);\n"
    "  float total = 0.0;\n"
    "  for (int i = 1; i <= 63; ++i) {\n"
    "    float x = -r + sampleStep * float(i);\n"
    "    if (x >= r) break;\n"
    "    for (int j = 1; j <= 63; ++j) {\n"
    "      float y = -r + sampleStep * float(j);\n"
    "      if (y >= r) break;\n"
    "      float w = (r - abs(x)) * (r - abs(y));\n"
    "      sum += texture2D(u_texture, v_texCoord + vec2(x * resolution.x, y * resolution.y)) * "
    "w;\n"
    "      total += w;\n"
    "    }\n"
    "  }\n"
    "  vec4 c = total > 0.0 ? sum / total : texture2D(u_texture, v_texCoord);\n"
    "  gl_FragColor = v_color * c;\n"
    "}\n";

// The tables are what kBlur computes for radius 5 and 3 samples: the step is 5/3, the offsets are
// -5 + i * 5/3 for i = 1 to 5, and each weight is 5 minus the offset's distance from 0. One axis
// of weights adds up to 15, hence the divisor 15 * 15 = 225, which keeps an even area at its
// brightness. Changing a weight means changing the divisor too.
const char* const kBlurQuick = ZR_INPUTS
    "uniform vec2 resolution;\n"
    "void main() {\n"
    "  float o[5];\n"
    "  o[0] = -3.333333; o[1] = -1.666667; o[2] = 0.0; o[3] = 1.666666; o[4] = 3.333333;\n"
    "  float w[5];\n"
    "  w[0] = 5.0 / 3.0; w[1] = 10.0 / 3.0; w[2] = 5.0; w[3] = 10.0 / 3.0; w[4] = 5.0 / 3.0;\n"
    "  vec4 sum = vec4(0.0);\n"
    "  for (int i = 0; i < 5; ++i) {\n"
    "    for (int j = 0; j < 5; ++j) {\n"
    "      vec2 offset = vec2(o[i] * resolution.x, o[j] * resolution.y);\n"
    "      sum += texture2D(u_texture, v_texCoord + offset) * (w[i] * w[j]);\n"
    "    }\n"
    "  }\n"
    "  gl_FragColor = v_color * (sum / 225.0);\n"
    "}\n";

#undef ZR_HSL_BLEND
#undef ZR_MASK_INPUTS
#undef ZR_INPUTS
#undef ZR_HSL_HELPERS

}  // namespace zr_shaders
