// Integer lists in the key-value store, the grey-out of pictures, permutations.
#include "app/p_utils.h"

#include <algorithm>
#include <utility>

#include "engine/base/log.h"
#include "engine/base/ref_ptr.h"
#include "engine/platform/key_value_store.h"
#include "engine/render/gl_program.h"
#include "engine/render/gl_program_state.h"
#include "engine/render/sprite.h"
#include "engine/scene/node.h"
#include "framework/utils/zr_utils.h"

void PUtils::setDataByKey(const std::string& key, const std::vector<int>& list) {
  engine::KeyValueStore& store = engine::KeyValueStore::shared();
  store.setStringForKey(key, joinIntList(list));
  store.flush();
}

std::vector<int> PUtils::getUnLockInfoVecByKey(const std::string& key) {
  std::vector<int> list;
  ZRUtils::parseIntString(engine::KeyValueStore::shared().getStringForKey(key, ""), list);
  return list;
}

std::string PUtils::joinIntList(const std::vector<int>& list) {
  std::string text;
  for (size_t i = 0; i < list.size(); ++i) {
    if (i != 0) text += ',';
    text += std::to_string(list[i]);
  }
  return text;
}

engine::GLProgram* PUtils::getGrayProgram() {
  // Built once and kept for the process (never released: its GL objects must not be freed
  // after the context is gone). A failed build is not retried: the files will not appear.
  static engine::GLProgram* program = nullptr;
  static bool tried = false;
  if (!tried) {
    tried = true;
    program = engine::GLProgram::createWithFilenames(kGrayVertexShader, kGrayFragmentShader);
    if (program == nullptr) {
      engine::logWarning("%s: %s", "PUtils", "the gray program cannot be built from shader/gray.*");
    } else {
      program->retain();
      program->setName("PUtils gray");
      // Linked now when GL is ready; otherwise it links on first use.
      program->ensureLinked();
    }
  }
  return program;
}

namespace {

/// Gives every sprite among the node's children the program state.
void setChildSpritesState(engine::Node* node, engine::GLProgramState* state) {
  if (node == nullptr || state == nullptr) return;
  // A copy: a program change never edits the children, but the list must not move under us.
  std::vector<engine::RefPtr<engine::Node>> children = node->getChildren();
  for (const auto& child : children) {
    if (auto* sprite = dynamic_cast<engine::Sprite*>(child.get())) sprite->setGLProgramState(state);
  }
}

}  // namespace

void PUtils::changeNodeToGray(engine::Node* node) {
  if (node == nullptr) return;
  engine::GLProgram* program = getGrayProgram();
  if (program == nullptr) return;
  setChildSpritesState(node, engine::GLProgramState::getOrCreateWithGLProgram(program));
}

void PUtils::restoreNodeFromGray(engine::Node* node) {
  if (node == nullptr) return;
  engine::GLProgramState* standard = engine::GLProgramState::getOrCreateWithGLProgramName(
      engine::GLProgram::kPositionTextureColorNoMVP);
  if (standard == nullptr) {
    engine::logWarning("%s: %s", "PUtils", "the standard sprite program is missing");
    return;
  }
  setChildSpritesState(node, standard);
}

std::vector<int> PUtils::permutation(int count, int n) {
  std::vector<int> result;
  if (count <= 0 || n <= 0) return result;
  n = std::min(n, count);
  ZRUtils::randomize();
  std::vector<int> remaining(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i)
    remaining[static_cast<size_t>(i)] = i;
  result.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    // Pick among the entries left, then drop the pick by moving the last entry into its place.
    auto pick = static_cast<size_t>(ZRUtils::randomInt(static_cast<int>(remaining.size())));
    result.push_back(remaining[pick]);
    std::swap(remaining[pick], remaining.back());
    remaining.pop_back();
  }
  return result;
}
