// ZRLayerTile: the grid of copies and its rectangle.
#include "framework/scroll/zr_layer_tile.h"

#include "engine/base/log.h"
#include "engine/render/sprite.h"
#include "engine/render/texture_cache.h"

namespace {
// More copies than this are not a picture grid (and would not fit one frame's vertices).
constexpr int kMaxTiles = 16384;
}  // namespace

ZRLayerTile::~ZRLayerTile() = default;

ZRLayerTile* ZRLayerTile::create(const std::string& file, float scale, int columns, int rows) {
  auto* layer = new ZRLayerTile();
  return engine::autoreleaseIfInitialised(layer, layer->initWithTiles(file, scale, columns, rows));
}

bool ZRLayerTile::initWithTiles(const std::string& file, float scale, int columns, int rows) {
  if (!ZRLayer::init()) return false;
  // Dividing the limit instead of multiplying the counts cannot overflow, and rows is known to be
  // positive before it divides. With 3 rows 16384 / 3 is 5461, so 5462 columns are refused.
  if (columns <= 0 || rows <= 0 || columns > kMaxTiles / rows) {
    engine::logWarning("ZRLayerTile: %s: a grid of %d x %d tiles is empty or too large",
                       file.c_str(), columns, rows);
    return false;
  }
  engine::Texture2D* texture = engine::TextureCache::shared().addImage(file);
  if (texture == nullptr) return false;  // the cache named the file and the reason
  file_ = file;
  columns_ = columns;
  rows_ = rows;
  batch_ = engine::Node::create();
  addChild(batch_.get());
  // The first copy stays at the batch's origin and serves as the measure: its bounding box already
  // includes the scale, and the step between all other copies comes from it.
  engine::Sprite* first = engine::Sprite::createWithTexture(texture);
  first->setAnchorPoint({0.0f, 0.0f});
  first->setScale(scale);
  batch_->addChild(first);
  tileWidth_ = first->getBoundingBox().size.width;
  tileHeight_ = first->getBoundingBox().size.height;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      if (row == 0 && column == 0) continue;
      engine::Sprite* tile = engine::Sprite::createWithTexture(texture);
      tile->setAnchorPoint({0.0f, 0.0f});
      tile->setScale(scale);
      // The lower left anchor makes the position the copy's corner. A picture 64 wide at scale 0.5
      // gives a step of 32, so column 3 starts at x 96.
      tile->setPosition(static_cast<float>(column) * tileWidth_,
                        static_cast<float>(row) * tileHeight_);
      batch_->addChild(tile);
    }
  }
  return true;
}

void ZRLayerTile::initContentRectInWorldEdge(float* minX, float* minY, float* maxX, float* maxY) {
  // Without copies the caller's four values are left as they were.
  if (!batch_ || batch_->getChildren().empty()) return;
  // The box is in the batch's space, so the layer's own transform is applied just once, to the
  // whole grid.
  engine::Size one = batch_->getChildren().front()->getBoundingBox().size;
  engine::Rect grid{0.0f, 0.0f, static_cast<float>(columns_) * one.width,
                    static_cast<float>(rows_) * one.height};
  engine::Rect world = engine::transformRect(grid, getNodeToWorldTransform());
  *minX = world.getMinX();
  *minY = world.getMinY();
  *maxX = world.getMaxX();
  *maxY = world.getMaxY();
}
