// MeshAttachment: a textured triangle mesh over a region, its vertices on one bone or weighted
// across several.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/skeleton/vertex_attachment.h"

namespace engine::skeleton {

struct AtlasRegion;

class MeshAttachment : public VertexAttachment {
 public:
  explicit MeshAttachment(std::string name);

  /// Atlas region name the picture is looked up by.
  const std::string& getPath() const { return path_; }
  void setPath(std::string path) { path_ = std::move(path); }
  /// Tint, 0-1 per channel.
  const Color4F& getColor() const { return color_; }
  void setColor(const Color4F& color) { color_ = color; }
  /// The atlas region drawn (owned by its atlas), or null when the picture is missing.
  const AtlasRegion* getRegion() const { return region_; }
  void setRegion(const AtlasRegion* region) { region_ = region; }

  /// u, v per vertex within the region's picture, 0-1 (v down).
  const std::vector<float>& getRegionUVs() const { return regionUVs_; }
  /// Three vertex indices per triangle.
  const std::vector<uint16_t>& getTriangles() const { return triangles_; }
  /// Number of vertices on the outline (they come first).
  int getHullLength() const { return hullLength_; }
  /// Size of the picture in the editor, skeleton units (informational).
  float getWidth() const { return width_; }
  float getHeight() const { return height_; }

  void setRegionUVs(std::vector<float> uvs) { regionUVs_ = std::move(uvs); }
  void setTriangles(std::vector<uint16_t> triangles) { triangles_ = std::move(triangles); }
  void setHullLength(int hull) { hullLength_ = hull; }
  void setSize(float width, float height) {
    width_ = width;
    height_ = height;
  }

  /// Writes u, v on the page for every vertex to out[0 .. 2 * vertex count), mapping the
  /// region coordinates through the region (the whole texture when there is none).
  void computeTextureCoordinates(float* out) const;

 private:
  std::string path_;
  Color4F color_;
  const AtlasRegion* region_ = nullptr;
  std::vector<float> regionUVs_;
  std::vector<uint16_t> triangles_;
  int hullLength_ = 0;
  float width_ = 0.0f;
  float height_ = 0.0f;
};

}  // namespace engine::skeleton
