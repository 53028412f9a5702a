// TMXMapInfo: what an orthogonal TMX tile map file holds (map and tile sizes,
// tilesets with their pictures, tile layers with their tiles, properties), read
// and checked without GL. Layer data may be base64 (raw, zlib or gzip), CSV or
// <tile> elements; tilesets may be inline or in .tsx files next to the map.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/rect.h"
#include "engine/base/size.h"
#include "engine/base/value.h"
#include "engine/base/vec2.h"

namespace engine {

/// A tileset: tiles of one picture, numbered from `firstGid`.
struct TMXTilesetInfo {
  std::string name;
  /// The global tile id of its first tile.
  uint32_t firstGid = 1;
  /// Pixels of one tile, of the gap between tiles and of the picture's border.
  Size tileSize;
  int spacing = 0;
  int margin = 0;
  /// Drawing offset of its tiles, pixels (x right, y down as in the file).
  Vec2 tileOffset;
  /// The picture, a path next to the map (or .tsx) file.
  std::string imageSource;
  /// Picture size as the file states it, pixels (0 when not stated).
  Size imageSize;
  /// Properties of single tiles, by tile id within the set.
  std::vector<std::pair<uint32_t, ValueMap>> tileProperties;

  /// The rectangle of a tile within a picture of `pictureSize` pixels (from its top-left);
  /// false when the tile lies outside it.
  bool rectForGid(uint32_t gid, const Size& pictureSize, Rect* out) const;
};

/// A layer of tiles: one global id per cell, row by row from the top-left.
struct TMXLayerInfo {
  std::string name;
  /// Cells across and down.
  int width = 0;
  int height = 0;
  /// Global ids with the flip flags in the top bits; 0 is an empty cell.
  std::vector<uint32_t> tiles;
  bool visible = true;
  /// 0-255.
  uint8_t opacity = 255;
  /// Pixels, x right and y down as in the file.
  Vec2 offset;
  ValueMap properties;
};

struct TMXMapInfo {
  // flip flags of a global tile id
  static constexpr uint32_t kFlippedHorizontally = 0x80000000u;
  static constexpr uint32_t kFlippedVertically = 0x40000000u;
  static constexpr uint32_t kFlippedDiagonally = 0x20000000u;
  static constexpr uint32_t kFlipMask = 0xE0000000u;
  // limits on what a file may claim
  static constexpr int kMaxSide = 4096;
  static constexpr int64_t kMaxCells = int64_t{1} << 22;
  static constexpr int kMaxLayers = 256;
  static constexpr int kMaxTilesets = 256;

  /// Cells across and down, and the pixel size of one cell.
  int width = 0;
  int height = 0;
  Size tileSize;
  ValueMap properties;
  /// Sorted by first global id.
  std::vector<TMXTilesetInfo> tilesets;
  std::vector<TMXLayerInfo> layers;

  /// The tileset a global id belongs to (flip flags ignored), or null.
  const TMXTilesetInfo* tilesetForGid(uint32_t gid) const;

  /// Parses TMX text. `name` names it in the one log line written on failure (not XML,
  /// not orthogonal, sizes out of range, layer data that does not decode or does not
  /// match the layer's size). External tilesets are read from `folder` (ending in "/";
  /// none are read when it is empty). Safe from any thread.
  static bool parse(std::string_view text, const std::string& name, const std::string& folder,
                    TMXMapInfo* out);
  /// Reads a TMX file found through the file utilities. False (logged, naming the file)
  /// when it is missing or corrupt. Safe from any thread.
  static bool readFile(const std::string& file, TMXMapInfo* out);
};

}  // namespace engine
