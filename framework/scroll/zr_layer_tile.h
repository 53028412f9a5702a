// ZRLayerTile: a layer that repeats one picture in a grid (a floor or a wall behind scrolling
// items); its content rectangle is the whole grid.
#pragma once

#include <string>

#include "engine/base/ref_ptr.h"
#include "framework/zr_layer.h"

class ZRLayerTile : public ZRLayer {
 public:
  /// `columns` x `rows` copies of the picture at `scale`, from the layer's origin (autoreleased);
  /// null when the picture cannot be loaded or the grid is empty.
  static ZRLayerTile* create(const std::string& file, float scale, int columns, int rows);

  /// One copy's scaled size, design points.
  float getOneTileWidth() const { return tileWidth_; }
  float getOneTileHeight() const { return tileHeight_; }
  /// The grid's size, design points.
  float getTileWidth() const { return tileWidth_ * static_cast<float>(columns_); }
  float getTileHeight() const { return tileHeight_ * static_cast<float>(rows_); }
  const std::string& getTileSpriteFileName() const { return file_; }
  /// The node holding the copies.
  engine::Node* getTileBatch() const { return batch_.get(); }

  /// Seeds the content rectangle with the grid in world space.
  void initContentRectInWorldEdge(float* minX, float* minY, float* maxX, float* maxY) override;

 protected:
  ZRLayerTile() = default;
  ~ZRLayerTile() override;
  bool initWithTiles(const std::string& file, float scale, int columns, int rows);

  std::string file_;
  int columns_ = 0;
  int rows_ = 0;
  float tileWidth_ = 0.0f;
  float tileHeight_ = 0.0f;
  // The copies share one texture, so the renderer draws them in one batch.
  engine::RefPtr<engine::Node> batch_;
};
