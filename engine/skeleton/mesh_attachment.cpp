// Texture coordinates of a mesh on its atlas page.
#include "engine/skeleton/mesh_attachment.h"

#include <utility>

#include "engine/skeleton/atlas.h"

namespace engine::skeleton {

MeshAttachment::MeshAttachment(std::string name)
    : VertexAttachment(std::move(name), AttachmentType::Mesh) {}

void MeshAttachment::computeTextureCoordinates(float* out) const {
  float u = 0.0f, v = 0.0f, width = 1.0f, height = 1.0f;
  bool rotate = false;
  if (region_ != nullptr) {
    u = region_->u;
    v = region_->v;
    width = region_->u2 - region_->u;
    height = region_->v2 - region_->v;
    rotate = region_->rotate;
  }
  size_t n = regionUVs_.size();
  if (rotate) {
    // The picture's top edge runs up the packed rectangle's left edge.
    for (size_t i = 0; i + 1 < n; i += 2) {
      out[i] = u + regionUVs_[i + 1] * width;
      out[i + 1] = v + height - regionUVs_[i] * height;
    }
  } else {
    for (size_t i = 0; i + 1 < n; i += 2) {
      out[i] = u + regionUVs_[i] * width;
      out[i + 1] = v + regionUVs_[i + 1] * height;
    }
  }
}

}  // namespace engine::skeleton
