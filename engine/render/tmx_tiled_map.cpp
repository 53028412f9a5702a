// Tile maps: reading the file, loading the tileset pictures, making the layers.
#include "engine/render/tmx_tiled_map.h"

#include "engine/base/log.h"
#include "engine/render/texture_cache.h"

namespace engine {

// Builds a node from a tile map file: the reader fills info_, the shared texture cache supplies
// the tileset pictures, and each layer becomes a child. A file that cannot be read still yields a
// valid node, without children and without loaded_ being set. Later lookups use the kept info_ or
// search the children.
TMXTiledMap::~TMXTiledMap() = default;

TMXTiledMap* TMXTiledMap::create(const std::string& tmxFile) {
  auto* map = new TMXTiledMap();
  return autoreleaseIfInitialised(map, map->initWithFile(tmxFile));
}

bool TMXTiledMap::initWithFile(const std::string& tmxFile) {
  if (!Node::init()) return false;
  file_ = tmxFile;
  if (!TMXMapInfo::readFile(tmxFile, &info_)) {
    info_ = TMXMapInfo{};
    return true;  // logged; the map stays empty
  }
  loaded_ = true;
  setContentSize({static_cast<float>(info_.width) * info_.tileSize.width,
                  static_cast<float>(info_.height) * info_.tileSize.height});
  std::vector<RefPtr<Texture2D>> textures;
  for (const TMXTilesetInfo& tileset : info_.tilesets) {
    Texture2D* texture = TextureCache::shared().addImage(tileset.imageSource);
    if (texture == nullptr)
      logWarning("TMX: %s: tileset %s: its picture cannot be loaded; its tiles are not drawn",
                 tmxFile.c_str(), tileset.name.c_str());
    // A null is stored too, because TMXLayer matches textures to tilesets by index.
    textures.emplace_back(texture);
  }
  int z = 0;
  for (const TMXLayerInfo& layerInfo : info_.layers) {
    TMXLayer* layer = TMXLayer::create(info_, layerInfo, textures);
    if (layer == nullptr) continue;
    // The counter serves as both z order and tag, so later layers in the file draw above earlier
    // ones.
    addChild(layer, z, z);
    ++z;
  }
  return true;
}

TMXLayer* TMXTiledMap::getLayer(const std::string& layerName) const {
  for (const auto& child : getChildren()) {
    auto* layer = dynamic_cast<TMXLayer*>(child.get());
    if (layer != nullptr && layer->getLayerName() == layerName) return layer;
  }
  return nullptr;
}

Value TMXTiledMap::getProperty(const std::string& name) const {
  auto it = info_.properties.find(name);
  return it == info_.properties.end() ? Value() : it->second;
}

ValueMap TMXTiledMap::getPropertiesForGID(uint32_t gid) const {
  const TMXTilesetInfo* tileset = info_.tilesetForGid(gid);
  if (tileset == nullptr) return {};
  // Properties are stored by id within the set: gid 70 in a set starting at 65 looks up id 5.
  uint32_t local = (gid & ~TMXMapInfo::kFlipMask) - tileset->firstGid;
  for (const auto& [id, properties] : tileset->tileProperties)
    if (id == local) return properties;
  return {};
}

}  // namespace engine
