// Feeds arbitrary bytes through the TMX reader (XML, base64, zlib/gzip and CSV layer
// data) and checks what it accepts: every layer holds one id per cell and every tile
// rectangle lies inside its picture.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/render/tmx_map_info.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::TMXMapInfo map;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  // No folder: external tilesets are not read from the disk here.
  if (!engine::TMXMapInfo::parse(text, "fuzz.tmx", "", &map)) return 0;
  for (const engine::TMXLayerInfo& layer : map.layers) {
    if (layer.tiles.size() != static_cast<size_t>(layer.width) * static_cast<size_t>(layer.height))
      __builtin_trap();
    for (uint32_t gid : layer.tiles) {
      const engine::TMXTilesetInfo* tileset = map.tilesetForGid(gid);
      if (tileset == nullptr) continue;
      engine::Size picture{64.0f, 64.0f};
      engine::Rect rect;
      if (tileset->rectForGid(gid, picture, &rect) &&
          (rect.getMinX() < 0 || rect.getMinY() < 0 || rect.getMaxX() > picture.width ||
           rect.getMaxY() > picture.height))
        __builtin_trap();
    }
  }
  return 0;
}
