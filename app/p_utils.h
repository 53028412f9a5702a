// PUtils: small functions the hub and the levels share: the storage of integer lists in the
// key-value store, the grey-out of a node's pictures and random permutations.
#pragma once

#include <string>
#include <vector>

namespace engine {
class GLProgram;
class Node;
}  // namespace engine

class PUtils {
 public:
  PUtils() = delete;

  /// The grey program's shader files (asset paths).
  static constexpr const char* kGrayVertexShader = "shader/gray.vsh";
  static constexpr const char* kGrayFragmentShader = "shader/gray.fsh";

  // ---- stored integer lists ----

  /// Writes the list as decimal integers joined by "," under `key`, and flushes.
  static void setDataByKey(const std::string& key, const std::vector<int>& list);
  /// The integers stored under `key`; empty for a missing or empty value.
  static std::vector<int> getUnLockInfoVecByKey(const std::string& key);
  /// The list as stored: decimal integers joined by ",", no spaces.
  static std::string joinIntList(const std::vector<int>& list);

  // ---- grey-out ----

  /// Every sprite among the node's children (not the node itself) draws with the grey
  /// program. Nothing (logged once) when the program cannot be built; nothing for null.
  static void changeNodeToGray(engine::Node* node);
  /// Every sprite among the node's children gets the standard textured, coloured program
  /// (world-space vertices, no model-view matrix) back.
  static void restoreNodeFromGray(engine::Node* node);
  /// The grey program, built from kGrayVertexShader and kGrayFragmentShader on first use and
  /// kept for the process; null (logged once) when the files cannot be read.
  static engine::GLProgram* getGrayProgram();

  // ---- random numbers ----

  /// `n` distinct values of 0 ... count - 1 in random order (the generator is seeded with the
  /// current time first). `n` is cut to `count`; empty for a count or n of 0 or less.
  static std::vector<int> permutation(int count, int n);
};
