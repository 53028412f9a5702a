// SkeletonBatcher: turns a posed skeleton into textured triangles in skeleton space, slot by
// slot in draw order, joined into batches that share one page texture and blend function (one
// draw call each). It does not touch GL, so drawing can be measured and checked without it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/render/blend_func.h"
#include "engine/render/vertex.h"
#include "engine/skeleton/slot_data.h"

namespace engine {
class Texture2D;
}

namespace engine::skeleton {

class Skeleton;

/// A run of triangles with one texture and blend function; indices count from firstVertex.
struct SkeletonBatch {
  Texture2D* texture = nullptr;
  BlendFunc blendFunc;
  size_t firstVertex = 0;
  size_t vertexCount = 0;
  size_t firstIndex = 0;
  size_t indexCount = 0;
};

/// The blend function a slot's blend mode draws with, for premultiplied or straight colours.
BlendFunc blendFuncFor(BlendMode mode, bool premultipliedAlpha);

class SkeletonBatcher {
 public:
  /// Most vertices in one batch (indices are 16 bits).
  static constexpr size_t kMaxBatchVertices = 65535;

  /// Builds the triangles of every region and mesh shown, in draw order, tinted by `tint`
  /// (0-1 per channel, multiplied with the skeleton's, the slot's and the attachment's
  /// colours). Slots whose picture has no loaded texture, or that are fully transparent, are
  /// left out. Game thread.
  void build(const Skeleton& skeleton, const Color4F& tint);

  const std::vector<Vertex>& getVertices() const { return vertices_; }
  const std::vector<uint16_t>& getIndices() const { return indices_; }
  const std::vector<SkeletonBatch>& getBatches() const { return batches_; }

 private:
  void append(Texture2D* texture, const BlendFunc& blend, const float* positions, const float* uvs,
              size_t vertexCount, const uint16_t* indices, size_t indexCount, Color4B color);

  std::vector<Vertex> vertices_;
  std::vector<uint16_t> indices_;
  std::vector<SkeletonBatch> batches_;
  std::vector<float> positions_;  // scratch: one attachment's world vertices
  std::vector<float> uvs_;        // scratch: its texture coordinates
};

}  // namespace engine::skeleton
