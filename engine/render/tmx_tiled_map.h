// TMXTiledMap: a node built from an orthogonal TMX file, with one TMXLayer child per
// tile layer (in file order) drawn from the tilesets' pictures. A missing or corrupt
// file gives an empty map (logged), never null.
#pragma once

#include <string>

#include "engine/render/tmx_layer.h"
#include "engine/render/tmx_map_info.h"
#include "engine/scene/node.h"

namespace engine {

class TMXTiledMap : public Node {
 public:
  /// The map of a TMX file found through the file utilities; always a node.
  static TMXTiledMap* create(const std::string& tmxFile);

  /// The layer of that name, or null.
  TMXLayer* getLayer(const std::string& layerName) const;
  /// Cells across and down.
  Size getMapSize() const {
    return {static_cast<float>(info_.width), static_cast<float>(info_.height)};
  }
  /// Design points of one cell.
  const Size& getTileSize() const { return info_.tileSize; }
  const ValueMap& getProperties() const { return info_.properties; }
  /// A map property, or a null value.
  Value getProperty(const std::string& name) const;
  /// Properties of the tile with a global id (empty when it has none).
  ValueMap getPropertiesForGID(uint32_t gid) const;
  /// Whether the file was read (false: an empty map).
  bool isLoaded() const { return loaded_; }
  const std::string& getFileName() const { return file_; }

 protected:
  TMXTiledMap() = default;
  ~TMXTiledMap() override;
  bool initWithFile(const std::string& tmxFile);

 private:
  TMXMapInfo info_;
  std::string file_;
  bool loaded_ = false;
};

}  // namespace engine
