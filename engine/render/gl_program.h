// GLProgram: a vertex and a fragment shader linked with the engine's attribute
// locations (position 0, colour 1, texture coordinates 2). It compiles when GL is
// ready; created before that, it keeps its sources and links on first use.
// Shaders see the built-in uniforms below and pass "v_color" and "v_texCoord".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/base/mat4.h"
#include "engine/base/ref.h"

namespace engine {

class GLProgram : public Ref {
 public:
  // attribute locations and names
  static constexpr int kAttribPosition = 0;
  static constexpr int kAttribColor = 1;
  static constexpr int kAttribTexCoord = 2;
  static constexpr const char* kAttribPositionName = "a_position";
  static constexpr const char* kAttribColorName = "a_color";
  static constexpr const char* kAttribTexCoordName = "a_texCoord";

  // built-in uniforms, set when a program has them
  /// mat4: design points of the target to clip space.
  static constexpr const char* kUniformProjection = "u_PMatrix";
  /// mat4: node space to design points (identity for batched, world-space vertices).
  static constexpr const char* kUniformModelView = "u_MVMatrix";
  /// mat4: projection times model-view.
  static constexpr const char* kUniformMVP = "u_MVPMatrix";
  /// sampler2D on texture unit 0: the node's picture.
  static constexpr const char* kUniformTexture = "u_texture";
  /// float: seconds on the engine clock since the renderer started.
  static constexpr const char* kUniformTime = "u_time";

  // built-in programs, by their name in GLProgramCache
  /// Node-space vertices moved by u_MVPMatrix; texture times vertex colour.
  static constexpr const char* kPositionTextureColor = "PositionTextureColor";
  /// World-space vertices (already moved by their node), only u_PMatrix applies;
  /// the default program of sprites and every batched draw.
  static constexpr const char* kPositionTextureColorNoMVP = "PositionTextureColor_noMVP";
  /// As the above, discarding fragments whose alpha is not above "u_alphaThreshold".
  static constexpr const char* kPositionTextureColorAlphaTestNoMVP =
      "PositionTextureColorAlphaTest_noMVP";
  /// Greyscale of texture times vertex colour (the gray state of nine-slice sprites).
  static constexpr const char* kGrayScaleNoMVP = "GrayScale_noMVP";
  /// Glyphs: an A8 texture's alpha is the coverage of the (premultiplied) vertex colour;
  /// the result is premultiplied, so glyph textures are made with premultiplied = true.
  static constexpr const char* kTextNoMVP = "Text_noMVP";
  /// Outlined glyphs: an AI88 texture, intensity = fill coverage, alpha = outline
  /// coverage (the glyph grown by the outline); the vertex colour fills, the vec4
  /// "u_effectColor" (premultiplied) draws the outline.
  static constexpr const char* kTextOutlineNoMVP = "TextOutline_noMVP";

  /// Compiles and links (when GL is ready); autoreleased, or null when a shader
  /// fails to compile or the program to link (the info log is logged).
  static GLProgram* createWithByteArrays(const std::string& vertexSource,
                                         const std::string& fragmentSource);
  /// The same from a .vsh and a .fsh file found through the file utilities.
  static GLProgram* createWithFilenames(const std::string& vertexFile,
                                        const std::string& fragmentFile);

  /// Compiles and links now when GL is ready and that has not been tried; false
  /// when it failed (then or earlier).
  bool ensureLinked();
  bool isLinked() const { return program_ != 0; }
  bool hasFailed() const { return failed_; }
  /// The GL program object (0 until linked).
  uint32_t getProgram() const { return program_; }
  /// Incremented at every link, so cached uniform locations know when to refresh.
  uint32_t getLinkGeneration() const { return linkGeneration_; }
  /// Location of a uniform / attribute, -1 when the program has none (or is not linked).
  int getUniformLocation(std::string_view name);
  int getAttribLocation(std::string_view name) const;
  /// Name used in log lines (the cache name, or the file names).
  const std::string& getName() const { return name_; }
  void setName(const std::string& name) { name_ = name; }
  const std::string& getVertexSource() const { return vertexSource_; }
  const std::string& getFragmentSource() const { return fragmentSource_; }

  /// Sets the built-in uniforms this program has (see above).
  void setUniformsForBuiltins(const Mat4& projection, const Mat4& modelView, float timeSeconds);
  /// Forgets the GL objects (the context went away); the program links again on next use.
  void resetGLObjects();

 protected:
  GLProgram() = default;
  ~GLProgram() override;
  bool initWithByteArrays(const std::string& vertexSource, const std::string& fragmentSource);
  bool link();

 private:
  std::string name_ = "program";
  std::string vertexSource_;
  std::string fragmentSource_;
  uint32_t program_ = 0;
  uint32_t linkGeneration_ = 0;
  bool failed_ = false;
  // built-in locations, looked up at link
  int projectionLocation_ = -1;
  int modelViewLocation_ = -1;
  int mvpLocation_ = -1;
  int textureLocation_ = -1;
  int timeLocation_ = -1;
  std::unordered_map<std::string, int> uniformLocations_;
};

}  // namespace engine
