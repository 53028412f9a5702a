// Building the placeholder pack: every manifest is read, then each asset is made and written
// under the output folder, a file only when its bytes change; files the pack made before and
// no manifest names any more are removed.
#pragma once

#include <string>
#include <vector>

namespace asset_pack {

struct PackOptions {
  /// The folder the pack is written into (created when missing).
  std::string outDir;
  /// Where `font` lines and the label face are taken from.
  std::string fontDir = "/usr/share/fonts/truetype/dejavu";
  /// The face labels are written in, a file of `fontDir`.
  std::string labelFace = "DejaVuSans-Bold.ttf";
  /// The manifest files, in order.
  std::vector<std::string> manifests;
};

struct PackReport {
  /// Files written because they were new or had changed.
  int written = 0;
  /// Files whose bytes were already right.
  int unchanged = 0;
  /// Files of an earlier run that no manifest names any more.
  int removed = 0;
  /// One line per problem ("common.txt: line 3: ..."); empty on success.
  std::vector<std::string> errors;
};

/// Builds the pack. False when a manifest has a bad line (then nothing is written) or a file
/// cannot be made or written; the report says what happened either way.
bool buildPack(const PackOptions& options, PackReport* report);

/// The name of the list of files the pack made, kept in the output folder.
inline constexpr const char* kFileListName = ".asset-pack-files";

}  // namespace asset_pack
