// The level base's building blocks of a level: the layout's sprites and skeletons.
#include "game/p_base.h"

#include "engine/base/log.h"
#include "framework/layout/zr_layer_json.h"
#include "framework/skeleton/zr_skeleton_animation.h"

ZRSprite* PBase::layoutSprite(const std::string& name) const {
  ZRSprite* sprite = sceneJson_ != nullptr ? sceneJson_->getSubSprite(name) : nullptr;
  if (sprite == nullptr)
    engine::logError("%s: %s \"%s\" %s %s", getGameName().c_str(), "no sprite", name.c_str(), "in",
                     sceneJson_ != nullptr ? sceneJson_->getJsonFileName().c_str() : "no layout");
  return sprite;
}

ZRSkeletonAnimation* PBase::loadSkeleton(const std::string& path) {
  ZRSkeletonAnimation* skeleton =
      ZRSkeletonAnimation::createWithFile(path + ".json", path + ".atlas", 1.0f);
  if (skeleton == nullptr)
    engine::logError("%s: %s %s", "PBase", "no skeleton", (path + ".json").c_str());
  return skeleton;
}
