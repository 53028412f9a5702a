// SkeletonClipper: cuts the triangles of the slots a clipping attachment covers to its
// outline, on the CPU, so that clipped slots still go to the renderer as plain triangles and
// batch with the rest. A concave outline is split into convex pieces once per clip; each
// triangle is cut against each piece it meets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::skeleton {

class ClippingAttachment;
class Slot;

class SkeletonClipper {
 public:
  /// Starts clipping to the outline `clip` has where `slot` shows it (skeleton space). Ignored
  /// while a clip is in progress (clips do not nest). An outline without area clips
  /// everything away.
  void begin(const Slot& slot, const ClippingAttachment& clip);
  /// Ends the clip in progress after `slot` when that is the clip's end slot.
  void endAfter(const Slot& slot);
  void end();
  bool isClipping() const { return clipping_; }

  /// Cuts triangles (x, y and u, v per vertex; three indices a triangle) to the outline. True
  /// when they all lie inside it and need no cutting; otherwise the cut triangles are in
  /// getPositions, getUVs and getIndices (empty when nothing is left).
  bool clipTriangles(const float* positions, const float* uvs, size_t vertexCount,
                     const uint16_t* indices, size_t indexCount);
  const std::vector<float>& getPositions() const { return positions_; }
  const std::vector<float>& getUVs() const { return uvs_; }
  const std::vector<uint16_t>& getIndices() const { return indices_; }

  /// The convex pieces of the current outline, x, y per corner, counter-clockwise.
  const std::vector<std::vector<float>>& getConvexPieces() const { return pieces_; }

 private:
  void splitIntoConvexPieces();
  /// Cuts the polygon in `polygon_` (x, y, u, v per corner) to `piece`; false when nothing
  /// is left.
  bool clipToPiece(const std::vector<float>& piece);

  bool clipping_ = false;
  const Slot* slot_ = nullptr;
  int endSlot_ = -1;
  std::vector<float> outline_;  // x, y per corner, counter-clockwise
  std::vector<std::vector<float>> pieces_;
  std::vector<float> positions_;
  std::vector<float> uvs_;
  std::vector<uint16_t> indices_;
  std::vector<float> polygon_;  // scratch: x, y, u, v per corner
  std::vector<float> scratch_;
};

}  // namespace engine::skeleton
