// The bath level: its registry entry and background loading, the building of the scene in order
// (the dog lying in the tub, the records, the tools with their anchors, dirt and particles), the
// dog's animations and taps, and the work done each frame and when it enters and leaves the
// stage.
#include "game/levels/bath_room/p006_bath_room.h"

#include <algorithm>

#include "app/common.h"
#include "app/game_data_manager.h"
#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/base/weakly.h"
#include "engine/render/particle_system_quad.h"
#include "engine/scene/scene.h"
#include "framework/layout/zr_layer_json.h"
#include "framework/layout/zr_layer_json_preload.h"
#include "framework/skeleton/zr_skeleton_data_cache.h"
#include "framework/utils/zr_utils.h"
#include "game/care_level_parts.h"
#include "game/physics_playground.h"

P006_BathRoom::P006_BathRoom() = default;
// The world goes first (it lets go of the toys), then the lists release their sprites.
P006_BathRoom::~P006_BathRoom() = default;

engine::Scene* P006_BathRoom::createScene(void* data) {
  return createSceneWithLayer<P006_BathRoom>(data);
}

bool P006_BathRoom::asyncLoadSceneResource() {
  // The preloader posts the notifications the loading scene counts, one pair per request. The
  // dog lying in the tub is read ahead too, so that building the level parses nothing.
  ZRLayerJsonPreload::getInstance()->asyncPreload(kLayoutFile, nullptr, nullptr);
  const std::string dog = GameDataManager::getInstance()->getPuppyReclineSkeletonfilePath();
  ZRSkeletonDataCache::getInstance()->addSkeletonDataAsync(dog + ".json", dog + ".atlas", nullptr,
                                                           nullptr);
  return true;
}

bool P006_BathRoom::init() {
  if (!PBase::init()) return false;
  initOthers();
  // Without its layout or the dog the level goes back to the hub once on the stage.
  if (!CareLevelParts::buildLayout(this, kLayoutFile, "P006_BathRoom")) return true;
  initSkeletonAnimation();
  if (dog_ == nullptr) return true;
  initRecords();
  initTools();
  // Five, unless the layout or the dog lacked what a record needs.
  setHealCount(std::min(kHealCount, static_cast<int>(medicalRecords_.size())));
  initBox2d();
  scheduleUpdate();
  return true;
}

void P006_BathRoom::initOthers() {
  dogName_ = GameDataManager::getInstance()->getCurrentDogName();
}

ZRSprite* P006_BathRoom::layoutSprite(const std::string& name) {
  return CareLevelParts::layoutSprite(*this, name, kLayoutFile, "P006_BathRoom");
}

void P006_BathRoom::dropRecord(const std::string& name) {
  if (!removeMedicalRecord(name)) return;
  engine::logError("%s: %s \"%s\" %s", "P006_BathRoom", "the task", name.c_str(),
                   "cannot be done and is left out");
}

engine::ParticleSystem* P006_BathRoom::makeParticle(const std::string& file, engine::Node* parent,
                                                    const engine::Vec2& position, int zOrder) {
  if (parent == nullptr) return nullptr;
  engine::ParticleSystemQuad* particle = engine::ParticleSystemQuad::create(file);
  if (particle == nullptr) {
    engine::logError("%s: %s %s", "P006_BathRoom", "no particles", file.c_str());
    return nullptr;
  }
  particle->setPosition(position);
  particle->stopSystem();
  parent->addChild(particle, zOrder);
  return particle;
}

// ---------------------------------------------------------------- the dog

void P006_BathRoom::initSkeletonAnimation() {
  const std::string path = GameDataManager::getInstance()->getPuppyReclineSkeletonfilePath();
  ZRSkeletonAnimation* dog = loadSkeleton(path, "P006_BathRoom");
  if (dog == nullptr) {
    engine::logError("%s: %s %s", "P006_BathRoom", "cannot be played without the dog",
                     path.c_str());
    setUnplayable();
    return;
  }
  dog_ = dog;
  CareLevelParts::placeDog(sceneJson_.get(), dog, kLayoutFile, "P006_BathRoom");
  dog->playAnimation(kAniIdle, true, 0);
  // Her legs and her tail are under the water.
  for (const char* prefix : kLegSlotPrefixes)
    for (int i = 1; i <= kLegSlotCount; ++i)
      dog->setSlotOpacity(ZRUtils::stringAddInt(prefix, i, 0), 0);
  for (const char* slot : kTailSlots)
    dog->setSlotOpacity(slot, 0);
  for (const char* slot : kOtherLevelsSlots)
    dog->setSlotOpacity(slot, 0);
}

void P006_BathRoom::aaaa(const engine::skeleton::Event& event) {
  if (event.getName() == kEventGargle && event.stringValue == kEventGargleText)
    Common::sound.play(kSoundDrink);
}

void P006_BathRoom::onDogTapped(engine::Node* node, ZRTouchEvent* event) {
  if (dog_ == nullptr || event == nullptr) return;
  if (event->location.y < dog_->getPositionY() + kDogTapHeight) return;
  if (dog_->getPlayingAnimationName(0) == kAniHappy) return;
  dog_->stopAllAnimation();
  dog_->playAnimation(kAniHappy, false, 0);
  Common::sound.play("General:dog_happy");
}

void P006_BathRoom::onDogAnimationCompleted(int trackIndex) {
  if (dog_ == nullptr || trackIndex != 0) return;
  // Her open mouth stays open until the brush is put down.
  if (dog_->getPlayingAnimationName(0) == kAniAh) return;
  static constexpr const char* kNext[3] = {kAniIdle, kAniSpecial01, kAniSpecial02};
  dog_->playAnimation(kNext[ZRUtils::randomInt(3)], false, 0);
}

void P006_BathRoom::playDogOnce(const char* animation) {
  if (dog_ == nullptr || dog_->getPlayingAnimationName(0) == animation) return;
  dog_->playAnimation(animation, false, 0);
}

// ---------------------------------------------------------------- records and tools

void P006_BathRoom::initRecords() {
  for (const char* name : {kRecordSoap, kRecordCream, kRecordShower, kRecordBrush, kRecordDryer})
    saveMedicalRecord(name, 1, MedicalRecord::kNotHealed);
}

void P006_BathRoom::initTools() {
  engine::Node* root = sceneJson_.get();

  // 1. The dog: her events and her taps (a tap only plays an animation: it must not keep the
  // touch from the level's guide arrow).
  dog_->setEventListener(
      engine::weakly(this, [](P006_BathRoom* level, engine::skeleton::TrackEntry*,
                              const engine::skeleton::Event& event) { level->aaaa(event); }));
  dog_->noClickMoveEffect();
  dog_->setTouchSwallowsTouches(false);
  dog_->setOnClick(engine::weakly(this, &P006_BathRoom::onDogTapped));

  // 2. The tools by tag, each with its record.
  struct ToolRow {
    const char* node;
    const char* record;
  };
  static constexpr ToolRow kTools[kToolCount] = {
      {kNodeSoap, kRecordSoap},   {kNodeCream, kRecordCream}, {kNodeShower, kRecordShower},
      {kNodeBrush, kRecordBrush}, {kNodeDryer, kRecordDryer}, {kNodeTowel, kRecordDryer},
      {kNodeTumbler, nullptr}};
  for (int tag = 0; tag < kToolCount; ++tag) {
    ZRSprite* tool = layoutSprite(kTools[tag].node);
    tools_[tag] = tool;
    if (tool == nullptr) continue;
    tool->setTag(tag);
    tool->setUserTag(static_cast<float>(tag));
    if (kTools[tag].record != nullptr) tool->setUserString(kTools[tag].record);
  }
  showerInHand_ = layoutSprite(kNodeShowerInHand);
  creamDot_ = layoutSprite(kNodeCreamDot);
  toothPar_ = layoutSprite(kNodeToothPar);

  // 3. The dirt, six patches on her fur, and their foam counts.
  if (tools_[kTagSoap] != nullptr)
    initDiseases(kDirtCount, dirts_, kDirtCount, kDirtBonePrefix, 1.0f, kDirtImage);
  for (const engine::RefPtr<ZRSprite>& dirt : dirts_.anchors())
    dirt->setName(kNameDirt);
  setDetiesInfo();

  // 4. The anchors: her eyes (foam never lands on them) and her tartar.
  anchorTemplate_ = ZRSprite::create(kAnchorFile);
  if (anchorTemplate_ == nullptr) anchorTemplate_ = ZRSprite::create();
  anchorTemplate_->setScale(0.5f);
  anchorTemplate_->setVisible(false);
  auto makeAnchor = [this](engine::Node* parent, const char* bone, const char* name) {
    ZRBase* copy = anchorTemplate_->clone(false, false);
    auto* anchor = copy != nullptr ? dynamic_cast<ZRSprite*>(copy->nodeInstance()) : nullptr;
    if (anchor == nullptr || parent == nullptr) return engine::RefPtr<ZRSprite>();
    parent->addChild(anchor, kZOrderFoam);
    anchor->setName(name);
    if (!dog_->bindNodeToBone(anchor, bone, {}, false, 0.0f, false, 1.0f)) {
      engine::logError("%s: %s %s", "P006_BathRoom", "the dog has no bone", bone);
      anchor->removeFromParent();
      return engine::RefPtr<ZRSprite>();
    }
    return engine::RefPtr<ZRSprite>(anchor);
  };
  for (int i = 0; i < 2; ++i)
    eyeAnchors_[i] = makeAnchor(root, kEyeBones[i], kNameEyeAnchor);

  // 5. The cream and its particle on its nozzle.
  ZRSprite* cream = tools_[kTagCream].get();
  if (cream != nullptr) {
    engine::Node* nozzle = cream->getChildByTag(kTagWorkingPoint);
    creamParticle_ = nozzle != nullptr ? makeParticle(kCreamParticleFile, nozzle, {}, 0) : nullptr;
  }

  // 6. The shower: held as "shower2", whose head the spray's holder follows.
  if (showerInHand_ != nullptr) {
    showerInHand_->setVisible(false);
    if (engine::Node* head = showerInHand_->getChildByTag(kTagWorkingPoint)) {
      sprayHolder_ = ZRLayer::create();
      sprayHolder_->setName(kNameSprayHolder);
      root->addChild(sprayHolder_.get(), kZOrderSprayHolder);
      sprayHolder_->followNode(head, {}, true, true);
      sprayParticle_ = makeParticle(kSprayParticleFile, sprayHolder_.get(), {}, 0);
    }
  }

  // 7. The brush with the tartar on her teeth and the brushing foam there.
  if (ZRSprite* brush = tools_[kTagBrush].get()) {
    tartarAnchor_ = makeAnchor(brush->getParent(), kTartar, kNameTartarAnchor);
    dog_->setSlotOpacity(kTartar, 255);
    if (toothPar_ != nullptr && dog_->bindNodeToBone(toothPar_.get(), kTartar))
      brushParticle_ = makeParticle(kBrushParticleFile, toothPar_.get(), {0.0f, 20.0f}, 0);
  }

  // 8. The tumbler waits hidden until the tartar is gone.
  if (ZRSprite* tumbler = tools_[kTagTumbler].get()) tumbler->setVisible(false);

  // 9. The hair dryer and its air.
  if (ZRSprite* dryer = tools_[kTagDryer].get()) {
    if (engine::Node* nozzle = dryer->getChildByTag(kTagWorkingPoint))
      dryerParticle_ = makeParticle(kDryerParticleFile, nozzle, {}, 0);
  }

  // 10. The sprite that only pads the list of tools.
  none_ = ZRSprite::create(kNoneFile);
  if (none_ != nullptr) {
    none_->setPosition({-100.0f, -100.0f});
    none_->setName(kNameNone);
    root->addChild(none_.get());
  }

  // 11. What cannot be done without its tool or target is left out.
  if (tools_[kTagSoap] == nullptr || dirts_.empty()) {
    dropRecord(kRecordSoap);
    // Without dirt there is nothing to rinse clean.
    dropRecord(kRecordShower);
  }
  if (cream == nullptr || creamDot_ == nullptr) dropRecord(kRecordCream);
  if (tools_[kTagShower] == nullptr || showerInHand_ == nullptr ||
      showerInHand_->getChildByTag(kTagReach) == nullptr) {
    dropRecord(kRecordShower);
    // The drops come from the shower.
    dropRecord(kRecordDryer);
  }
  if (tools_[kTagBrush] == nullptr || tartarAnchor_ == nullptr ||
      tools_[kTagBrush]->getChildByTag(kTagWorkingPoint) == nullptr)
    dropRecord(kRecordBrush);
  const bool canBlow =
      tools_[kTagDryer] != nullptr && tools_[kTagDryer]->getChildByTag(kTagReach) != nullptr;
  if ((!canBlow && tools_[kTagTowel] == nullptr) ||
      dog_->findBone(ZRUtils::stringAddInt(kDropBonePrefix, 1, 0)) == nullptr)
    dropRecord(kRecordDryer);

  // 12. Tools and guide prompts.
  for (const engine::RefPtr<ZRSprite>& tool : tools_)
    if (tool != nullptr) addListener(tool.get());
  if (none_ != nullptr) addListener(none_.get());
  const std::pair<const char*, int> guides[] = {{kRecordSoap, kTagSoap},
                                                {kRecordCream, kTagCream},
                                                {kRecordShower, kTagShower},
                                                {kRecordBrush, kTagBrush},
                                                {kRecordDryer, kTagDryer}};
  for (const auto& [record, tag] : guides) {
    ZRSprite* tool = tools_[tag].get();
    if (tool == nullptr || findMedicalRecord(record) == nullptr) continue;
    // The shower and the hair dryer wait until there is something to rinse or to dry.
    registGuideToolSprite(record, tool, tag != kTagShower && tag != kTagDryer);
  }
}

int P006_BathRoom::initDiseases(int count, BoneAnchors& anchors, int boneCount,
                                const std::string& bonePrefix, float scale,
                                const std::string& image) {
  return anchors.bindToRandomBones(dog_.get(), sceneJson_.get(), count,
                                   BoneAnchors::numberedBoneNames(bonePrefix, boneCount), image,
                                   scale, 0);
}

void P006_BathRoom::setDetiesInfo() {
  for (const engine::RefPtr<ZRSprite>& dirt : dirts_.anchors())
    dirt->setTag(0);
}

// ---------------------------------------------------------------- helpers

ZRSprite* P006_BathRoom::getTool(int tag) const {
  return tag >= 0 && tag < kToolCount ? tools_[tag].get() : nullptr;
}

void P006_BathRoom::runAfter(float seconds, std::function<void()> callback) {
  // The action lives on this level: it stops when the level goes.
  runAction(engine::Sequence::create(engine::DelayTime::create(seconds),
                                     engine::CallFunc::create(std::move(callback))));
}

engine::Vec2 P006_BathRoom::inLayout(const engine::Vec2& world) const {
  return sceneJson_ != nullptr ? sceneJson_->convertToNodeSpace(world) : world;
}

// ---------------------------------------------------------------- stage

void P006_BathRoom::update(float dt) {
  engine::RefPtr<P006_BathRoom> keep(this);
  // Loose bubbles rise once the tub is foamy, two at a time.
  if (!isBubblesRiseOff_ && static_cast<int>(bubbles_.size()) >= kBubblesStillRising) {
    const int64_t now = ZRUtils::millisecond();
    if (now - lastRisingMs_ >= kRisingIntervalMs || now < lastRisingMs_) {
      lastRisingMs_ = now;
      addRisingBubbles();
    }
  }
  if (physics_ != nullptr) physics_->update(dt);
}

void P006_BathRoom::onEnterTransitionDidFinish() {
  // An unplayable level goes back to the hub from here.
  PBase::onEnterTransitionDidFinish();
  if (isUnplayable()) return;
  if (dog_ != nullptr)
    dog_->setCompleteListener(
        engine::weakly(this, [](P006_BathRoom* level, engine::skeleton::TrackEntry* entry, int) {
          if (entry != nullptr) level->onDogAnimationCompleted(entry->getTrackIndex());
        }));
}

void P006_BathRoom::onExit() {
  // A finger still on a toy lets go of it with the level.
  if (physics_ != nullptr) physics_->releaseAll();
  PBase::onExit();
}
