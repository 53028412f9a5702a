// TMXLayer: one tile layer of a TMX map as a node: every non-empty cell drawn as a
// quad of its tileset's picture (flips included), one submission per tileset.
#pragma once

#include <string>
#include <vector>

#include "engine/base/ref_ptr.h"
#include "engine/render/blend_func.h"
#include "engine/render/texture2d.h"
#include "engine/render/tmx_map_info.h"
#include "engine/render/vertex.h"
#include "engine/scene/node.h"

namespace engine {

class TMXLayer : public Node {
 public:
  /// A layer of `map`; `textures` holds the picture of each of the map's tilesets (null
  /// for one that could not be loaded: its tiles are not drawn).
  static TMXLayer* create(const TMXMapInfo& map, const TMXLayerInfo& layer,
                          const std::vector<RefPtr<Texture2D>>& textures);

  const std::string& getLayerName() const { return name_; }
  /// Cells across and down.
  Size getLayerSize() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
  /// Design points of one cell.
  const Size& getMapTileSize() const { return mapTileSize_; }
  /// The global id at a cell (x across, y down from the top-left), without its flip
  /// flags, which go to `flags` when asked for; 0 for an empty cell or one outside.
  uint32_t getTileGIDAt(const Vec2& tileCoordinate, uint32_t* flags = nullptr) const;
  /// The lower-left corner of a cell in the layer's space, design points.
  Vec2 getPositionAt(const Vec2& tileCoordinate) const;
  const ValueMap& getProperties() const { return properties_; }
  /// A property, or a null value.
  Value getProperty(const std::string& name) const;
  /// Tiles drawn.
  size_t getTileCount() const;

  void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

 protected:
  TMXLayer() = default;
  ~TMXLayer() override;
  bool initWithInfo(const TMXMapInfo& map, const TMXLayerInfo& layer,
                    const std::vector<RefPtr<Texture2D>>& textures);
  void updateColor() override;

 private:
  struct Batch {
    RefPtr<Texture2D> texture;
    BlendFunc blendFunc;
    bool premultiplied = true;
    std::vector<Quad> quads;
  };

  std::string name_;
  int width_ = 0;
  int height_ = 0;
  Size mapTileSize_;
  std::vector<uint32_t> tiles_;
  ValueMap properties_;
  std::vector<Batch> batches_;
};

}  // namespace engine
