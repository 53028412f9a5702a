// SkeletonBatcher: turns a posed skeleton into textured triangles in skeleton space, slot by
// slot in draw order, cut to the clipping attachments that cover them, joined into batches
// that share one page texture, blend function and dark colour (one draw call each). It does
// not touch GL, so drawing can be measured and checked without it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/render/blend_func.h"
#include "engine/render/vertex.h"
#include "engine/skeleton/skeleton_clipper.h"
#include "engine/skeleton/slot_data.h"

namespace engine {
class Texture2D;
}

namespace engine::skeleton {

class Skeleton;
class Slot;

/// A run of triangles with one texture, blend function and dark colour; indices count from
/// firstVertex.
struct SkeletonBatch {
  Texture2D* texture = nullptr;
  BlendFunc blendFunc;
  /// Drawn with two-colour tint (see TwoColorTint for the dark colour's form).
  bool hasDarkColor = false;
  Color4F darkColor{0.0f, 0.0f, 0.0f, 0.0f};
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
  /// colours; a slot's dark colour is not tinted). A clipping attachment cuts the slots after
  /// it, up to its end slot, to its outline. Slots whose picture has no loaded texture, or
  /// that are fully transparent, are left out. Game thread.
  void build(const Skeleton& skeleton, const Color4F& tint);

  const std::vector<Vertex>& getVertices() const { return vertices_; }
  const std::vector<uint16_t>& getIndices() const { return indices_; }
  const std::vector<SkeletonBatch>& getBatches() const { return batches_; }

 private:
  /// The batch key of one slot's triangles.
  struct Look {
    Texture2D* texture;
    BlendFunc blend;
    bool hasDarkColor;
    Color4F darkColor;
    Color4B color;
  };
  void buildSlot(const Slot& slot, const Color4F& tint);
  void append(const Look& look, const float* positions, const float* uvs, size_t vertexCount,
              const uint16_t* indices, size_t indexCount);

  std::vector<Vertex> vertices_;
  std::vector<uint16_t> indices_;
  std::vector<SkeletonBatch> batches_;
  std::vector<float> positions_;  // scratch: one attachment's world vertices
  std::vector<float> uvs_;        // scratch: its texture coordinates
  SkeletonClipper clipper_;
};

}  // namespace engine::skeleton
