// ZRSkeletonData: the shared holder of parsed skeleton data and its atlas.
#include "framework/skeleton/zr_skeleton_data.h"

#include <utility>

#include "engine/base/log.h"
#include "engine/skeleton/atlas.h"
#include "engine/skeleton/skeleton_data.h"
#include "framework/skeleton/zr_skeleton_data_cache.h"

// Wraps parsed skeleton data and its atlas in one reference-counted holder, which comes out
// autoreleased and is refused when the data is null. The atlas pages get their textures in a
// separate, later step, so a holder can exist before any texture does.
ZRSkeletonData* ZRSkeletonData::create(std::shared_ptr<engine::skeleton::SkeletonData> data,
                                       std::shared_ptr<engine::skeleton::Atlas> atlas) {
  if (!data) {
    engine::logError("ZRSkeletonData: no skeleton data");
    return nullptr;
  }
  auto* holder = new ZRSkeletonData(std::move(data), std::move(atlas));
  holder->autorelease();
  return holder;
}

ZRSkeletonData::ZRSkeletonData(std::shared_ptr<engine::skeleton::SkeletonData> data,
                               std::shared_ptr<engine::skeleton::Atlas> atlas)
    : data_(std::move(data)), atlas_(std::move(atlas)) {}

ZRSkeletonData::~ZRSkeletonData() = default;

bool ZRSkeletonData::loadPages() {
  // The first outcome is kept: a failed load is reported again on later calls but not tried again.
  if (pagesLoaded_) return pagesComplete_;
  pagesLoaded_ = true;
  pagesComplete_ =
      !atlas_ || atlas_->loadPages(ZRSkeletonDataCache::getInstance()->getPageLoader());
  return pagesComplete_;
}
