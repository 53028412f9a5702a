// Tile layers: quads of the tiles by tileset, with the cell's flips.
#include "engine/render/tmx_layer.h"

#include <cmath>
#include <utility>

#include "engine/render/renderer.h"

namespace engine {

// Turns one tile layer into ready-made quads, grouped into one batch per tileset so that a batch
// needs a single texture. The work happens once, in initWithInfo: a cell's global id picks the
// tileset, the tileset gives the source rectangle, and the flip bits reorder its texture corners.
// batches_ is indexed like the map's tilesets, while tiles_ keeps the raw ids for lookups. After
// that, updateColor rewrites only vertex colours and draw hands the stored quads on.
TMXLayer::~TMXLayer() = default;

TMXLayer* TMXLayer::create(const TMXMapInfo& map, const TMXLayerInfo& layer,
                           const std::vector<RefPtr<Texture2D>>& textures) {
  auto* node = new TMXLayer();
  return autoreleaseIfInitialised(node, node->initWithInfo(map, layer, textures));
}

bool TMXLayer::initWithInfo(const TMXMapInfo& map, const TMXLayerInfo& layer,
                            const std::vector<RefPtr<Texture2D>>& textures) {
  if (!Node::init()) return false;
  name_ = layer.name;
  width_ = layer.width;
  height_ = layer.height;
  mapTileSize_ = map.tileSize;
  tiles_ = layer.tiles;
  properties_ = layer.properties;
  setName(layer.name);
  setContentSize({static_cast<float>(width_) * map.tileSize.width,
                  static_cast<float>(height_) * map.tileSize.height});
  setVisible(layer.visible);
  // The file's offset points down; the node's y axis points up.
  setPosition(layer.offset.x, -layer.offset.y);

  // Sized by the tilesets, not by the textures, so a tileset's index is also its batch index even
  // when its picture is absent.
  batches_.resize(map.tilesets.size());
  for (size_t t = 0; t < map.tilesets.size() && t < textures.size(); ++t) {
    Texture2D* texture = textures[t].get();
    batches_[t].texture = texture;
    batches_[t].premultiplied = texture == nullptr || texture->hasPremultipliedAlpha();
    batches_[t].blendFunc = batches_[t].premultiplied ? BlendFunc::alphaPremultiplied()
                                                      : BlendFunc::alphaNonPremultiplied();
  }
  size_t cells = static_cast<size_t>(width_) * static_cast<size_t>(height_);
  for (size_t i = 0; i < cells && i < tiles_.size(); ++i) {
    uint32_t gid = tiles_[i];
    const TMXTilesetInfo* tileset = map.tilesetForGid(gid);
    if (tileset == nullptr) continue;
    // tilesetForGid returns a pointer into map.tilesets, so the subtraction gives the tileset's
    // index.
    auto t = static_cast<size_t>(tileset - map.tilesets.data());
    Texture2D* texture = t < batches_.size() ? batches_[t].texture.get() : nullptr;
    if (texture == nullptr) continue;
    Size picture{static_cast<float>(texture->getPixelsWide()),
                 static_cast<float>(texture->getPixelsHigh())};
    Rect rect;
    if (!tileset->rectForGid(gid, picture, &rect)) continue;

    // width_ cannot be zero here, because the loop would then have no cells to visit.
    int col = static_cast<int>(i % static_cast<size_t>(width_));
    int row = static_cast<int>(i / static_cast<size_t>(width_));
    // Tiles stand on the bottom of their cell, rows counted from the top.
    float x0 = static_cast<float>(col) * map.tileSize.width + tileset->tileOffset.x;
    // With 10 rows of 32-point cells, row 0 gets y0 = 288 and row 9 gets 0. The tile offset is
    // subtracted because the file's y points down.
    float y0 = static_cast<float>(height_ - 1 - row) * map.tileSize.height - tileset->tileOffset.y;
    // The quad takes the tile's own size, so a tile larger than the cell extends up and to the
    // right of it.
    float x1 = x0 + rect.size.width, y1 = y0 + rect.size.height;
    float u0 = rect.origin.x / picture.width, u1 = rect.getMaxX() / picture.width;
    float v0 = rect.origin.y / picture.height, v1 = rect.getMaxY() / picture.height;

    // Texture corners: the diagonal flip swaps x and y, then the horizontal and the
    // vertical flips mirror.
    Vec2 tl{u0, v0}, tr{u1, v0}, bl{u0, v1}, br{u1, v1};
    // The diagonal swap must come first. With corners A B over C D, diagonal plus horizontal gives
    // C A over D B, a clockwise quarter turn; the reverse order would turn it the other way.
    if ((gid & TMXMapInfo::kFlippedDiagonally) != 0) std::swap(tr, bl);
    if ((gid & TMXMapInfo::kFlippedHorizontally) != 0) {
      std::swap(tl, tr);
      std::swap(bl, br);
    }
    if ((gid & TMXMapInfo::kFlippedVertically) != 0) {
      std::swap(tl, bl);
      std::swap(tr, br);
    }
    Quad q{};
    q.tl = {{x0, y1, 0.0f}, {}, tl};
    q.bl = {{x0, y0, 0.0f}, {}, bl};
    q.tr = {{x1, y1, 0.0f}, {}, tr};
    q.br = {{x1, y0, 0.0f}, {}, br};
    batches_[t].quads.push_back(q);
  }
  setOpacity(layer.opacity);
  // The quads were built with default colours, so the colour has to be applied once they exist.
  updateColor();
  return true;
}

uint32_t TMXLayer::getTileGIDAt(const Vec2& tileCoordinate, uint32_t* flags) const {
  if (flags != nullptr) *flags = 0;
  if (!std::isfinite(tileCoordinate.x) || !std::isfinite(tileCoordinate.y)) return 0;
  // Floor, not truncation: -0.5 becomes -1 and is rejected below, where a plain cast would give
  // cell 0.
  auto x = static_cast<long long>(std::floor(tileCoordinate.x));
  auto y = static_cast<long long>(std::floor(tileCoordinate.y));
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  size_t index = static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
  if (index >= tiles_.size()) return 0;
  uint32_t gid = tiles_[index];
  if (flags != nullptr) *flags = gid & TMXMapInfo::kFlipMask;
  return gid & ~TMXMapInfo::kFlipMask;
}

// Uses the same row reversal as initWithInfo but leaves out the tileset's drawing offset.
Vec2 TMXLayer::getPositionAt(const Vec2& tileCoordinate) const {
  return {tileCoordinate.x * mapTileSize_.width,
          (static_cast<float>(height_) - tileCoordinate.y - 1.0f) * mapTileSize_.height};
}

Value TMXLayer::getProperty(const std::string& name) const {
  auto it = properties_.find(name);
  return it == properties_.end() ? Value() : it->second;
}

size_t TMXLayer::getTileCount() const {
  size_t count = 0;
  for (const Batch& b : batches_)
    count += b.quads.size();
  return count;
}

void TMXLayer::updateColor() {
  for (Batch& b : batches_) {
    // The colour is computed per batch, since premultiplied and plain textures may need different
    // vertex colours.
    Color4B c = vertexColor({}, displayedColor_, displayedOpacity_, b.premultiplied);
    for (Quad& q : b.quads)
      q.tl.color = q.bl.color = q.tr.color = q.br.color = c;
  }
}

void TMXLayer::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
  if (renderer == nullptr) return;
  // addQuads splits a long run into submissions that fit 16-bit indices.
  for (const Batch& b : batches_) {
    Material material{b.texture.get(), nullptr, b.blendFunc};
    renderer->addQuads(globalZOrder_, material, b.quads.data(), b.quads.size(), transform);
  }
}

}  // namespace engine
