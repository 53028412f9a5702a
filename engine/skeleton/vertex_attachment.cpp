// Vertices of one bone or weighted across bones, placed in skeleton space.
#include "engine/skeleton/vertex_attachment.h"

#include <utility>

#include "engine/skeleton/bone.h"
#include "engine/skeleton/skeleton.h"
#include "engine/skeleton/slot.h"

namespace engine::skeleton {

// Holds vertices in bone space and places them in skeleton space on request. Unweighted vertices
// all go through the slot's bone; weighted ones are summed over several bones of the skeleton.
// Bone transforms are read as they stand, so they must be up to date before vertices are computed.
VertexAttachment::VertexAttachment(std::string name, AttachmentType type)
    : Attachment(std::move(name), type) {}

void VertexAttachment::setVertices(std::vector<int> bones, std::vector<float> vertices,
                                   int vertexCount) {
  bones_ = std::move(bones);
  vertices_ = std::move(vertices);
  vertexCount_ = vertexCount;
}

void VertexAttachment::computeWorldVertices(const Slot& slot, float* out) const {
  const std::vector<float>& deform = slot.getDeform();
  // A deform left from another attachment, or one of the wrong length, is ignored and the stored
  // vertices are used.
  bool deformed =
      slot.getAttachment() == this && !deform.empty() && deform.size() == getDeformLength();
  if (bones_.empty()) {
    // Here a deform replaces the stored positions outright, whereas for weighted vertices it is
    // added to them.
    const std::vector<float>& local = deformed ? deform : vertices_;
    const Bone& bone = slot.getBone();
    float a = bone.getA(), b = bone.getB(), c = bone.getC(), d = bone.getD();
    float wx = bone.getWorldX(), wy = bone.getWorldY();
    for (size_t i = 0; i + 1 < local.size(); i += 2) {
      float x = local[i], y = local[i + 1];
      out[i] = a * x + b * y + wx;
      out[i + 1] = c * x + d * y + wy;
    }
    return;
  }
  const std::vector<Bone>& skeletonBones = slot.getSkeleton().getBones();
  // These cursors run on across vertices and must advance in step: a vertex with two bones uses 3
  // entries of bones_, 6 of vertices_ and 4 of the deform.
  size_t b = 0, v = 0, f = 0;
  for (int i = 0; i < vertexCount_; ++i) {
    float wx = 0.0f, wy = 0.0f;
    int count = bones_[b++];
    for (int k = 0; k < count; ++k) {
      const Bone& bone = skeletonBones[static_cast<size_t>(bones_[b++])];
      float x = vertices_[v], y = vertices_[v + 1], weight = vertices_[v + 2];
      if (deformed) {
        x += deform[f];
        y += deform[f + 1];
        f += 2;
      }
      v += 3;
      // Each bone places its own copy of the vertex, and the weights blend the results: x of 10 at
      // 0.25 and 20 at 0.75 gives 17.5. Weights are not normalised here, so a sum other than 1
      // shifts the vertex.
      wx += (bone.getA() * x + bone.getB() * y + bone.getWorldX()) * weight;
      wy += (bone.getC() * x + bone.getD() * y + bone.getWorldY()) * weight;
    }
    out[i * 2] = wx;
    out[i * 2 + 1] = wy;
  }
}

}  // namespace engine::skeleton
