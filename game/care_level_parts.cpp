// The parts several care levels build alike: their dog and their toolbar.
#include "game/care_level_parts.h"

#include <utility>

#include "app/common.h"
#include "app/game_data_manager.h"
#include "engine/base/log.h"
#include "engine/base/weakly.h"
#include "engine/platform/file_utils.h"
#include "framework/layout/zr_layer_json.h"
#include "framework/layout/zr_layer_json_preload.h"
#include "framework/skeleton/zr_skeleton_animation.h"
#include "framework/skeleton/zr_skeleton_data_cache.h"
#include "game/p_base.h"

// Builds the dog, layout and toolbar that care levels share, as static functions that keep no
// state between calls. The layout has to exist first: buildLayout() makes it, then createDog()
// puts the dog into it through placeDog(), and layoutSprite() looks up its sprites. Without a
// layout or a dog skeleton the level is marked unplayable and the caller gets false or null, while
// a lacking node or sprite is only logged.
ZRSkeletonAnimation* CareLevelParts::createDog(PBase* level, const std::string& layoutFile,
                                               const char* owner, std::function<void()> onTap) {
  if (level == nullptr) return nullptr;
  ZRLayerJson* layout = level->getSceneJson();
  if (layout == nullptr) {
    level->setUnplayable();
    return nullptr;
  }
  const std::string path = GameDataManager::getInstance()->getDogSkeletonFilePath();
  ZRSkeletonAnimation* dog =
      ZRSkeletonAnimation::createWithFile(path + ".json", path + ".atlas", 1.0f);
  if (dog == nullptr) {
    engine::logError("%s: %s %s", owner, "cannot be played without the dog",
                     (path + ".json").c_str());
    level->setUnplayable();
    return nullptr;
  }
  placeDog(layout, dog, layoutFile, owner);
  dog->playAnimation(kDogIdle, true, 0);
  dog->setSkin(kPregnantSkin);
  dog->setSlotOpacity(kGelSlot, 0);
  dog->noClickMoveEffect();
  dog->setClickAble(true);
  // A tap only plays an animation: it must not keep the touch from the level's guide arrow.
  dog->setTouchSwallowsTouches(false);
  // An empty onTap gets no handler, since calling an empty std::function throws. The handler owns
  // the moved callback, so the caller need not keep it.
  if (onTap) dog->setOnClick([onTap = std::move(onTap)](engine::Node*, ZRTouchEvent*) { onTap(); });
  dog->setEventListener([](engine::skeleton::TrackEntry*, const engine::skeleton::Event& event) {
    if (event.getName() == kBarkEvent) Common::sound.play(kBarkSound);
  });
  // The level learns the track index and loop count but not the animation's name, so it has to
  // know what it plays on each track.
  dog->setCompleteListener(
      engine::weakly(level, [](PBase* scene, engine::skeleton::TrackEntry* entry, int loopCount) {
        if (entry != nullptr) scene->onAnimationCompleted(entry->getTrackIndex(), loopCount);
      }));
  return dog;
}

void CareLevelParts::placeDog(ZRLayerJson* layout, ZRSkeletonAnimation* dog,
                              const std::string& layoutFile, const char* owner) {
  if (layout->getSubNode(kDogPlace) != nullptr) {
    layout->replaceSubNode(kDogPlace, dog, true);
    return;
  }
  engine::logError("%s: %s \"%s\" %s %s", owner, "no node", kDogPlace, "in", layoutFile.c_str());
  // The fallback is centred, a tenth of the height up: a layout of 1000 x 600 puts the dog at
  // (500, 60).
  const engine::Size& size = layout->getContentSize();
  dog->setPosition({size.width / 2.0f, size.height * 0.1f});
  layout->addChild(dog, 1);
}

ZRSprite* CareLevelParts::layoutSprite(const PBase& level, const std::string& name,
                                       const std::string& layoutFile, const char* owner) {
  ZRLayerJson* layout = level.getSceneJson();
  ZRSprite* sprite = layout != nullptr ? layout->getSubSprite(name) : nullptr;
  if (sprite == nullptr)
    engine::logError("%s: %s \"%s\" %s %s", owner, "no sprite", name.c_str(), "in",
                     layoutFile.c_str());
  return sprite;
}

bool CareLevelParts::buildLayout(PBase* level, const std::string& file, const char* owner) {
  // Success is judged by whether the level now has a layout, not by anything this call returns.
  level->initSceneJson(file);
  if (level->getSceneJson() != nullptr) return true;
  engine::logError("%s: %s %s", owner, "cannot be played without its layout", file.c_str());
  level->setUnplayable();
  return false;
}

void CareLevelParts::placeToolbar(const PBase& level, ZRLayer* toolbar) {
  if (toolbar == nullptr) return;
  const engine::Vec2& origin = level.getVisibleOrigin();
  const engine::Size& visible = level.getVisibleSize();
  toolbar->setIgnoreAnchorPointForPosition(false);
  // With origin (0, 0) and a visible area of 960 x 640 the centre lands at (810, 275).
  toolbar->setPosition({origin.x + visible.width - kToolbarFromRight,
                        origin.y + visible.height * 0.5f - kToolbarBelowMiddle});
  // Saved only after the position is set, because the current place is what becomes the rest.
  toolbar->saveCurrentPosition();
}

bool CareLevelParts::preloadLayoutAndBothDogs(const char* layoutFile) {
  // A missing layout is passed over silently here and the result stays true.
  if (engine::FileUtils::shared().isFileExist(layoutFile))
    ZRLayerJsonPreload::getInstance()->asyncPreload(layoutFile, nullptr, nullptr);
  ZRSkeletonDataCache* cache = ZRSkeletonDataCache::getInstance();
  GameDataManager* data = GameDataManager::getInstance();
  // The paths are those of the dog current at this call; choosing another dog afterwards leaves
  // its skeletons unrequested.
  for (const std::string& path : {data->getDogSkeletonFilePath(), data->getPuppySkeletonFilePath()})
    cache->addSkeletonDataAsync(path + ".json", path + ".atlas", nullptr, nullptr);
  return true;
}
