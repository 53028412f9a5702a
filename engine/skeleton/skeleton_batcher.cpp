// Building a skeleton's triangles, clipping them and joining them into batches.
#include "engine/skeleton/skeleton_batcher.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/render/texture2d.h"
#include "engine/skeleton/atlas.h"
#include "engine/skeleton/clipping_attachment.h"
#include "engine/skeleton/mesh_attachment.h"
#include "engine/skeleton/region_attachment.h"
#include "engine/skeleton/skeleton.h"

namespace engine::skeleton {

namespace {

// The two triangles of a region's corners (bottom-left, top-left, top-right, bottom-right).
constexpr uint16_t kQuadIndices[6] = {0, 1, 2, 2, 3, 0};

// The negated test also sends NaN to 0, which must not reach the integer conversion. Values round
// to nearest: 0.5 gives 127.5 and so 128.
uint8_t toByte(float v) {
  if (!(v > 0.0f)) return 0;
  if (v >= 1.0f) return 255;
  return static_cast<uint8_t>(std::lround(v * 255.0f));
}

}  // namespace

// Premultiplied alpha changes only the normal and additive pairs; multiply and screen use the same
// factors either way.
BlendFunc blendFuncFor(BlendMode mode, bool premultipliedAlpha) {
  switch (mode) {
    case BlendMode::Normal:
      return premultipliedAlpha ? BlendFunc::alphaPremultiplied()
                                : BlendFunc::alphaNonPremultiplied();
    case BlendMode::Additive:
      return {premultipliedAlpha ? blend::kOne : blend::kSrcAlpha, blend::kOne};
    case BlendMode::Multiply:
      return {blend::kDstColor, blend::kOneMinusSrcAlpha};
    case BlendMode::Screen:
      return {blend::kOne, blend::kOneMinusSrcColor};
  }
  // Reached only by a value that none of the cases names.
  return BlendFunc::alphaPremultiplied();
}

// Walks the slots from back to front, turning each drawable attachment into vertices and indices
// and starting a new batch only where the drawing state changes. A clipping attachment draws
// nothing itself but cuts the slots after it until its end slot. The results replace those of the
// previous call, while the vectors keep their memory.
void SkeletonBatcher::build(const Skeleton& skeleton, const Color4F& tint) {
  vertices_.clear();
  indices_.clear();
  batches_.clear();
  clipper_.end();
  for (const Slot* slot : skeleton.getDrawOrder()) {
    const Attachment* attachment = slot->getAttachment();
    if (attachment != nullptr && attachment->getType() == AttachmentType::Clipping) {
      clipper_.begin(*slot, *static_cast<const ClippingAttachment*>(attachment));
    } else if (attachment != nullptr && attachment->isDrawable()) {
      buildSlot(*slot, tint);
    }
    // Runs for empty slots too, because a clip may end at a slot that shows nothing.
    clipper_.endAfter(*slot);
  }
  // Closes a clip whose end slot did not come up after it in the draw order.
  clipper_.end();
}

// Gathers one slot's geometry and look, clips it if needed and passes it to append. An early
// return leaves the batches untouched.
void SkeletonBatcher::buildSlot(const Slot& slot, const Color4F& tint) {
  const Skeleton& skeleton = slot.getSkeleton();
  const Attachment* attachment = slot.getAttachment();
  const AtlasRegion* region = nullptr;
  Color4F ac;
  size_t vertexCount = 0;
  const uint16_t* indices = nullptr;
  size_t indexCount = 0;
  if (attachment->getType() == AttachmentType::Region) {
    const auto* r = static_cast<const RegionAttachment*>(attachment);
    region = r->getRegion();
    ac = r->getColor();
    vertexCount = RegionAttachment::kCornerCount;
    indices = kQuadIndices;
    indexCount = 6;
  } else {
    // Anything drawable that is not a region is taken to be a mesh, so a new drawable type needs
    // its own branch before this cast.
    const auto* m = static_cast<const MeshAttachment*>(attachment);
    region = m->getRegion();
    ac = m->getColor();
    vertexCount = static_cast<size_t>(m->getVertexCount());
    indices = m->getTriangles().data();
    indexCount = m->getTriangles().size();
  }
  if (vertexCount == 0 || indexCount == 0 || vertexCount > kMaxBatchVertices) return;
  Texture2D* texture =
      region != nullptr && region->page != nullptr ? region->page->texture.get() : nullptr;
  if (texture == nullptr) {
    if (region != nullptr && region->page != nullptr) {
      // Keyed by the page path, so a page is reported once and not for every slot in every build.
      logWarningOnce("skeleton page " + region->page->path,
                     "skeleton %s: page %s has no texture; its slots are not drawn",
                     skeleton.getData().getName().c_str(), region->page->name.c_str());
    }
    return;
  }

  const Color4F& sc = skeleton.getColor();
  const Color4F& slotColor = slot.getColor();
  float a = sc.a * slotColor.a * ac.a * tint.a;
  // Also rejects a NaN alpha.
  if (!(a > 0.0f)) return;
  bool premultiplied = texture->hasPremultipliedAlpha();
  // Colours must match the texture's alpha form. Full red at alpha 0.5 becomes red 128 with
  // premultiplied alpha and red 255 without; the alpha byte is 128 in both cases.
  float k = premultiplied ? a : 1.0f;
  Look look{texture, blendFuncFor(slot.getData().blendMode, premultiplied), false, {}, {}};
  look.color = {toByte(sc.r * slotColor.r * ac.r * tint.r * k),
                toByte(sc.g * slotColor.g * ac.g * tint.g * k),
                toByte(sc.b * slotColor.b * ac.b * tint.b * k), toByte(a)};
  if (slot.hasDarkColor()) {
    const Color4F& dark = slot.getDarkColor();
    // A black dark colour changes nothing: such slots batch with the rest.
    if (dark.r > 0.0f || dark.g > 0.0f || dark.b > 0.0f) {
      look.hasDarkColor = true;
      // The fourth component is not an opacity: it records whether the colours are premultiplied.
      look.darkColor = {dark.r * k, dark.g * k, dark.b * k, premultiplied ? 1.0f : 0.0f};
    }
  }

  positions_.resize(vertexCount * 2);
  uvs_.resize(vertexCount * 2);
  if (attachment->getType() == AttachmentType::Region) {
    const auto* r = static_cast<const RegionAttachment*>(attachment);
    r->computeWorldVertices(slot.getBone(), positions_.data());
    r->computeTextureCoordinates(uvs_.data());
  } else {
    const auto* m = static_cast<const MeshAttachment*>(attachment);
    // A mesh without a full set of region UVs, two per vertex, is skipped.
    if (m->getRegionUVs().size() < vertexCount * 2) return;
    m->computeWorldVertices(slot, positions_.data());
    m->computeTextureCoordinates(uvs_.data());
  }
  // A true result from clipTriangles means the original arrays can be used as they are; after
  // false the clipper holds the cut triangles, and none at all when nothing is left inside.
  if (clipper_.isClipping() &&
      !clipper_.clipTriangles(positions_.data(), uvs_.data(), vertexCount, indices, indexCount)) {
    const std::vector<float>& clipped = clipper_.getPositions();
    if (clipped.empty()) return;
    append(look, clipped.data(), clipper_.getUVs().data(), clipped.size() / 2,
           clipper_.getIndices().data(), clipper_.getIndices().size());
    return;
  }
  append(look, positions_.data(), uvs_.data(), vertexCount, indices, indexCount);
}

void SkeletonBatcher::append(const Look& look, const float* positions, const float* uvs,
                             size_t vertexCount, const uint16_t* indices, size_t indexCount) {
  // Checked again because clipping can produce more vertices than the slot had.
  if (vertexCount > kMaxBatchVertices) return;
  // Only the last batch is a candidate. Joining an earlier one with the same look would draw this
  // slot beneath those in between.
  bool join = !batches_.empty() && batches_.back().texture == look.texture &&
              batches_.back().blendFunc == look.blend &&
              batches_.back().hasDarkColor == look.hasDarkColor &&
              batches_.back().darkColor == look.darkColor &&
              batches_.back().vertexCount + vertexCount <= kMaxBatchVertices;
  if (!join) {
    SkeletonBatch batch;
    batch.texture = look.texture;
    batch.blendFunc = look.blend;
    batch.hasDarkColor = look.hasDarkColor;
    batch.darkColor = look.darkColor;
    // Indices count from this vertex, not from the start of vertices_, so whoever draws the batch
    // has to apply it as an offset.
    batch.firstVertex = vertices_.size();
    batch.firstIndex = indices_.size();
    batches_.push_back(batch);
  }
  // Taken after the push_back, which may move the batches.
  SkeletonBatch& batch = batches_.back();
  // Shifts the slot's indices past the vertices already in the batch: with 4 there, a quad's 0, 1,
  // 2, 2, 3, 0 becomes 4, 5, 6, 6, 7, 4.
  size_t base = batch.vertexCount;
  for (size_t i = 0; i < vertexCount; ++i) {
    Vertex v;
    v.position = {positions[i * 2], positions[i * 2 + 1], 0.0f};
    v.color = look.color;
    v.texCoord = {uvs[i * 2], uvs[i * 2 + 1]};
    vertices_.push_back(v);
  }
  for (size_t i = 0; i < indexCount; ++i)
    indices_.push_back(static_cast<uint16_t>(base + indices[i]));
  batch.vertexCount += vertexCount;
  batch.indexCount += indexCount;
}

}  // namespace engine::skeleton
