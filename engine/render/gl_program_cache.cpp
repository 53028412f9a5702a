// Programs by name, with the built-in ones made on demand.
#include "engine/render/gl_program_cache.h"

#include <utility>

#include "engine/base/log.h"
#include "engine/render/builtin_shaders.h"
#include "engine/render/gl_program_state.h"

namespace engine {

namespace {
struct BuiltIn {
  const char* name;
  const char* vertex;
  const char* fragment;
};

// Compares by content and returns a pointer into a static table, valid for the whole process, or
// null for an unknown name. Five of the six entries share the world-space vertex shader and differ
// in their fragment shader.
const BuiltIn* findBuiltIn(const std::string& name) {
  static const BuiltIn kBuiltIns[] = {
      {GLProgram::kPositionTextureColor, shaders::kPositionTextureColorVert,
       shaders::kPositionTextureColorFrag},
      {GLProgram::kPositionTextureColorNoMVP, shaders::kPositionTextureColorNoMVPVert,
       shaders::kPositionTextureColorFrag},
      {GLProgram::kPositionTextureColorAlphaTestNoMVP, shaders::kPositionTextureColorNoMVPVert,
       shaders::kAlphaTestFrag},
      {GLProgram::kGrayScaleNoMVP, shaders::kPositionTextureColorNoMVPVert,
       shaders::kGrayScaleFrag},
      {GLProgram::kTextNoMVP, shaders::kPositionTextureColorNoMVPVert, shaders::kTextFrag},
      {GLProgram::kTextOutlineNoMVP, shaders::kPositionTextureColorNoMVPVert,
       shaders::kTextOutlineFrag},
  };
  for (const auto& b : kBuiltIns)
    if (name == b.name) return &b;
  return nullptr;
}
}  // namespace

GLProgramCache& GLProgramCache::shared() {
  // Lives for the process, like the renderer that draws with its programs.
  static GLProgramCache* cache = new GLProgramCache;
  return *cache;
}

bool GLProgramCache::isBuiltIn(const std::string& name) {
  return findBuiltIn(name) != nullptr;
}

GLProgram* GLProgramCache::getGLProgram(const std::string& name) {
  // The cache is searched before the built-in table, so a program added under a built-in name
  // takes the place of the built-in one.
  auto it = programs_.find(name);
  if (it != programs_.end()) return it->second.get();
  const BuiltIn* builtIn = findBuiltIn(name);
  if (builtIn == nullptr) return nullptr;
  GLProgram* program = GLProgram::createWithByteArrays(builtIn->vertex, builtIn->fragment);
  // A failure is not cached, so the next request for the name compiles again.
  if (program == nullptr) return nullptr;
  program->setName(name);
  // The new program is autoreleased; this entry is what keeps it alive.
  programs_[name] = program;
  return program;
}

void GLProgramCache::addGLProgram(GLProgram* program, const std::string& name) {
  if (program == nullptr) {
    logWarning("GLProgramCache: addGLProgram %s: the program is null", name.c_str());
    return;
  }
  programs_[name] = program;
}

void GLProgramCache::removeGLProgram(const std::string& name) {
  auto it = programs_.find(name);
  if (it == programs_.end()) return;
  // The state is keyed by the program's address, so it has to go while the iterator still gives
  // that address. If the program is also cached under another name, its next getSharedState call
  // makes a fresh state.
  sharedStates_.erase(it->second.get());
  programs_.erase(it);
}

// The program need not be in programs_. The state holds a reference to its program, so an address
// used as a key cannot be reused by another program while the entry exists.
GLProgramState* GLProgramCache::getSharedState(GLProgram* program) {
  if (program == nullptr) return nullptr;
  auto it = sharedStates_.find(program);
  if (it != sharedStates_.end()) return it->second.get();
  GLProgramState* state = GLProgramState::create(program);
  sharedStates_[program] = state;
  return state;
}

void GLProgramCache::reset() {
  sharedStates_.clear();
  programs_.clear();
}

void GLProgramCache::resetGLObjects() {
  for (auto& [name, program] : programs_)
    program->resetGLObjects();
  // Reaches programs that have a shared state but are no longer, or never were, cached by name. A
  // program found in both maps is reset twice, which changes nothing.
  for (auto& [program, state] : sharedStates_)
    state->getGLProgram()->resetGLObjects();
}

}  // namespace engine
