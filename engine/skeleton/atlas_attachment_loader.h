// AtlasAttachmentLoader: makes the drawn attachments (regions and meshes) and finds their
// pictures in an atlas. The skeleton reader uses it, and so can game code that builds an
// attachment of its own.
#pragma once

#include <memory>
#include <string>

#include "engine/skeleton/mesh_attachment.h"
#include "engine/skeleton/region_attachment.h"

namespace engine::skeleton {

class Atlas;

class AtlasAttachmentLoader {
 public:
  /// Regions come from `atlas`; with none, attachments are made without a region.
  explicit AtlasAttachmentLoader(const Atlas* atlas) : atlas_(atlas) {}

  /// A region attachment named `name` showing the atlas region `path`; null when the atlas
  /// has no such region (the caller logs it).
  std::unique_ptr<RegionAttachment> newRegionAttachment(const std::string& name,
                                                        const std::string& path) const;
  /// A mesh attachment named `name` over the atlas region `path`; null as above.
  std::unique_ptr<MeshAttachment> newMeshAttachment(const std::string& name,
                                                    const std::string& path) const;

 private:
  const Atlas* atlas_;
};

}  // namespace engine::skeleton
