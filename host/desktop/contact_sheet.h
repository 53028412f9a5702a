// A contact sheet: a run's screenshots shrunk into one picture, in rows, each with its name
// written under it, so that a person looks at one file instead of forty.
#pragma once

#include <string>
#include <vector>

struct ContactSheetOptions {
  /// Width of one tile's picture, pixels; its height keeps the first picture's proportions.
  int tileWidth = 320;
  /// Tiles in a row.
  int columns = 5;
  /// Height of a name under its picture, pixels.
  int labelPixels = 14;
  /// The TrueType file the names are written with, found through the file utilities' asset
  /// folders; a sheet without names when it cannot be read.
  std::string fontFile;
};

/// Writes the PNG files `pictures` (full paths, in their order) as one contact sheet to `outPath`
/// (PNG). A picture that cannot be read keeps its tile, empty, with "(unreadable)" after its name.
/// False, with one log line naming the reason, when there are no pictures or the sheet cannot be
/// written. Game thread (it finds the font through the file utilities).
bool writeContactSheet(const std::vector<std::string>& pictures, const std::string& outPath,
                       const ContactSheetOptions& options = {});

/// The name a picture has on the sheet: its file name without the folder and the extension.
std::string contactSheetLabel(const std::string& picturePath);
