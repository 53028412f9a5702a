// The hub's dogs and puppies: their skeletons in the layout's places, their stored outfits, the
// random special animations, and a touched dog's happy jump that opens her level choice.
#include <cstddef>

#include "app/common.h"
#include "app/game_data_manager.h"
#include "engine/base/log.h"
#include "engine/base/weakly.h"
#include "engine/platform/director.h"
#include "engine/scene/scene.h"
#include "framework/layout/zr_layer_json.h"
#include "framework/skeleton/zr_skeleton_data_cache.h"
#include "game/dog_model.h"
#include "game/dog_outfit.h"
#include "game/main_scene.h"
#include "game/main_scene_level_choose.h"

namespace {

// Keeps one index per dog across dogs_ and dogNames_, so every later step can name a dog by
// number. A touch point becomes such an index in dogIndexAt, and touchDog starts the jump, marks
// the hub busy and covers the scene. The jump's completion listener leads to
// onHappyAnimationCompleted, which frees the hub, stores the dog's name and opens her level
// choice. Idling loops on the lowest track, so the jump and special tracks are cleared after
// playing to let it show again.
constexpr const char* kHappySound = "General:dog_happy";
// Not in the sound table: silent, as the game has always played it.
constexpr const char* kMiniGameSound = "MainScene:minigame";

/// The scene the hub's dialogs go on: the running one, else the hub's own.
engine::Scene* dialogScene(engine::Node* hub) {
  // The level choice adds itself to the running scene, so the blocking layer and the search for an
  // open dialog must use that same scene.
  if (engine::Scene* running = engine::Director::getInstance()->getRunningScene()) return running;
  return hub->getScene();
}

}  // namespace

// ---------------------------------------------------------------- skeletons

ZRSkeletonAnimation* MainScene::createSkeleton(const std::string& path) {
  // The path comes without an extension: "a/b" gives "a/b.json" and "a/b.atlas". The cache is
  // asked by the ".json" name, so a path that already had its extension would miss it.
  const std::string skeletonFile = path + ".json";
  const std::string atlasFile = path + ".atlas";
  ZRSkeletonAnimation* skeleton = nullptr;
  if (ZRSkeletonData* data = ZRSkeletonDataCache::getInstance()->getSkeletonData(skeletonFile)) {
    skeleton = ZRSkeletonAnimation::createWithData(data);
  } else {
    // Not loaded in the background (its level list changed since, or the cache was emptied):
    // read it now rather than leave the place empty.
    skeleton = ZRSkeletonAnimation::createWithFile(skeletonFile, atlasFile);
  }
  if (skeleton == nullptr) {
    engine::logWarning("%s: %s %s", "MainScene", "no skeleton", skeletonFile.c_str());
    return nullptr;
  }
  skeleton->setSkeletonDataFile(skeletonFile);
  skeleton->setAtlasFile(atlasFile);
  return skeleton;
}

// The skeleton ends up on the stage either way; false only tells that its place was missing. It
// then goes into the animations layer, or straight onto the hub when that layer is missing too, so
// initSkeletons can ignore the result.
bool MainScene::placeSkeleton(ZRSkeletonAnimation* skeleton, const std::string& placeName) {
  if (sceneJson_ != nullptr && sceneJson_->getSubNode(placeName) != nullptr) {
    sceneJson_->replaceSubNode(placeName, skeleton, true);
    return true;
  }
  engine::logWarning("%s: %s %s", "MainScene", "the layout has no place for", placeName.c_str());
  engine::Node* animations =
      sceneJson_ != nullptr ? sceneJson_->getSubNode(kAnimationsLayerName) : nullptr;
  if (animations != nullptr) {
    animations->addChild(skeleton);
  } else {
    addChild(skeleton);
  }
  return false;
}

// A puppy is added to allSkeletons_ right after her dog, and puppies_ holds only those already
// born. An index into one of these lists is therefore no index into dogs_.
void MainScene::initSkeletons() {
  GameDataManager* data = GameDataManager::getInstance();
  for (const std::string& name : hubDogNames()) {
    engine::RefPtr<ZRSkeletonAnimation> dog =
        createSkeleton(GameDataManager::getDogSkeletonFilePath(name));
    // A dog without a skeleton is left out together with her puppy, and the later dogs move up. If
    // the third name fails, the fourth dog gets index 2, so names must be taken from dogNames_,
    // not from hubDogNames().
    if (dog == nullptr) continue;
    dogs_.push_back(dog);
    dogNames_.push_back(name);
    allSkeletons_.push_back(dog);
    loadData(dog.get(), name, false);

    placeSkeleton(dog.get(), name);
    dog->playAnimation(kIdleAnimation, true, kIdleTrack);
    // Carrying puppies is the starting look; it is replaced at the end of the loop body only when
    // the level list says they are born.
    dog->setSkin(kPregnantSkin);
    dog->setSlotOpacity(kCouplantSlot, 0);
    dog->setCustomizeTouchRect({kDogTouchX, kDogTouchY, kDogTouchWidth, kDogTouchHeight}, true);

    const std::vector<int> levels = data->getDogLevelVec(name);
    // The size is tested before the entry is read. A list of five entries ends at index 4, so 5 <=
    // 5 skips the puppy instead of reading past the end.
    if (levels.size() <= static_cast<size_t>(kPuppyBornEntry) || levels[kPuppyBornEntry] <= 0)
      continue;
    // Her puppies are born: the puppy joins her and she is slim again.
    if (engine::RefPtr<ZRSkeletonAnimation> puppy =
            createSkeleton(GameDataManager::getPuppySkeletonFilePath(name))) {
      puppies_.push_back(puppy);
      puppyNames_.push_back(name);
      allSkeletons_.push_back(puppy);
      loadData(puppy.get(), name, true);
      placeSkeleton(puppy.get(), name + kPuppyPlaceSuffix);
      puppy->playAnimation(kIdleAnimation, true, kIdleTrack);
    }
    // The grown skin follows the level list, not the puppy's skeleton: it is set even when that
    // skeleton could not be created.
    dog->setSkin("");
    dog->setSkin(kGrownSkin);
  }
}

// ---------------------------------------------------------------- outfits

std::string MainScene::outfitSlotName(int slot, bool puppy) {
  return DogModel::slotNameOf(slot, puppy);
}

// The warning names the slot when the slot is bad, otherwise the id: slot 3 has no name and logs
// 3, while slot 1 with id -1 logs -1. Id 0 passes this check, although loadData never asks for it.
bool MainScene::setSlotById(ZRSkeletonAnimation* skeleton, int slot, int id, bool puppy) {
  const std::string slotName = outfitSlotName(slot, puppy);
  if (skeleton == nullptr || slotName.empty() || id < 0) {
    engine::logWarning("%s: %s %d", "MainScene",
                       "no such outfit slot or item:", slotName.empty() ? slot : id);
    return false;
  }
  return skeleton->setSlotTexture(slotName, DogModel::getItemImagePath(slotName, id), "RGBA8888");
}

void MainScene::loadData(ZRSkeletonAnimation* skeleton, const std::string& dogName, bool puppy) {
  if (skeleton == nullptr) return;
  const DogOutfit::Ids ids =
      DogModel::readStoredOutfit(GameDataManager::getDressUpKey(dogName, puppy), "MainScene");
  for (int slot = 0; slot < DogOutfit::kSlotCount; ++slot) {
    const int id = ids[static_cast<size_t>(slot)];
    // An id of 0 or less leaves the slot as the skeleton has it. A picture that fails does not
    // stop the remaining slots from being dressed.
    if (id > 0) setSlotById(skeleton, slot, id, puppy);
  }
}

// ---------------------------------------------------------------- special animations

void MainScene::playSpecialAnimation(int index) {
  const int count = static_cast<int>(allSkeletons_.size());
  if (index < 0 || index >= count) return;
  ZRSkeletonAnimation* skeleton = allSkeletons_[static_cast<size_t>(index)].get();
  // The comparison is strict, so the middle index belongs to the lower part. With six skeletons
  // the limit is 3.0: indices 4 and 5 play the first animation, 0 to 3 the second.
  const char* name = index > count * 0.5f ? kSpecialAnimation1 : kSpecialAnimation2;
  engine::skeleton::TrackEntry* entry = skeleton->playAnimation(name, false, kSpecialTrack);
  if (entry == nullptr) return;
  // The listeners live in the skeleton, so it outlives them. Once played, the track is freed
  // so that idling shows through again.
  engine::skeleton::SkeletonNode::EntryListeners listeners;
  listeners.onEvent = [](engine::skeleton::TrackEntry*, const engine::skeleton::Event& event) {
    if (event.getName() == kBarkEvent) Common::sound.play(kHappySound);
  };
  listeners.onComplete = [skeleton](engine::skeleton::TrackEntry*, int) {
    skeleton->clearTrack(kSpecialTrack);
  };
  skeleton->setTrackEntryListeners(entry, std::move(listeners));
}

// ---------------------------------------------------------------- touches

int MainScene::dogIndexAt(const engine::Vec2& worldPoint) const {
  for (size_t i = 0; i < dogs_.size(); ++i) {
    ZRSkeletonAnimation* dog = dogs_[i].get();
    if (!dog->hasCustomizeTouchRect()) continue;
    // initSkeletons gives the touch area in the dog's own space, so the world point is converted
    // before the test and the area follows her position and scale. There x runs from -200 to 250
    // and y from 0 to 500: a converted point (240, 10) hits, (260, 10) does not.
    engine::Vec2 point =
        dog->isCustomizeTouchRectInNodeSpace() ? dog->convertToNodeSpace(worldPoint) : worldPoint;
    if (dog->getCustomizeTouchRect().containsPoint(point)) return static_cast<int>(i);
  }
  return -1;
}

void MainScene::touchDog(int index) {
  if (index < 0 || index >= static_cast<int>(dogs_.size()) || busy_) return;
  ZRSkeletonAnimation* dog = dogs_[static_cast<size_t>(index)].get();
  // busy_ covers the whole hub; this test covers the single dog, whose jump must be over before
  // another can start.
  if (!dog->isSkeletonAniCompleted(kHappyTrack)) return;
  engine::skeleton::TrackEntry* entry = dog->playAnimation(kHappyAnimation, false, kHappyTrack);
  // Only a jump that has started may block the hub: its completion is what frees it.
  if (entry == nullptr) return;
  busy_ = true;
  busyDog_ = index;

  // Without a scene or a layer the jump still goes on: busy_ alone then refuses further dogs.
  if (engine::Scene* scene = dialogScene(this)) {
    if (ZRLayer* block = ZRLayer::create()) {
      block->setClickAble(true);
      block->noClickMoveEffect();
      block->setTouchSwallowsTouches(true);
      scene->addChild(block, kZOrderBlockingLayer);
      blockingLayer_ = block;
    }
  }
  Common::sound.play(kMiniGameSound);
  Common::sound.play(kHappySound);

  engine::skeleton::SkeletonNode::EntryListeners listeners;
  listeners.onComplete = engine::weakly(this, &MainScene::onHappyAnimationCompleted, index);
  // A jump taken off its track before its end (never by the hub itself) must not leave the
  // hub blocked.
  listeners.onEnd = engine::weakly(this, [index](MainScene* hub, engine::skeleton::TrackEntry*) {
    // After a normal jump busy_ is already false here, so nothing happens. The index check covers
    // a late end: if dog 2's track ends while dog 4 is jumping, dog 4's block must stay.
    if (hub->busy_ && hub->busyDog_ == index) hub->releaseBlock(0.0f);
  });
  dog->setTrackEntryListeners(entry, std::move(listeners));
}

void MainScene::onHappyAnimationCompleted(int index) {
  if (index < 0 || index >= static_cast<int>(dogs_.size())) return;
  // Holds the hub, and through dogs_ the dog, until the method returns, because both are still
  // used after the calls into the scene and the dialog.
  engine::RefPtr<MainScene> keep(this);
  ZRSkeletonAnimation* dog = dogs_[static_cast<size_t>(index)].get();
  // Must come before the track is cleared below. With busy_ still true, the end of that track
  // would make the onEnd listener remove the layer at once instead of letting it linger.
  releaseBlock(kBlockingLayerLinger);

  engine::Scene* scene = dialogScene(this);
  if (scene != nullptr && scene->getChildByTag(kLevelChooseTag) == nullptr) {
    GameDataManager* data = GameDataManager::getInstance();
    // The name has to be stored before the dialog is created, since building the dialog reads the
    // current dog for its picture and its level list.
    data->setCurrentDogName(dogNames_[static_cast<size_t>(index)]);
    data->setIsShowLevelChooseLayer(true);
    levelChoose_ = MainScene_LevelChoose::showMainScene_LevelChoose();
  }
  dog->clearTrack(kHappyTrack);
  dog->playAnimation(kIdleAnimation, true, kIdleTrack);
}

// The busy state ends at once, even with a delay; during the delay the layer itself goes on
// catching touches. Without a layer only the state is reset.
void MainScene::releaseBlock(float delay) {
  if (ZRLayer* block = blockingLayer_.get()) {
    if (delay > 0.0f) {
      block->runActionDelayRemoveSelf(delay);
    } else {
      block->removeFromParentAndCleanup(true);
      blockingLayer_ = nullptr;
    }
  }
  busy_ = false;
  busyDog_ = -1;
}

ZRLayer* MainScene::getBlockingLayer() const {
  ZRLayer* block = blockingLayer_.get();
  // A layer that has removed itself may live on while something still holds it, so having a parent
  // is what counts as being on the stage.
  return block != nullptr && block->getParent() != nullptr ? block : nullptr;
}
