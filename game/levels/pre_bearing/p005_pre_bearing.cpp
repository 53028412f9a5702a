// The pre-bearing level: its registry entry and background loading, the building of the scene
// in order (the dark stage, the dog, the records, the tools with their targets and the syringe,
// the cloth and its grey), her entrance under the turning light, and the work done when it
// enters the stage.
#include "game/levels/pre_bearing/p005_pre_bearing.h"

#include <algorithm>

#include "app/common.h"
#include "app/game_data_manager.h"
#include "app/game_number.h"
#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/base/weakly.h"
#include "engine/scene/scene.h"
#include "framework/draw/zr_sprite_shader_gray.h"
#include "framework/layout/zr_layer_json.h"
#include "framework/layout/zr_layer_json_preload.h"
#include "framework/skeleton/zr_skeleton_data_cache.h"
#include "framework/utils/zr_utils.h"
#include "game/care_level_parts.h"
#include "game/levels/pre_bearing/p005_medicine_dialog.h"

namespace {

/// The prop skeletons the level's two layouts show (read ahead with the dog).
constexpr const char* kPropSkeletons[] = {"game/skeleton/p005/P005Injector",
                                          "game/skeleton/p005/P005Bottle",
                                          "game/skeleton/p005/P005Medicament"};

}  // namespace

P005_PreBearing::P005_PreBearing() = default;
// The lists, the dialog and the shared skeletons are released with their handles.
P005_PreBearing::~P005_PreBearing() = default;

engine::Scene* P005_PreBearing::createScene(void* data) {
  return createSceneWithLayer<P005_PreBearing>(data);
}

bool P005_PreBearing::asyncLoadSceneResource() {
  // The preloader posts the notifications the loading scene counts, one pair per request. The
  // dialog's layout and the skeletons are read ahead too, so that neither the level nor the
  // bottle's first touch parses anything.
  ZRLayerJsonPreload* preload = ZRLayerJsonPreload::getInstance();
  preload->asyncPreload(kLayoutFile, nullptr, nullptr);
  preload->asyncPreload(kMedicineDialogFile, nullptr, nullptr);
  ZRSkeletonDataCache* cache = ZRSkeletonDataCache::getInstance();
  const std::string dog = GameDataManager::getInstance()->getPuppyReclineSkeletonfilePath();
  cache->addSkeletonDataAsync(dog + ".json", dog + ".atlas", nullptr, nullptr);
  for (const char* prop : kPropSkeletons)
    cache->addSkeletonDataAsync(std::string(prop) + ".json", std::string(prop) + ".atlas", nullptr,
                                nullptr);
  return true;
}

bool P005_PreBearing::init() {
  if (!PBase::init()) return false;
  // Without its layout or its dog the level cannot be played: it goes back to the hub.
  if (!CareLevelParts::buildLayout(this, kLayoutFile, "P005_PreBearing")) return true;
  initOthers();
  initSkeletonAnimation();
  if (dog_ == nullptr) {
    setUnplayable();
    return true;
  }
  initRecords();
  initTools();
  // Six, unless the layout lacked a tool whose record had to go.
  setHealCount(std::min(kHealCount, static_cast<int>(medicalRecords_.size())));
  return true;
}

ZRSprite* P005_PreBearing::layoutSprite(const std::string& name) {
  return CareLevelParts::layoutSprite(*this, name, kLayoutFile, "P005_PreBearing");
}

// ---------------------------------------------------------------- building

void P005_PreBearing::initOthers() {
  hairImage_ =
      ZRUtils::replace(kHairImageFormat, "%s", GameDataManager::getInstance()->getCurrentDogName());
  // The dark stage: the room with the dark over it in front of the tools, the whole layout in
  // front of the menu, until the lights come up.
  background_ = layoutSprite(kNodeBackground);
  dark_ = layoutSprite(kNodeDark);
  light_ = layoutSprite(kNodeLight);
  if (dark_ != nullptr) dark_->setVisible(true);
  if (background_ != nullptr) background_->setLocalZOrder(kZOrderDarkStage);
  sceneJson_->setLocalZOrder(kZOrderDarkStage);
}

void P005_PreBearing::initSkeletonAnimation() {
  const std::string path = GameDataManager::getInstance()->getPuppyReclineSkeletonfilePath();
  ZRSkeletonAnimation* dog =
      ZRSkeletonAnimation::createWithFile(path + ".json", path + ".atlas", 1.0f);
  if (dog == nullptr) {
    engine::logError("%s: %s %s", "P005_PreBearing", "cannot be played without the dog",
                     (path + ".json").c_str());
    return;
  }
  dog_ = dog;
  if (sceneJson_->getSubNode(kNodeDogPlace) != nullptr) {
    sceneJson_->replaceSubNode(kNodeDogPlace, dog, true);
  } else {
    engine::logError("%s: %s \"%s\" %s %s", "P005_PreBearing", "no node", kNodeDogPlace, "in",
                     kLayoutFile);
    dog->setPosition(
        inLayout(engine::Vec2(windowSize_.width / 2.0f, windowSize_.height / 2.0f) - kLift));
    sceneJson_->addChild(dog, kZOrderDarkStage - 1);
  }
  dog->noClickMoveEffect();
  dog->playAnimation(kAniLift, true, kTrackLift);
}

void P005_PreBearing::initRecords() {
  saveMedicalRecord(kRecordOintment, 1, MedicalRecord::kNotHealed);
  saveMedicalRecord(kRecordTowel, 1, MedicalRecord::kNotHealed);
  saveMedicalRecord(kRecordComb, kTuftCount, MedicalRecord::kNotHealed);
  saveMedicalRecord(kRecordSpoon, 1, MedicalRecord::kNotHealed);
  saveMedicalRecord(kRecordInjector, 1, MedicalRecord::kNotHealed);
  saveMedicalRecord(kRecordCloth, 1, MedicalRecord::kNotHealed);
}

void P005_PreBearing::dropRecord(const std::string& name) {
  if (!removeMedicalRecord(name)) return;
  engine::logError("%s: %s \"%s\" %s", "P005_PreBearing", "the task", name.c_str(),
                   "cannot be done and is left out");
}

ZRSprite* P005_PreBearing::makeTarget() {
  ZRBase* copy = anchorTemplate_->clone(false, false);
  auto* target = copy != nullptr ? dynamic_cast<ZRSprite*>(copy->nodeInstance()) : nullptr;
  if (target != nullptr) sceneJson_->addChild(target);
  return target;
}

void P005_PreBearing::initTools() {
  auto makeTool = [this](const char* name, int tag, const char* record) -> ZRSprite* {
    ZRSprite* tool = layoutSprite(name);
    if (tool == nullptr) {
      dropRecord(record);
      return nullptr;
    }
    tool->setUserTag(static_cast<float>(tag));
    tool->setUserString(record);
    return tool;
  };
  auto bindTarget = [this](ZRSprite* target, const char* bone, const char* name) -> ZRSprite* {
    if (target == nullptr) return nullptr;
    target->setName(name);
    if (dog_->bindNodeToBone(target, bone, {}, false, 0.0f, false, 1.0f)) return target;
    engine::logError("%s: %s %s", "P005_PreBearing", "the dog has no bone", bone);
    target->removeFromParent();
    return nullptr;
  };

  // 1. The anchor template (never on the stage), the jar and the ointment blob over it, which
  // is touched while it is invisible.
  anchorTemplate_ = ZRSprite::create(kAnchorFile);
  if (anchorTemplate_ == nullptr) anchorTemplate_ = ZRSprite::create();
  anchorTemplate_->setScale(0.5f);
  anchorTemplate_->setVisible(false);
  jar_ = layoutSprite(kNodeJar);
  ointment_ = makeTool(kNodeOintment, kTagOintment, kRecordOintment);
  if (ointment_ != nullptr) ointment_->setInvisibleTouchAble(true);

  // 2. The towel, the comb and the spoon.
  towel_ = makeTool(kNodeTowel, kTagTowel, kRecordTowel);
  comb_ = makeTool(kNodeComb, kTagComb, kRecordComb);
  spoon_ = makeTool(kNodeSpoon, kTagSpoon, kRecordSpoon);

  // 3. The mouth target.
  if (ZRSprite* mouth = makeTarget()) {
    mouth->setScale(0.9f);
    mouthTarget_ = bindTarget(mouth, kMouthBone, kNameMouthTarget);
  }
  if (mouthTarget_ == nullptr) dropRecord(kRecordSpoon);

  // 4. The bottle that opens the medicine dialog; it never moves.
  bottle_ = layoutSprite(kNodeBottle);
  if (bottle_ != nullptr) {
    bottle_->setVisible(true);
    bottle_->noClickMoveEffect();
    bottle_->setOnTouchAble(engine::weakly(this, &P005_PreBearing::onBottleTouchAble));
    bottle_->setOnWillMoveTo([](engine::Node*, ZRTouchEvent*) { return false; });
    bottle_->setUserString(kGuideBottle);
  } else {
    dropRecord(kRecordSpoon);
  }

  // 5. The placeholder tool: restoring it gives the level its touches back.
  placeholder_ = makeTarget();
  if (placeholder_ != nullptr) placeholder_->setPosition({-100.0f, -100.0f});

  // 6. The injector and the injection target.
  injector_ = makeTool(kNodeInjector, kTagInjector, kRecordInjector);
  injectionTarget_ = bindTarget(makeTarget(), kInjectionBone, kNameInjectionTarget);
  if (injectionTarget_ == nullptr) dropRecord(kRecordInjector);

  // 7. The syringe that is pushed, standing at the injector.
  dealInjector();

  // 8. The cloth, grey until the five other records are done.
  cloth_ = makeTool(kNodeCloth, kTagCloth, kRecordCloth);
  if (cloth_ != nullptr) {
    ZRSpriteShaderGray* grey = ZRSpriteShaderGray::create(cloth_->getSpriteFileName());
    if (grey != nullptr && cloth_->getParent() != nullptr) {
      grey->setName(kNameClothGrey);
      cloth_->getParent()->addChild(grey, cloth_->getLocalZOrder() + 1);
      grey->followNode(cloth_.get(), {}, true, true);
      grey->setPosition(cloth_->getPosition());
      grey->setVisible(true);
      cloth_->setUserObject(grey);
    } else {
      engine::logWarning("%s: %s %s", "P005_PreBearing", "no grey cloth picture",
                         cloth_->getSpriteFileName().c_str());
    }
  }

  // 9. The wrap: its flaps fold by a swipe.
  wrap_ = layoutSprite(kNodeWrap);
  leftFlap_ = layoutSprite(kNodeLeftFlap);
  rightFlap_ = layoutSprite(kNodeRightFlap);
  leftFolded_ = layoutSprite(kNodeLeftFolded);
  rightFolded_ = layoutSprite(kNodeRightFolded);
  leftHint_ = layoutSprite(kNodeLeftHint);
  rightHint_ = layoutSprite(kNodeRightHint);
  pin_ = layoutSprite(kNodePin);
  for (ZRSprite* hint : {leftHint_.get(), rightHint_.get()})
    if (hint != nullptr) hint->saveCurrentPosition();
  if (leftFlap_ == nullptr || rightFlap_ == nullptr || leftFolded_ == nullptr ||
      rightFolded_ == nullptr || wrap_ == nullptr) {
    dropRecord(kRecordCloth);
  } else {
    addListenerTo(leftFlap_.get());
    addListenerTo(rightFlap_.get());
  }

  // 10. Tools and guide prompts.
  for (ZRSprite* tool : {ointment_.get(), towel_.get(), comb_.get(), spoon_.get(), injector_.get(),
                         cloth_.get(), placeholder_.get()}) {
    if (tool != nullptr) addListener(tool);
  }
  const std::tuple<const char*, ZRSprite*, bool> guides[] = {
      {kRecordOintment, jar_.get(), true},      {kRecordTowel, towel_.get(), true},
      {kRecordComb, comb_.get(), true},         {kGuideBottle, bottle_.get(), true},
      {kRecordInjector, injector_.get(), true}, {kRecordCloth, cloth_.get(), false}};
  for (const auto& [name, tool, shake] : guides) {
    if (tool != nullptr) registGuideToolSprite(name, tool, shake);
  }
}

void P005_PreBearing::dealInjector() {
  syringe_ = sceneJson_->getSubSkeleton(kNodeSyringe);
  if (syringe_ == nullptr) {
    engine::logError("%s: %s \"%s\" %s %s", "P005_PreBearing", "no skeleton", kNodeSyringe, "in",
                     kLayoutFile);
    dropRecord(kRecordInjector);
    return;
  }
  // It stands at its first frame until a swipe pushes it.
  syringe_->playAnimation(kAniInjection, false, kTrackSyringe);
  syringe_->setTimeScale(0.0f);
  if (injector_ != nullptr) syringe_->followNode(injector_.get(), {}, true, true);
  syringe_->setVisible(false);
  syringe_->noClickMoveEffect();
  syringe_->setOnWillMoveTo(engine::weakly(this, &P005_PreBearing::onSyringeWillMoveTo));
  syringe_->setCompleteListener(
      engine::weakly(this, [](P005_PreBearing* level, engine::skeleton::TrackEntry* entry, int) {
        if (entry != nullptr && entry->getTrackIndex() == kTrackSyringe) level->onSyringeDone();
      }));
}

int P005_PreBearing::initDiseases(int count, BoneAnchors& list, int boneCount,
                                  const std::string& bonePrefix, float scale,
                                  const std::string& image) {
  return list.bindToRandomBones(dog_.get(), sceneJson_.get(), count,
                                BoneAnchors::numberedBoneNames(bonePrefix, boneCount), image, scale,
                                kZOrderDiseaseInDark, false);
}

// ---------------------------------------------------------------- the entrance

void P005_PreBearing::runEntrance() {
  if (dog_ == nullptr) return;
  // The tools wait in the dark until the lights are up.
  setEnabled(false, true);
  dog_->runAction(engine::Sequence::create(
      engine::DelayTime::create(kEntranceWait),
      engine::CallFunc::create(engine::weakly(this, &P005_PreBearing::placeDiseases)),
      engine::MoveBy::create(kLiftSeconds, kLift),
      engine::CallFunc::create(engine::weakly(this, &P005_PreBearing::lightOn)),
      engine::DelayTime::create(kLightOnSeconds),
      engine::CallFunc::create(engine::weakly(this, &P005_PreBearing::lightsUp))));
}

void P005_PreBearing::placeDiseases() {
  // Placed on her while she is still below: they come up with her.
  auto place = [this](int count, BoneAnchors& list, int bones, const char* prefix,
                      const std::string& image, const char* name, const char* record) {
    const int made = initDiseases(count, list, bones, prefix, 1.0f, image);
    for (const engine::RefPtr<ZRSprite>& sprite : list.anchors())
      sprite->setName(name);
    if (made == 0) dropRecord(record);
    return made;
  };
  if (ointment_ != nullptr)
    place(kSwellingCount, swellings_, kSwellingBoneCount, kSwellingBonePrefix, kSwellingImage,
          kNameSwelling, kRecordOintment);
  if (towel_ != nullptr)
    place(kMucusCount, mucus_, kMucusBoneCount, kMucusBonePrefix, kMucusImage, kNameMucus,
          kRecordTowel);
  if (comb_ != nullptr) {
    const int made = place(kTuftCount, tufts_, kTuftBoneCount, kTuftBonePrefix, hairImage_,
                           kNameHairTuft, kRecordComb);
    if (MedicalRecord* record = findMedicalRecord(kRecordComb); record != nullptr)
      record->remaining = made;
  }
  setHealCount(std::min(kHealCount, static_cast<int>(medicalRecords_.size())));
}

void P005_PreBearing::lightOn() {
  Common::sound.play(kSoundLight);
  if (light_ == nullptr) return;
  light_->runActionFadeIn(kLightFadeSeconds, 0.0f, true, 0, false);
  light_->runAction(
      engine::RepeatForever::create(engine::RotateBy::create(kLightTurnSeconds, 180.0f)));
}

void P005_PreBearing::lightsUp() {
  engine::RefPtr<P005_PreBearing> keep(this);
  isLightsUp_ = true;
  for (const BoneAnchors* list : {&swellings_, &mucus_, &tufts_})
    for (const engine::RefPtr<ZRSprite>& sprite : list->anchors())
      sprite->setLocalZOrder(kZOrderDisease);
  if (dark_ != nullptr) dark_->runActionFadeOut(kLightsUpFadeSeconds, 0.0f, false, 0, false);
  if (background_ != nullptr) background_->setLocalZOrder(0);
  if (light_ != nullptr) light_->runActionFadeOut(kLightsUpFadeSeconds, 0.0f, true, 0, false);
  sceneJson_->setLocalZOrder(0);
  for (const char* hand : kHandSlots)
    dog_->setSlotOpacity(hand, 0);
  dog_->playAnimation(kAniIdle, true, kTrackIdle);
  Common::sound.play(kSoundLightsUp);
  dog_->setCompleteListener(
      engine::weakly(this, [](P005_PreBearing* level, engine::skeleton::TrackEntry* entry, int) {
        if (entry != nullptr) level->onDogAnimationCompleted(entry->getTrackIndex());
      }));
  setEnabled(true, true);
}

// ---------------------------------------------------------------- helpers

ZRSprite* P005_PreBearing::getTool(int tag) const {
  switch (tag) {
    case kTagOintment:
      return ointment_.get();
    case kTagTowel:
      return towel_.get();
    case kTagComb:
      return comb_.get();
    case kTagSpoon:
      return spoon_.get();
    case kTagInjector:
      return injector_.get();
    case kTagCloth:
      return cloth_.get();
    default:
      return nullptr;
  }
}

ZRSpriteShaderGray* P005_PreBearing::getClothGrey() const {
  return cloth_ != nullptr ? dynamic_cast<ZRSpriteShaderGray*>(cloth_->getUserObject()) : nullptr;
}

void P005_PreBearing::runAfter(float seconds, std::function<void()> callback) {
  // The action lives on this level: it stops when the level goes.
  runAction(engine::Sequence::create(engine::DelayTime::create(seconds),
                                     engine::CallFunc::create(std::move(callback))));
}

engine::Vec2 P005_PreBearing::inLayout(const engine::Vec2& world) const {
  return sceneJson_ != nullptr ? sceneJson_->convertToNodeSpace(world) : world;
}

// ---------------------------------------------------------------- stage

void P005_PreBearing::onEnterTransitionDidFinish() {
  PBase::onEnterTransitionDidFinish();
  if (isUnplayable()) return;
  if (hasEntered_) return;
  hasEntered_ = true;
  runEntrance();
}
