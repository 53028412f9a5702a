// RegionAttachment: one rectangular picture placed in its bone's space, drawn as a quad.
#pragma once

#include <array>
#include <string>

#include "engine/base/color.h"
#include "engine/skeleton/attachment.h"

namespace engine::skeleton {

class Bone;
struct AtlasRegion;

class RegionAttachment : public Attachment {
 public:
  /// Corners, in the order world vertices and texture coordinates are written: bottom-left,
  /// top-left, top-right, bottom-right.
  static constexpr int kCornerCount = 4;

  explicit RegionAttachment(std::string name);

  /// Atlas region name the picture is looked up by.
  const std::string& getPath() const { return path_; }
  void setPath(std::string path) { path_ = std::move(path); }

  // placement in the bone's space (skeleton units; degrees counter-clockwise)
  float getX() const { return x_; }
  float getY() const { return y_; }
  float getRotation() const { return rotation_; }
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }
  /// Size of the whole picture, skeleton units.
  float getWidth() const { return width_; }
  float getHeight() const { return height_; }
  void setX(float x) { x_ = x; }
  void setY(float y) { y_ = y; }
  void setRotation(float degrees) { rotation_ = degrees; }
  void setScaleX(float scale) { scaleX_ = scale; }
  void setScaleY(float scale) { scaleY_ = scale; }
  void setWidth(float width) { width_ = width; }
  void setHeight(float height) { height_ = height; }

  /// Tint, 0-1 per channel.
  const Color4F& getColor() const { return color_; }
  void setColor(const Color4F& color) { color_ = color; }

  /// The atlas region drawn (owned by its atlas), or null when the picture is missing.
  const AtlasRegion* getRegion() const { return region_; }
  void setRegion(const AtlasRegion* region) { region_ = region; }

  /// Recomputes the corners in the bone's space; call after changing the placement, the size
  /// or the region.
  void updateOffset();
  /// The corners in the bone's space, x and y for each (order as above).
  const std::array<float, 8>& getOffsets() const { return offsets_; }

  /// Writes the corners in skeleton space to `out[offset]`, `out[offset + stride]` ...
  void computeWorldVertices(const Bone& bone, float* out, int offset = 0, int stride = 2) const;
  /// Writes the corners' texture coordinates (u, v; v down) the same way; the whole texture
  /// when there is no region.
  void computeTextureCoordinates(float* out, int offset = 0, int stride = 2) const;

 private:
  std::string path_;
  float x_ = 0.0f;
  float y_ = 0.0f;
  float rotation_ = 0.0f;
  float scaleX_ = 1.0f;
  float scaleY_ = 1.0f;
  float width_ = 0.0f;
  float height_ = 0.0f;
  Color4F color_;
  const AtlasRegion* region_ = nullptr;
  std::array<float, 8> offsets_{};
};

}  // namespace engine::skeleton
