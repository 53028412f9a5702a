// NodeQuery: how a script names a node of the running scene: "@NAME", "@PARENT/CHILD" (a
// CHILD somewhere under a PARENT), "@NAME#2" (the second match) and "@NAME+DX,DY" (a point
// that far from the node's centre, design points). Reading one checks every part, so a bad
// name is reported with its script line before anything runs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/vec2.h"

struct NodeQuery {
  /// The highest match number "#N" accepts.
  static constexpr int kMaxMatch = 1000;
  /// The largest offset "+DX,DY" accepts, design points (either sign).
  static constexpr float kMaxOffset = 100000.0f;

  /// The names from the outermost to the node itself; never empty, no name empty.
  std::vector<std::string> path;
  /// Which match is meant, counted from 1 in lookup order.
  int match = 1;
  /// Added to the node's centre, design points.
  engine::Vec2 offset;

  /// The query as a script writes it ("@dialog/close#2+10,-5").
  std::string text() const;

  /// Reads `word` ("@..."; the quoted form "@\"a name\"" allows spaces). False with the
  /// reason in `*error` when it is not a query.
  static bool parse(std::string_view word, NodeQuery* out, std::string* error);
};
