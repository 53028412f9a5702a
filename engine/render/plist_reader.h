// PlistReader: XML property lists (atlases, particles, paths, physics shapes)
// read into engine values: dict -> map, array -> vector, string, integer, real,
// true/false; date and data stay text (data as its base64 text, spaces removed).
#pragma once

#include <string>
#include <string_view>

#include "engine/base/value.h"

namespace engine {

class PlistReader {
 public:
  /// Most nesting levels of arrays and dictionaries accepted.
  static constexpr int kMaxDepth = 64;

  /// Parses plist text; `name` names the input in the one log line written on
  /// failure (not XML, not a plist, too deep, a binary plist). Safe from any thread.
  static bool readString(std::string_view text, Value* out, const std::string& name);
  /// Reads a file found through the file utilities. Safe from any thread.
  static bool readFile(const std::string& file, Value* out);
  /// The top-level dictionary of a file; empty (logged) when the file is missing,
  /// broken or holds something else. Safe from any thread.
  static ValueMap getValueMapFromFile(const std::string& file);
  /// The top-level array of a file; empty (logged) otherwise. Safe from any thread.
  static ValueVector getValueVectorFromFile(const std::string& file);
};

}  // namespace engine
