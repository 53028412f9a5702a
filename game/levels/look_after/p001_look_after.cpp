// The look-after level: its registry entry and background loading, the building of the scene in
// order (the dog, the records, the tools with their anchors, the arrow tip), and the work done
// when it enters and leaves the stage.
#include "game/levels/look_after/p001_look_after.h"

#include <algorithm>

#include "app/common.h"
#include "app/game_data_manager.h"
#include "app/game_number.h"
#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/base/weakly.h"
#include "engine/render/render_texture.h"
#include "engine/scene/scene.h"
#include "framework/layout/zr_layer_json.h"
#include "framework/layout/zr_layer_json_preload.h"
#include "framework/skeleton/zr_skeleton_data_cache.h"
#include "framework/utils/zr_utils.h"
#include "game/care_level_parts.h"
#include "game/levels/look_after/p001_claw_dialog.h"
#include "game/levels/look_after/p001_lens_dialog.h"

namespace {

/// `format` with its "%s" replaced by the name ("game/P001/fur/%s.png").
std::string printName(const char* format, const std::string& name) {
  return ZRUtils::replace(format, "%s", name);
}

}  // namespace

P001_LookAfter::P001_LookAfter() = default;
// The lists and the shared prop skeleton are released with their handles.
P001_LookAfter::~P001_LookAfter() = default;

engine::Scene* P001_LookAfter::createScene(void* data) {
  return createSceneWithLayer<P001_LookAfter>(data);
}

bool P001_LookAfter::asyncLoadSceneResource() {
  // The preloader installs the cache's background loader and posts the notifications the
  // loading scene counts, one pair per request. Besides the layout, the current dog and the
  // props are read ahead so that building the level parses nothing.
  ZRLayerJsonPreload* preload = ZRLayerJsonPreload::getInstance();
  preload->asyncPreload(kLayoutFile, nullptr, nullptr);
  ZRSkeletonDataCache* cache = ZRSkeletonDataCache::getInstance();
  const std::string dog = GameDataManager::getInstance()->getDogSkeletonFilePath();
  for (const std::string& path : {dog, std::string(kDogFoodPropFile), std::string(kRadioFile)})
    cache->addSkeletonDataAsync(path + ".json", path + ".atlas", nullptr, nullptr);
  return true;
}

bool P001_LookAfter::init() {
  if (!PBase::init()) return false;
  initOthers();
  // Without its layout or its dog the level cannot be played: it goes back to the hub.
  if (!CareLevelParts::buildLayout(this, kLayoutFile, "P001_LookAfter")) return true;
  initSkeletonAnimation();
  if (isUnplayable()) return true;
  initRecords();
  initTools();
  initArrowTip();
  // Six, unless the layout lacked a tool whose record had to go.
  setHealCount(std::min(kHealCount, static_cast<int>(medicalRecords_.size())));
  scheduleUpdate();
  starPlayDogAnimation();
  return true;
}

void P001_LookAfter::initOthers() {
  const std::string dog = GameDataManager::getInstance()->getCurrentDogName();
  furImage_ = printName(kFurImageFormat, dog);
  clawLayerName_ = printName(kClawLayerFormat, dog);
  lensPicture_ = printName(kLensPictureFormat, dog);
}

ZRSprite* P001_LookAfter::layoutSprite(const std::string& name) {
  return CareLevelParts::layoutSprite(*this, name, kLayoutFile, "P001_LookAfter");
}

// ---------------------------------------------------------------- the dog

void P001_LookAfter::initSkeletonAnimation() {
  dog_ = CareLevelParts::createDog(this, kLayoutFile, "P001_LookAfter",
                                   engine::weakly(this, &P001_LookAfter::onDogTapped));
}

void P001_LookAfter::onDogTapped() {
  if (dog_ == nullptr || isDogEating()) return;
  if (!dog_->isSkeletonAniCompleted(kTrackIdleSpecial) ||
      !dog_->isSkeletonAniCompleted(kTrackTapped))
    return;
  dog_->stopAnimation(0);
  dog_->playAnimation(kAniTapped, false, kTrackTapped);
}

// ---------------------------------------------------------------- records and tools

void P001_LookAfter::initRecords() {
  saveMedicalRecord(kRecordDogFood, 1, MedicalRecord::kNotHealed);
  saveMedicalRecord(kRecordShaver, kFurCount, MedicalRecord::kNotHealed);
  saveMedicalRecord(kRecordLens, kBugSpotCount, MedicalRecord::kNotHealed);
  saveMedicalRecord(kRecordRadio, 1, MedicalRecord::kNotHealed);
  saveMedicalRecord(kRecordClipper, 1, MedicalRecord::kNotHealed);
  saveMedicalRecord(kRecordFruit, 1, MedicalRecord::kNotHealed);
}

void P001_LookAfter::dropRecord(const std::string& name) {
  if (!removeMedicalRecord(name)) return;
  engine::logError("%s: %s \"%s\" %s", "P001_LookAfter", "the task", name.c_str(),
                   "cannot be done and is left out");
}

void P001_LookAfter::initTools() {
  engine::Node* root = sceneJson_.get();
  background_ = layoutSprite(kNodeBackground);
  const engine::Size& window = windowSize_;

  // 1. The anchor template: its clones are the invisible claw and mouth anchors.
  anchorTemplate_ = ZRSprite::create(kAnchorFile);
  if (anchorTemplate_ == nullptr) anchorTemplate_ = ZRSprite::create();
  anchorTemplate_->setScale(0.5f);
  anchorTemplate_->setVisible(false);
  auto makeAnchor = [this, root]() -> ZRSprite* {
    ZRBase* copy = anchorTemplate_->clone(false, false);
    auto* anchor = copy != nullptr ? dynamic_cast<ZRSprite*>(copy->nodeInstance()) : nullptr;
    if (anchor != nullptr) root->addChild(anchor);
    return anchor;
  };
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
  auto setRemaining = [this](const char* record, int count) {
    if (count <= 0) {
      dropRecord(record);
      return;
    }
    if (MedicalRecord* found = findMedicalRecord(record)) found->remaining = count;
  };

  // 2. Dog food, the bowl and the food prop beside the dog.
  dogFood_ = makeTool(kNodeDogFood, kTagDogFood, kRecordDogFood);
  bowl_ = layoutSprite(kNodeBowl);
  if (bowl_ == nullptr) dropRecord(kRecordDogFood);
  if ((dogFoodProp_ = loadSkeleton(kDogFoodPropFile, "P001_LookAfter")) != nullptr) {
    engine::Node* beside = dog_->getParent() != nullptr ? dog_->getParent() : root;
    beside->addChild(dogFoodProp_.get(), kZOrderDogFoodProp);
    dogFoodProp_->setName(kNameFoodPouring);
    dogFoodProp_->setVisible(false);
    dogFoodProp_->setCompleteListener(
        engine::weakly(this, [](P001_LookAfter* level, engine::skeleton::TrackEntry* entry, int) {
          if (entry == nullptr || entry->getAnimation() == nullptr) return;
          const std::string& name = entry->getAnimation()->getName();
          if (name == kAniFoodPour) level->onFoodPoured();
          if (name == kAniFoodEaten) level->dogFoodProp_->setVisible(false);
        }));
  }

  // 3. The shaver and its buzz.
  shaver_ = makeTool(kNodeShaver, kTagShaver, kRecordShaver);
  if ((shaverAnimation_ = sceneJson_->getSubSkeleton(kNodeShaverAni)) != nullptr) {
    shaverAnimation_->playAnimation(kAniShaver, true, 0);
    shaverAnimation_->setVisible(false);
  }

  // 4. The fur tufts.
  if (shaver_ != nullptr) {
    setRemaining(kRecordShaver,
                 initDiseases(kFurCount, furs_, kAnchorBoneCount, kFurBonePrefix, furImage_, 1.0f));
    for (const engine::RefPtr<ZRSprite>& tuft : furs_.anchors())
      tuft->setName(kNameFurTuft);
  }
  RubbingTask::Options rubbing;
  rubbing.workingPointOffset = {-20.0f, 60.0f};
  rubbing.halfSize = {20.0f, 10.0f};
  shaving_ = RubbingTask(rubbing);

  // 5. The lens and its magnifier.
  lens_ = makeTool(kNodeLens, kTagLens, kRecordLens);
  initRenderModel();

  // 6. The bug spots: invisible anchors whose crawling bugs (their particles) show only in the
  // magnifier.
  if (lens_ != nullptr) {
    const int made =
        initDiseases(kBugSpotCount, bugSpots_, kAnchorBoneCount, kBugBonePrefix, kAnchorFile, 1.0f);
    setRemaining(kRecordLens, made);
    for (const engine::RefPtr<ZRSprite>& spot : bugSpots_.anchors()) {
      spot->setName(kNameBugSpot);
      spot->setOpacity(0);
      // The spot itself stays invisible; its bugs do not.
      spot->setCascadeOpacityEnabled(false);
      spot->setVisible(false);
      const engine::Size& size = spot->getContentSize();
      addParticleEffect(kBugParticleFile, {size.width / 2.0f, size.height / 2.0f}, spot.get());
    }
  }

  // 7. The radio and the radio that plays.
  radio_ = makeTool(kNodeRadio, kTagRadio, kRecordRadio);
  if ((radioAnimation_ = loadSkeleton(kRadioFile, "P001_LookAfter")) != nullptr) {
    radioAnimation_->setVisible(false);
    radioAnimation_->setName(kNameRadioPlaying);
    root->addChild(radioAnimation_.get(), kZOrderToolAtRest);
    radioAnimation_->setCompleteListener(
        engine::weakly(this, [](P001_LookAfter* level, engine::skeleton::TrackEntry* entry, int) {
          if (entry != nullptr && entry->getAnimation() != nullptr &&
              entry->getAnimation()->getName() == kAniRadio)
            level->onRadioFinished();
        }));
  }

  // 8. The claw clipper and the two claw anchors.
  clipper_ = makeTool(kNodeClipper, kTagClipper, kRecordClipper);
  if (clipper_ != nullptr) {
    for (const char* bone : kClawBones) {
      ZRSprite* anchor = makeAnchor();
      if (anchor == nullptr) continue;
      anchor->setName(kNameClawAnchor);
      if (!claws_.bindToBone(dog_.get(), anchor, bone)) anchor->removeFromParent();
    }
    if (claws_.empty()) dropRecord(kRecordClipper);
  }

  // 9. The fruit basket: its touch opens and shuts the tray, it never moves.
  basket_ = makeTool(kNodeBasket, kTagFruit, kRecordFruit);
  if (basket_ != nullptr) {
    basket_->noClickMoveEffect();
    basket_->setOnTouchAble(engine::weakly(this, &P001_LookAfter::onFruitbasketClick));
    basket_->setOnWillMoveTo([](engine::Node*, ZRTouchEvent*) { return false; });
  }

  // 10. The fruit tray, off the right edge and clipped, and the mouth anchor.
  fruitTray_ = sceneJson_->getSubLayer(kNodeFruitTray);
  fruitClip_ = sceneJson_->getSubLayer(kNodeFruitClip);
  if (fruitTray_ != nullptr) {
    fruitTray_->saveCurrentPosition();
    fruitTray_->setPositionX(window.width);
    fruitTray_->setEnabled(false, true);
  }
  if (fruitClip_ != nullptr) fruitClip_->setClipEnabled(true);
  if (ZRSprite* mouth = makeAnchor(); mouth != nullptr) {
    if (BoneAnchors bound; bound.bindToBone(dog_.get(), mouth, kMouthBone)) {
      mouth_ = mouth;
      mouth->setName(kNameMouth);
    } else {
      mouth->removeFromParent();
    }
  }
  if (fruitTray_ == nullptr || mouth_ == nullptr) dropRecord(kRecordFruit);

  // 11. The wish bubble and the fruit she wishes for, one of the tray's first five.
  wishBubble_ = layoutSprite(kNodeWishBubble);
  wishedFruit_ = layoutSprite(kNodeWishedFruit);
  if (wishBubble_ != nullptr) wishBubble_->setScale(0.0f);
  if (fruitTray_ != nullptr && wishedFruit_ != nullptr) {
    std::vector<ZRSprite*> fruits;
    for (const engine::RefPtr<engine::Node>& child : fruitTray_->getChildren()) {
      if (fruits.size() == static_cast<size_t>(kFruitCount)) break;
      if (auto* fruit = dynamic_cast<ZRSprite*>(child.get())) fruits.push_back(fruit);
    }
    if (!fruits.empty()) {
      ZRSprite* wish =
          fruits[static_cast<size_t>(ZRUtils::randomInt(static_cast<int>(fruits.size())))];
      wishedFruit_->loadSpriteTexture(wish->getSpriteFileName(), false, true);
      wish->setName(kNameWishedFruit);
    }
  }

  // 12. The tool that only gives the others back.
  noUse_ = layoutSprite(kNodeNoUse);

  // 13. Tools and guide prompts.
  for (ZRSprite* tool :
       {dogFood_.get(), shaver_.get(), lens_.get(), radio_.get(), clipper_.get(), noUse_.get()}) {
    if (tool != nullptr) addListener(tool);
  }
  const std::pair<const char*, ZRSprite*> guides[] = {
      {kRecordDogFood, dogFood_.get()}, {kRecordShaver, shaver_.get()},
      {kRecordLens, lens_.get()},       {kRecordRadio, radio_.get()},
      {kRecordClipper, clipper_.get()}, {kRecordFruit, basket_.get()}};
  for (const auto& [record, tool] : guides) {
    if (tool != nullptr && findMedicalRecord(record) != nullptr)
      registGuideToolSprite(record, tool, true);
  }
}

int P001_LookAfter::initDiseases(int count, BoneAnchors& anchors, int boneCount,
                                 const std::string& bonePrefix, const std::string& image,
                                 float scale) {
  engine::Node* parent = background_ != nullptr ? static_cast<engine::Node*>(background_.get())
                                                : static_cast<engine::Node*>(sceneJson_.get());
  return anchors.bindToRandomBones(dog_.get(), parent, count,
                                   BoneAnchors::numberedBoneNames(bonePrefix, boneCount), image,
                                   scale, kZOrderAnchor);
}

void P001_LookAfter::initArrowTip() {
  arrowTip_ = ZRSprite::create(kArrowTipFile);
  if (arrowTip_ == nullptr) {
    engine::logWarning("%s: %s %s", "P001_LookAfter", "no arrow tip picture", kArrowTipFile);
    return;
  }
  arrowTip_->setPosition({-100.0f, -100.0f});
  arrowTip_->saveCurrentPosition();
  arrowTip_->setVisible(false);
  arrowTip_->setName(kNameArrowTip);
  sceneJson_->addChild(arrowTip_.get(), kZOrderArrowTip);
}

// ---------------------------------------------------------------- helpers

ZRSprite* P001_LookAfter::getTool(int tag) const {
  switch (tag) {
    case kTagDogFood:
      return dogFood_.get();
    case kTagShaver:
      return shaver_.get();
    case kTagLens:
      return lens_.get();
    case kTagRadio:
      return radio_.get();
    case kTagClipper:
      return clipper_.get();
    case kTagFruit:
      return basket_.get();
    default:
      return nullptr;
  }
}

void P001_LookAfter::runAfter(float seconds, std::function<void()> callback) {
  // The action lives on this level: it stops when the level goes.
  runAction(engine::Sequence::create(engine::DelayTime::create(seconds),
                                     engine::CallFunc::create(std::move(callback))));
}

engine::Vec2 P001_LookAfter::inLayout(const engine::Vec2& world) const {
  return sceneJson_ != nullptr ? sceneJson_->convertToNodeSpace(world) : world;
}

bool P001_LookAfter::isDogTaskRunning() const {
  for (const char* name : {kRecordDogFood, kRecordShaver, kRecordLens, kRecordClipper})
    if (getMedicalRecordState(name) == MedicalRecord::kInUse) return true;
  return false;
}

// ---------------------------------------------------------------- stage

void P001_LookAfter::update(float dt) {
  if (lensDialog_ != nullptr) lensDialog_->update();
}

void P001_LookAfter::onExit() {
  // The radio paused every other sound: leaving while it plays must not keep them paused.
  if (isRadioPlaying_) {
    isRadioPlaying_ = false;
    ZRUtils::resumeSound();
  }
  endVisitModel();
  PBase::onExit();
}
