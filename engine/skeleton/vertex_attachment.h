// VertexAttachment: an attachment made of vertices that follow one bone (unweighted) or are
// shared by several bones with weights; the base of meshes and of the undrawn shapes.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/skeleton/attachment.h"

namespace engine::skeleton {

class Skeleton;
class Slot;

class VertexAttachment : public Attachment {
 public:
  /// Number of vertices.
  int getVertexCount() const { return vertexCount_; }
  bool isWeighted() const { return !bones_.empty(); }

  /// Weighted: for each vertex, the number of bones, then that many bone indices. Empty when
  /// the vertices follow the slot's bone.
  const std::vector<int>& getBones() const { return bones_; }
  /// Unweighted: x, y per vertex in the slot bone's space. Weighted: x, y, weight per bone of
  /// each vertex, in that bone's space (skeleton units).
  const std::vector<float>& getVertices() const { return vertices_; }

  /// Sets the vertices; the reader checks the layout described above before calling this.
  void setVertices(std::vector<int> bones, std::vector<float> vertices, int vertexCount);

  /// The attachment whose deform keys move this one's vertices: itself, or the mesh a linked
  /// mesh shares its vertices and deform keys with.
  const VertexAttachment* getDeformSource() const {
    return deformSource_ != nullptr ? deformSource_ : this;
  }
  void setDeformSource(const VertexAttachment* source) { deformSource_ = source; }
  /// How many numbers a deform of these vertices holds: x, y per vertex, or per bone weight
  /// of a weighted attachment.
  size_t getDeformLength() const {
    return bones_.empty() ? vertices_.size() : vertices_.size() / 3 * 2;
  }

  /// Writes x, y of every vertex in skeleton space to out[0 .. 2 * vertex count), with the
  /// slot's deform when the slot shows this attachment.
  void computeWorldVertices(const Slot& slot, float* out) const;

 protected:
  VertexAttachment(std::string name, AttachmentType type);

 private:
  std::vector<int> bones_;
  std::vector<float> vertices_;
  int vertexCount_ = 0;
  const VertexAttachment* deformSource_ = nullptr;
};

}  // namespace engine::skeleton
