// Placing a region's quad in its bone's space and in skeleton space.
#include "engine/skeleton/region_attachment.h"

#include <cmath>
#include <utility>

#include "engine/skeleton/atlas.h"
#include "engine/skeleton/bone.h"
#include "engine/skeleton/skeleton_math.h"

namespace engine::skeleton {

RegionAttachment::RegionAttachment(std::string name)
    : Attachment(std::move(name), AttachmentType::Region) {}

void RegionAttachment::updateOffset() {
  // The picture is centred on (x, y); a region whose transparent margins were trimmed covers
  // only its packed part of that rectangle.
  float originalWidth = width_, originalHeight = height_;
  float packedX = 0.0f, packedY = 0.0f, packedWidth = width_, packedHeight = height_;
  if (region_ != nullptr && region_->originalWidth > 0 && region_->originalHeight > 0) {
    float toUnitsX = width_ / static_cast<float>(region_->originalWidth);
    float toUnitsY = height_ / static_cast<float>(region_->originalHeight);
    packedX = region_->offsetX * toUnitsX;
    packedY = region_->offsetY * toUnitsY;
    packedWidth = static_cast<float>(region_->width) * toUnitsX;
    packedHeight = static_cast<float>(region_->height) * toUnitsY;
  }
  float left = (-originalWidth * 0.5f + packedX) * scaleX_;
  float bottom = (-originalHeight * 0.5f + packedY) * scaleY_;
  float right = left + packedWidth * scaleX_;
  float top = bottom + packedHeight * scaleY_;
  float c = cosDegrees(rotation_), s = sinDegrees(rotation_);
  auto place = [&](int corner, float lx, float ly) {
    offsets_[static_cast<size_t>(corner * 2)] = lx * c - ly * s + x_;
    offsets_[static_cast<size_t>(corner * 2 + 1)] = lx * s + ly * c + y_;
  };
  place(0, left, bottom);
  place(1, left, top);
  place(2, right, top);
  place(3, right, bottom);
}

void RegionAttachment::computeWorldVertices(const Bone& bone, float* out, int offset,
                                            int stride) const {
  float a = bone.getA(), b = bone.getB(), c = bone.getC(), d = bone.getD();
  float wx = bone.getWorldX(), wy = bone.getWorldY();
  for (int i = 0; i < kCornerCount; ++i) {
    float ox = offsets_[static_cast<size_t>(i * 2)], oy = offsets_[static_cast<size_t>(i * 2 + 1)];
    out[offset] = a * ox + b * oy + wx;
    out[offset + 1] = c * ox + d * oy + wy;
    offset += stride;
  }
}

void RegionAttachment::computeTextureCoordinates(float* out, int offset, int stride) const {
  float u = 0.0f, v = 0.0f, u2 = 1.0f, v2 = 1.0f;
  bool rotate = false;
  if (region_ != nullptr) {
    u = region_->u;
    v = region_->v;
    u2 = region_->u2;
    v2 = region_->v2;
    rotate = region_->rotate;
  }
  // Bottom-left, top-left, top-right, bottom-right of the picture. A turned region stands on
  // the page with the picture's top edge along the packed rectangle's left edge.
  const float uv[2][8] = {{u, v2, u, v, u2, v, u2, v2}, {u2, v2, u, v2, u, v, u2, v}};
  const float* pick = uv[rotate ? 1 : 0];
  for (int i = 0; i < kCornerCount; ++i) {
    out[offset] = pick[i * 2];
    out[offset + 1] = pick[i * 2 + 1];
    offset += stride;
  }
}

}  // namespace engine::skeleton
