// Compiling and linking programs, and their uniform locations.
#include "engine/render/gl_program.h"

#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"
#include "engine/render/gl.h"
#include "engine/render/renderer.h"

namespace engine {

namespace {
// Fragment shaders get a default float precision, which GLSL ES requires.
std::string withFragmentPrecision(const std::string& source) {
  static const char* kHeader = "#ifdef GL_ES\nprecision mediump float;\n#endif\n";
  // GLSL wants a #version line first, so the header goes right after it: "#version 100\nvoid main"
  // becomes the version line, the three header lines, then void main. A precision statement in the
  // source itself comes later and so overrides this default.
  if (source.rfind("#version", 0) == 0) {
    size_t eol = source.find('\n');
    // Without the added newline the #ifdef would land on the version line.
    if (eol == std::string::npos) return source + "\n" + kHeader;
    return source.substr(0, eol + 1) + kHeader + source.substr(eol + 1);
  }
  return kHeader + source;
}

// Makes an info log fit on one log line: "a\nb\n" becomes "a b".
std::string trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
    text.pop_back();
  for (char& c : text)
    if (c == '\n') c = ' ';
  return text;
}

// Returns a shader object that the caller must delete, or 0 after logging the reason. A shader
// that fails is deleted here, so 0 leaves nothing to free.
GLuint compileShader(GLenum type, const std::string& source, const std::string& name) {
  GLuint shader = glCreateShader(type);
  if (shader == 0) {
    logError("GLProgram %s: glCreateShader failed", name.c_str());
    return 0;
  }
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the terminating zero: a log of 11 characters gives 12, and the
    // resize below cuts the string back to 11. A length of 0 still gets a one-byte buffer.
    std::string info(static_cast<size_t>(length > 0 ? length : 1), '\0');
    glGetShaderInfoLog(shader, length, nullptr, info.data());
    info.resize(info.find('\0') == std::string::npos ? info.size() : info.find('\0'));
    logError("GLProgram %s: the %s shader does not compile: %s", name.c_str(),
             type == GL_VERTEX_SHADER ? "vertex" : "fragment", trimmed(info).c_str());
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}
}  // namespace

GLProgram* GLProgram::createWithByteArrays(const std::string& vertexSource,
                                           const std::string& fragmentSource) {
  auto* program = new GLProgram();
  return autoreleaseIfInitialised(program,
                                  program->initWithByteArrays(vertexSource, fragmentSource));
}

GLProgram* GLProgram::createWithFilenames(const std::string& vertexFile,
                                          const std::string& fragmentFile) {
  std::string vertexSource, fragmentSource;
  // readFile logs a missing or unreadable file itself.
  if (!FileUtils::shared().readFile(vertexFile, &vertexSource)) return nullptr;
  if (!FileUtils::shared().readFile(fragmentFile, &fragmentSource)) return nullptr;
  auto* program = new GLProgram();
  // Set before compiling so that error lines name both files.
  program->name_ = vertexFile + "+" + fragmentFile;
  return autoreleaseIfInitialised(program,
                                  program->initWithByteArrays(vertexSource, fragmentSource));
}

GLProgram::~GLProgram() {
  if (program_ != 0 && Renderer::isGLReady()) glDeleteProgram(program_);
}

bool GLProgram::initWithByteArrays(const std::string& vertexSource,
                                   const std::string& fragmentSource) {
  if (vertexSource.empty() || fragmentSource.empty()) {
    logError("GLProgram %s: a shader source is empty", name_.c_str());
    return false;
  }
  // Stored before the readiness check because link() reads the members, either now or later from
  // ensureLinked().
  vertexSource_ = vertexSource;
  fragmentSource_ = fragmentSource;
  // Without GL the sources wait; the program links on first use.
  if (!Renderer::isGLReady()) return true;
  return link();
}

// A failure is remembered in failed_, so a broken program is compiled and logged once and not on
// every draw. While GL is not ready nothing is recorded, and a later call tries again.
bool GLProgram::ensureLinked() {
  if (program_ != 0) return true;
  if (failed_ || !Renderer::isGLReady()) return false;
  return link();
}

bool GLProgram::link() {
  GLuint vs = compileShader(GL_VERTEX_SHADER, vertexSource_, name_);
  // The fragment shader is compiled only once the vertex shader has succeeded, so on failure only
  // vs can need deleting.
  GLuint fs = vs != 0
                  ? compileShader(GL_FRAGMENT_SHADER, withFragmentPrecision(fragmentSource_), name_)
                  : 0;
  if (vs == 0 || fs == 0) {
    if (vs != 0) glDeleteShader(vs);
    failed_ = true;
    return false;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  // Attribute bindings take effect at the next link, so they have to come before glLinkProgram.
  glBindAttribLocation(program, kAttribPosition, kAttribPositionName);
  glBindAttribLocation(program, kAttribColor, kAttribColorName);
  glBindAttribLocation(program, kAttribTexCoord, kAttribTexCoordName);
  glLinkProgram(program);
  // Attached shaders are only marked for deletion here and go away with the program, so this holds
  // for a failed link too.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string info(static_cast<size_t>(length > 0 ? length : 1), '\0');
    glGetProgramInfoLog(program, length, nullptr, info.data());
    info.resize(info.find('\0') == std::string::npos ? info.size() : info.find('\0'));
    logError("GLProgram %s: the program does not link: %s", name_.c_str(), trimmed(info).c_str());
    glDeleteProgram(program);
    failed_ = true;
    return false;
  }
  program_ = program;
  // Locations may differ after a link. The new generation makes each GLProgramState look its own
  // up again, and the name cache here starts empty.
  ++linkGeneration_;
  uniformLocations_.clear();
  projectionLocation_ = glGetUniformLocation(program, kUniformProjection);
  modelViewLocation_ = glGetUniformLocation(program, kUniformModelView);
  mvpLocation_ = glGetUniformLocation(program, kUniformMVP);
  textureLocation_ = glGetUniformLocation(program, kUniformTexture);
  timeLocation_ = glGetUniformLocation(program, kUniformTime);
  // A sampler's value is stored in the program object, so unit 0 is set once per link and not on
  // every draw. glUniform1i writes to the program in use, hence the glUseProgram.
  if (textureLocation_ >= 0) {
    glUseProgram(program);
    glUniform1i(textureLocation_, 0);
    // The renderer's idea of the bound program is stale now.
    Renderer::shared().invalidateStateCache();
  }
  return true;
}

// Misses are cached as well: a name the program lacks stores -1 and costs no second GL query. The
// key string also supplies the terminating zero that a string_view may not have.
int GLProgram::getUniformLocation(std::string_view name) {
  if (program_ == 0) return -1;
  std::string key(name);
  auto it = uniformLocations_.find(key);
  if (it != uniformLocations_.end()) return it->second;
  int location = glGetUniformLocation(program_, key.c_str());
  uniformLocations_.emplace(std::move(key), location);
  return location;
}

int GLProgram::getAttribLocation(std::string_view name) const {
  if (program_ == 0) return -1;
  return glGetAttribLocation(program_, std::string(name).c_str());
}

// The program must already be in use, since glUniform calls write to the current program;
// GLProgramState::apply sees to that. Uniforms the program lacks have location -1 and are skipped.
void GLProgram::setUniformsForBuiltins(const Mat4& projection, const Mat4& modelView,
                                       float timeSeconds) {
  if (program_ == 0) return;
  if (projectionLocation_ >= 0)
    glUniformMatrix4fv(projectionLocation_, 1, GL_FALSE, projection.m.data());
  if (modelViewLocation_ >= 0)
    glUniformMatrix4fv(modelViewLocation_, 1, GL_FALSE, modelView.m.data());
  if (mvpLocation_ >= 0) {
    // The model-view is on the right so that it applies to a vertex first, then the projection.
    Mat4 mvp = projection * modelView;
    glUniformMatrix4fv(mvpLocation_, 1, GL_FALSE, mvp.m.data());
  }
  if (timeLocation_ >= 0) glUniform1f(timeLocation_, timeSeconds);
}

// The old id died with its context, so it is dropped without a GL delete. Clearing failed_ allows
// a new attempt, and linkGeneration_ keeps counting so that states notice the relink.
void GLProgram::resetGLObjects() {
  program_ = 0;
  failed_ = false;
  uniformLocations_.clear();
}

}  // namespace engine
