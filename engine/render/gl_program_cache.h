// GLProgramCache: programs shared by name. The built-in programs are made the
// first time they are asked for. Game thread only.
#pragma once

#include <string>
#include <unordered_map>

#include "engine/base/ref_ptr.h"
#include "engine/render/gl_program.h"

namespace engine {

class GLProgramState;

class GLProgramCache {
 public:
  static GLProgramCache& shared();

  /// The program cached under `name`; a built-in one is created on first use. Null
  /// when there is none.
  GLProgram* getGLProgram(const std::string& name);
  /// Caches (retains) a program under a name, replacing what was there.
  void addGLProgram(GLProgram* program, const std::string& name);
  void removeGLProgram(const std::string& name);
  /// Whether `name` is one of the engine's built-in programs.
  static bool isBuiltIn(const std::string& name);
  /// The shared state (no uniforms of its own) of a cached program, made on first use.
  GLProgramState* getSharedState(GLProgram* program);
  /// Drops every program and shared state (tests).
  void reset();
  /// Forgets GL objects of every program (the context went away).
  void resetGLObjects();
  size_t size() const { return programs_.size(); }

 private:
  std::unordered_map<std::string, RefPtr<GLProgram>> programs_;
  std::unordered_map<const GLProgram*, RefPtr<GLProgramState>> sharedStates_;
};

}  // namespace engine
