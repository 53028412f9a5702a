// Drawn attachments with their atlas regions.
#include "engine/skeleton/atlas_attachment_loader.h"

#include "engine/skeleton/atlas.h"

namespace engine::skeleton {

// Both makers work the same way: the region is looked up by path first, and the attachment is
// built only once that lookup has passed. The caller owns the result, which keeps the path beside
// the region pointer.
std::unique_ptr<RegionAttachment> AtlasAttachmentLoader::newRegionAttachment(
    const std::string& name, const std::string& path) const {
  const AtlasRegion* region = nullptr;
  if (atlas_ != nullptr) {
    region = atlas_->findRegion(path);
    // Null is returned only when an atlas is set and lacks the path; with no atlas the attachment
    // is still made, with a null region.
    if (region == nullptr) return nullptr;
  }
  auto attachment = std::make_unique<RegionAttachment>(name);
  attachment->setPath(path);
  attachment->setRegion(region);
  return attachment;
}

std::unique_ptr<MeshAttachment> AtlasAttachmentLoader::newMeshAttachment(
    const std::string& name, const std::string& path) const {
  const AtlasRegion* region = nullptr;
  if (atlas_ != nullptr) {
    region = atlas_->findRegion(path);
    if (region == nullptr) return nullptr;
  }
  auto attachment = std::make_unique<MeshAttachment>(name);
  attachment->setPath(path);
  attachment->setRegion(region);
  return attachment;
}

}  // namespace engine::skeleton
