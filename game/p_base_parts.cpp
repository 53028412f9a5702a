// The level base's building blocks of a level: its skeletons.
#include "game/p_base.h"

#include "engine/base/log.h"
#include "framework/skeleton/zr_skeleton_animation.h"

ZRSkeletonAnimation* PBase::loadSkeleton(const std::string& path, const char* owner) {
  ZRSkeletonAnimation* skeleton =
      ZRSkeletonAnimation::createWithFile(path + ".json", path + ".atlas", 1.0f);
  if (skeleton == nullptr)
    engine::logError("%s: %s %s", owner, "no skeleton", (path + ".json").c_str());
  return skeleton;
}
