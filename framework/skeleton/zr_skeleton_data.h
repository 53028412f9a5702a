// ZRSkeletonData: one parsed skeleton and the atlas it was read with, shared (by reference)
// between the skeleton-data cache and every skeleton node made from it.
#pragma once

#include <memory>

#include "engine/base/ref.h"

namespace engine::skeleton {
class Atlas;
class SkeletonData;
}  // namespace engine::skeleton

class ZRSkeletonData : public engine::Ref {
 public:
  /// Wraps parsed data and its atlas (which may be null); autoreleased. Null, with a log line,
  /// for null data. Game thread.
  static ZRSkeletonData* create(std::shared_ptr<engine::skeleton::SkeletonData> data,
                                std::shared_ptr<engine::skeleton::Atlas> atlas);

  const std::shared_ptr<const engine::skeleton::SkeletonData>& getSkeletonData() const {
    return data_;
  }
  const std::shared_ptr<engine::skeleton::Atlas>& getAtlas() const { return atlas_; }

  /// Gives the atlas pages their textures (slot-texture registry first, then the texture
  /// cache), once: data parsed on a worker has none yet. False when a page stays without one.
  /// Game thread.
  bool loadPages();
  /// Whether loadPages has run.
  bool hasLoadedPages() const { return pagesLoaded_; }

 private:
  friend class ZRSkeletonDataCache;

  // Not autoreleased: the cache takes the first reference (also on worker threads).
  ZRSkeletonData(std::shared_ptr<engine::skeleton::SkeletonData> data,
                 std::shared_ptr<engine::skeleton::Atlas> atlas);
  ~ZRSkeletonData() override;

  std::shared_ptr<const engine::skeleton::SkeletonData> data_;
  std::shared_ptr<engine::skeleton::Atlas> atlas_;
  bool pagesLoaded_ = false;
  bool pagesComplete_ = false;
};
