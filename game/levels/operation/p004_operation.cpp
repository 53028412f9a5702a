// The operation level: its registry entry and background loading, the building of the scene in
// order (the layout with the toolbar and the tools, the dog with her patches and bug spots, the
// five props, the records), the dog's idle life and the work done when it enters and leaves the
// stage.
#include "game/levels/operation/p004_operation.h"

#include <algorithm>
#include <string>

#include "app/common.h"
#include "app/game_data_manager.h"
#include "app/loading.h"
#include "app/p_utils.h"
#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/base/weakly.h"
#include "engine/events/notification_center.h"
#include "engine/render/particle_system_quad.h"
#include "engine/scene/scene.h"
#include "framework/layout/zr_layer_json.h"
#include "framework/layout/zr_layer_json_preload.h"
#include "framework/skeleton/zr_skeleton_data_cache.h"
#include "framework/utils/zr_utils.h"
#include "game/care_level_parts.h"

namespace {

constexpr const char* kDogIdleKey = "P004_Operation::playDogAnimation";

struct ToolEntry {
  int tag;
  const char* node;
  /// Null for the towel, which has no record of its own.
  const char* record;
};

// The seven tools in the order of their tags (and of the records).
constexpr ToolEntry kTools[] = {
    {P004_Operation::kTagBloodLetting, P004_Operation::kNodeBloodLetting,
     P004_Operation::kRecordBloodLetting},
    {P004_Operation::kTagTransfusion, P004_Operation::kNodeTransfusion,
     P004_Operation::kRecordTransfusion},
    {P004_Operation::kTagSponge, P004_Operation::kNodeSponge, P004_Operation::kRecordSponge},
    {P004_Operation::kTagTowel, P004_Operation::kNodeTowel, nullptr},
    {P004_Operation::kTagDisinfectant, P004_Operation::kNodeDisinfectant,
     P004_Operation::kRecordDisinfectant},
    {P004_Operation::kTagIngector, P004_Operation::kNodeIngector, P004_Operation::kRecordIngector},
    {P004_Operation::kTagScrewdriver, P004_Operation::kNodeScrewdriver,
     P004_Operation::kRecordScrewdriver},
};

// The prop skeletons read ahead with the level.
constexpr const char* kProps[] = {P004_Operation::kPropBloodletting, P004_Operation::kPropDynalysor,
                                  P004_Operation::kPropEquipment, P004_Operation::kPropTransfusion};

}  // namespace

P004_Operation::P004_Operation() = default;
P004_Operation::~P004_Operation() = default;

engine::Scene* P004_Operation::createScene(void* data) {
  return createSceneWithLayer<P004_Operation>(data);
}

std::string P004_Operation::propSkeletonPath(const std::string& prop,
                                             const std::string& extension) {
  return GameDataManager::getP004PropsSkeletonPath(prop, extension);
}

bool P004_Operation::asyncLoadSceneResource() {
  // The preloader installs the cache's background loader and posts the notifications the
  // loading scene counts, one pair per request: the layout, the current dog, the props and the
  // injector are read ahead so that building the level parses nothing.
  ZRLayerJsonPreload::getInstance()->asyncPreload(P004JsonPath, nullptr, nullptr);
  ZRSkeletonDataCache* cache = ZRSkeletonDataCache::getInstance();
  const std::string dog = GameDataManager::getInstance()->getDogSkeletonFilePath();
  cache->addSkeletonDataAsync(dog + ".json", dog + ".atlas", nullptr, nullptr);
  for (const char* prop : kProps) {
    cache->addSkeletonDataAsync(propSkeletonPath(prop, ".json"), propSkeletonPath(prop, ".atlas"),
                                nullptr, nullptr);
  }
  cache->addSkeletonDataAsync(InjectorJson, InjectorAtlas, nullptr, nullptr);
  return true;
}

bool P004_Operation::init() {
  if (!PBase::init()) return false;
  // Without its layout or its dog the level cannot be played: it goes back to the hub.
  if (!CareLevelParts::buildLayout(this, P004JsonPath, "P004_Operation")) return true;
  initSkeletonAnimation();
  if (isUnplayable()) return true;
  initMedicalRecord();
  return true;
}

// ---------------------------------------------------------------- the layout and the tools

void P004_Operation::initSceneJson(const std::string& file) {
  PBase::initSceneJson(file);
  if (sceneJson_ == nullptr) return;

  // 1. The toolbar at the right edge, a little below the middle.
  toolbar_ = sceneJson_->getSubLayer(kNodeToolbar);
  if (toolbar_ != nullptr) {
    CareLevelParts::placeToolbar(*this, toolbar_.get());
  } else {
    engine::logError("%s: %s \"%s\" %s %s", "P004_Operation", "no layer", kNodeToolbar, "in",
                     P004JsonPath);
  }

  // 2. The tools with their tags and records, registered as tools; the six with records are
  // also offered to the idle prompt.
  for (const ToolEntry& entry : kTools) {
    ZRSprite* tool =
        CareLevelParts::layoutSprite(*this, entry.node, P004JsonPath, "P004_Operation");
    tools_[static_cast<size_t>(entry.tag)] = tool;
    if (tool == nullptr) continue;
    tool->setTag(entry.tag);
    tool->setUserString(entry.record != nullptr ? entry.record : "");
  }
  for (const ToolEntry& entry : kTools) {
    ZRSprite* tool = tools_[static_cast<size_t>(entry.tag)].get();
    if (tool == nullptr) continue;
    addListener(tool);
    if (entry.record != nullptr) registGuideToolSprite(entry.record, tool, true);
  }

  // 3. The scene's own sprites.
  plant_ = CareLevelParts::layoutSprite(*this, kNodePlant, P004JsonPath, "P004_Operation");
  panel_ = CareLevelParts::layoutSprite(*this, kNodePanel, P004JsonPath, "P004_Operation");
  eye_ = CareLevelParts::layoutSprite(*this, kNodeEye, P004JsonPath, "P004_Operation");
  if (plant_ != nullptr) plantStart_ = plant_->getPosition();

  // 4. The finger hint of the pushes and the disinfectant's spray.
  finger_ = ZRSprite::create(kFingerFile);
  if (finger_ != nullptr) {
    finger_->setName("finger");
    finger_->setOpacity(0);
    sceneJson_->addChild(finger_.get(), kZOrderFinger);
  } else {
    engine::logWarning("%s: %s %s", "P004_Operation", "no finger hint picture", kFingerFile);
  }
  sprayParticle_ = engine::ParticleSystemQuad::create(kSprayParticleFile);
  if (sprayParticle_ != nullptr) {
    sprayParticle_->setName("spray");
    sprayParticle_->stopSystem();
    sprayParticle_->setVisible(false);
    sceneJson_->addChild(sprayParticle_.get(), kZOrderSprayParticle);
  } else {
    engine::logWarning("%s: %s %s", "P004_Operation", "no spray particle", kSprayParticleFile);
  }

  // 5. The dialogs say when they close.
  addObservers();
}

// ---------------------------------------------------------------- the dog and the props

void P004_Operation::initSkeletonAnimation() {
  ZRSkeletonAnimation* dog = CareLevelParts::createDog(
      this, P004JsonPath, "P004_Operation", engine::weakly(this, &P004_Operation::onDogTapped));
  if (dog == nullptr) return;
  dog_ = dog;

  // The props: the syringe and the sprayer wait hidden in the layout root, the equipment display
  // and the transfusion set take the places the layout keeps for them, the injector waits hidden.
  syringe_ = initProp(propSkeletonPath(kPropBloodletting, ""), "", kZOrderSyringe);
  if (syringe_ != nullptr) {
    syringe_->setName(kPropBloodletting);
    syringe_->setVisible(false);
    syringe_->setPosition(inLayout(dog->getBoneWorldPosition(kBoneBloodLetting)));
    syringe_->noClickMoveEffect();
    syringe_->setCompleteListener(engine::weakly(this, &P004_Operation::onSyringeComplete));
  }
  sprayer_ = initProp(propSkeletonPath(kPropDynalysor, ""), "", 0);
  if (sprayer_ != nullptr) {
    sprayer_->setName(kPropDynalysor);
    sprayer_->setVisible(false);
  }
  equipment_ = initProp(propSkeletonPath(kPropEquipment, ""), kNodeMachine, 0);
  if (equipment_ != nullptr) equipment_->playAnimation(kAniDisplayBroken, true, 0);
  transfusionSet_ = initProp(propSkeletonPath(kPropTransfusion, ""), kNodeTrans, 0);
  if (transfusionSet_ != nullptr) {
    transfusionSet_->setVisible(false);
    transfusionSet_->setCompleteListener(
        engine::weakly(this, [](P004_Operation* level, engine::skeleton::TrackEntry* entry, int) {
          if (entry != nullptr && entry->getTrackIndex() == 0) level->onTansFusionAniCompleted();
        }));
  }
  injector_ = initProp(InjectorPath, "", kZOrderInjector);
  if (injector_ != nullptr) {
    injector_->setName(kPropInjector);
    injector_->setVisible(false);
    injector_->noClickMoveEffect();
    injector_->setCompleteListener(engine::weakly(this, &P004_Operation::onInjectorComplete));
  }

  initAnchors();
  bindNodeToSkeleton();
  initSprayArea();
}

ZRSkeletonAnimation* P004_Operation::initProp(const std::string& path, const std::string& replacing,
                                              int zOrder) {
  ZRSkeletonAnimation* prop = loadSkeleton(path);
  if (prop == nullptr) {
    if (!replacing.empty()) sceneJson_->removeSubNode(replacing, true);
    return nullptr;
  }
  if (!replacing.empty() && sceneJson_->getSubNode(replacing) != nullptr) {
    sceneJson_->replaceSubNode(replacing, prop, true);
  } else {
    if (!replacing.empty())
      engine::logError("%s: %s \"%s\" %s %s", "P004_Operation", "no node", replacing.c_str(), "in",
                       P004JsonPath);
    sceneJson_->addChild(prop, zOrder);
  }
  return prop;
}

void P004_Operation::initAnchors() {
  // Invisible sprites on the syringe's, the transfusion's and the injection's bones: the tools
  // are tested against them, the syringe follows the first while it draws blood, and scripts
  // find the places by their names ("anchor_" + the bone).
  struct AnchorPlace {
    engine::RefPtr<ZRSprite>* anchor;
    const char* bone;
  };
  const AnchorPlace places[] = {{&bloodAnchor_, kBoneBloodLetting},
                                {&transfusionAnchor_, kBoneTransfusion},
                                {&injectionAnchor_, kBoneInjection}};
  for (const AnchorPlace& place : places) {
    ZRSprite* anchor = ZRSprite::create(kAnchorFile);
    if (anchor == nullptr) anchor = ZRSprite::create();
    if (anchor == nullptr) continue;
    anchor->setOpacity(0);
    anchor->setName(std::string("anchor_") + place.bone);
    sceneJson_->addChild(anchor);
    if (!dog_->bindNodeToBone(anchor, place.bone)) {
      engine::logError("%s: %s \"%s\"", "P004_Operation", "the dog has no bone", place.bone);
      anchor->removeFromParentAndCleanup(true);
      continue;
    }
    *place.anchor = anchor;
  }
}

void P004_Operation::bindNodeToSkeleton() {
  // Every visit puts the spots on other bones, none twice.
  const std::vector<int> bugBones = PUtils::permutation(kSpotBoneCount, kBugSpots);
  const std::vector<int> dirtBones = PUtils::permutation(kSpotBoneCount, kDirtPatches);
  for (int k : bugBones) {
    const std::string bone = kBugBonePrefix + std::to_string(k + 1);
    engine::ParticleSystemQuad* bug = engine::ParticleSystemQuad::create(kBugParticleFile);
    if (bug == nullptr) {
      engine::logError("%s: %s %s", "P004_Operation", "no bug particle", kBugParticleFile);
      break;
    }
    bug->setName("bugSpot" + std::to_string(bugs_.size() + 1));
    sceneJson_->addChild(bug, kZOrderBugs);
    if (!dog_->bindNodeToBone(bug, bone)) {
      engine::logError("%s: %s \"%s\"", "P004_Operation", "the dog has no bone", bone.c_str());
      bug->removeFromParentAndCleanup(true);
      continue;
    }
    bugs_.emplace_back(bug);
  }
  int n = 0;
  for (int k : dirtBones) {
    const std::string bone = kDirtBonePrefix + std::to_string(k + 1);
    ZRSprite* dirt = ZRSprite::create(kDirtFile);
    ZRSprite* wet = ZRSprite::create(kWetFile);
    if (dirt == nullptr || wet == nullptr) {
      engine::logError("%s: %s %s %s", "P004_Operation", "no patch pictures", kDirtFile, kWetFile);
      break;
    }
    dirt->setTag(n);
    wet->setTag(n);
    dirt->setName("dirt" + std::to_string(n + 1));
    wet->setName("wet" + std::to_string(n + 1));
    wet->setOpacity(0);
    sceneJson_->addChild(wet, kZOrderPatches);
    sceneJson_->addChild(dirt, kZOrderPatches);
    if (!dog_->bindNodeToBone(dirt, bone) || !dog_->bindNodeToBone(wet, bone)) {
      engine::logError("%s: %s \"%s\"", "P004_Operation", "the dog has no bone", bone.c_str());
      dirt->removeFromParentAndCleanup(true);
      wet->removeFromParentAndCleanup(true);
      continue;
    }
    dirt_.emplace_back(dirt);
    wet_.emplace_back(wet);
    ++n;
  }
}

void P004_Operation::initSprayArea() {
  // Where the spray reaches her: a box over the dog.
  sprayArea_ = ZRLayer::create();
  if (sprayArea_ == nullptr) return;
  sprayArea_->setName("sprayArea");
  sprayArea_->setContentSize(kSprayAreaSize);
  sprayArea_->setIgnoreAnchorPointForPosition(false);
  sprayArea_->setAnchorPoint({0.5f, 0.0f});
  sprayArea_->setPosition(inLayout(getWorldPosition(dog_.get())) + kSprayAreaFromDog);
  sceneJson_->addChild(sprayArea_.get(), kZOrderSprayArea);
}

void P004_Operation::initMedicalRecord() {
  for (const ToolEntry& entry : kTools)
    if (entry.record != nullptr) saveMedicalRecord(entry.record, 1, MedicalRecord::kNotHealed);
  // What is missing leaves its treatment out: the level still finishes with the others.
  for (const ToolEntry& entry : kTools)
    if (entry.record != nullptr && tools_[static_cast<size_t>(entry.tag)] == nullptr)
      dropRecord(entry.record);
  if (syringe_ == nullptr || bloodAnchor_ == nullptr || plant_ == nullptr || eye_ == nullptr)
    dropRecord(kRecordBloodLetting);
  if (transfusionSet_ == nullptr || transfusionAnchor_ == nullptr) dropRecord(kRecordTransfusion);
  if (dirt_.empty() || tools_[kTagTowel] == nullptr) dropRecord(kRecordSponge);
  if (sprayer_ == nullptr || bugs_.empty() || sprayArea_ == nullptr)
    dropRecord(kRecordDisinfectant);
  if (injector_ == nullptr || injectionAnchor_ == nullptr) dropRecord(kRecordIngector);
  if (panel_ == nullptr) dropRecord(kRecordScrewdriver);
}

void P004_Operation::dropRecord(const std::string& name) {
  auto it = std::find_if(medicalRecords_.begin(), medicalRecords_.end(),
                         [&name](const MedicalRecord& record) { return record.name == name; });
  if (it == medicalRecords_.end()) return;
  engine::logError("%s: %s \"%s\" %s", "P004_Operation", "the treatment", name.c_str(),
                   "cannot be done and is left out");
  medicalRecords_.erase(it);
  currentRecordIndex_ = -1;
  std::erase_if(guideRecords_, [&name](const GuideRecord& guide) { return guide.name == name; });
  for (const ToolEntry& entry : kTools) {
    if (entry.record == nullptr || name != entry.record) continue;
    if (ZRSprite* tool = tools_[static_cast<size_t>(entry.tag)].get()) {
      tool->setVisible(false);
      tool->setEnabled(false);
    }
  }
}

// ---------------------------------------------------------------- observers

void P004_Operation::addObservers() {
  if (hasObservers_) return;
  hasObservers_ = true;
  engine::NotificationCenter& centre = engine::NotificationCenter::shared();
  centre.addObserver(this, engine::weakly(this, &P004_Operation::callBackChoosePanel),
                     kNotifyChoosePanel);
  centre.addObserver(this, engine::weakly(this, &P004_Operation::callBackCloseBloodCheck),
                     kNotifyBloodCheckOver);
}

void P004_Operation::removeObservers() {
  if (!hasObservers_) return;
  hasObservers_ = false;
  engine::NotificationCenter& centre = engine::NotificationCenter::shared();
  centre.removeObserver(this, kNotifyChoosePanel);
  centre.removeObserver(this, kNotifyBloodCheckOver);
}

// ---------------------------------------------------------------- helpers

ZRSprite* P004_Operation::getTool(int tag) const {
  if (tag < 0 || tag >= kToolCount) return nullptr;
  return tools_[static_cast<size_t>(tag)].get();
}

int P004_Operation::toolTagOf(engine::Node* node) const {
  if (node == nullptr) return -1;
  const int tag = node->getTag();
  return getTool(tag) == node ? tag : -1;
}

bool P004_Operation::isToolBusy(int tag) const {
  return tag >= 0 && tag < kToolCount && busy_[static_cast<size_t>(tag)];
}

void P004_Operation::setBusy(std::array<bool, kToolCount>& flags, int tag, bool busy) {
  if (tag >= 0 && tag < kToolCount) flags[static_cast<size_t>(tag)] = busy;
}

bool P004_Operation::hasRecord(const std::string& name) const {
  return std::any_of(medicalRecords_.begin(), medicalRecords_.end(),
                     [&name](const MedicalRecord& record) { return record.name == name; });
}

bool P004_Operation::isRecordDone(const std::string& name) const {
  for (const MedicalRecord& record : medicalRecords_)
    if (record.name == name) return record.done;
  return false;
}

engine::Vec2 P004_Operation::inLayout(const engine::Vec2& world) const {
  return sceneJson_ != nullptr ? sceneJson_->convertToNodeSpace(world) : world;
}

engine::Vec2 P004_Operation::inLevel(const engine::Vec2& world) const {
  return convertToNodeSpace(world);
}

void P004_Operation::guideTo(int tag, const engine::Vec2& world) {
  ZRSprite* tool = getTool(tag);
  if (tool == nullptr || tool->getUserString().empty() || isRecordDone(tool->getUserString()))
    return;
  setHealGuidePosition(inLevel(world));
}

engine::Vec2 P004_Operation::randomPatchPosition() const {
  if (dirt_.empty()) return {};
  const int index = ZRUtils::randomInt(static_cast<int>(dirt_.size()));
  return getWorldPosition(dirt_[static_cast<size_t>(index)].get());
}

// ---------------------------------------------------------------- the dog's idle life

void P004_Operation::starPlayDogAnimation() {
  if (dog_ == nullptr) return;
  // Safe to capture this: scheduled on this node, which unschedules it when it goes.
  schedule([this](float dt) { playDogAnimation(dt); }, kDogIdleInterval, kDogIdleKey);
}

void P004_Operation::stopPlayDogAnimation() {
  if (isScheduled(kDogIdleKey)) unschedule(kDogIdleKey);
}

bool P004_Operation::isDogIdleTimerOn() const {
  return isScheduled(kDogIdleKey);
}

void P004_Operation::onAnimationCompleted(int /*trackIndex*/, int /*loopCount*/) {
  // Whatever she has finished, she idles again.
  if (dog_ != nullptr) dog_->playAnimation(kAniIdle, true, 0);
}

void P004_Operation::onDogTapped() {
  if (dog_ == nullptr) return;
  if (dog_->isSkeletonAniCompleted(kTrackIdleSpecial) && dog_->isSkeletonAniCompleted(kTrackTapped))
    dog_->playAnimation(kAniTapped, false, kTrackTapped);
}

void P004_Operation::playDogAnimation(float dt) {
  if (dog_ == nullptr || !dog_->isSkeletonAniCompleted(kTrackTapped)) return;
  dog_->stopAnimation(0);
  dog_->playAnimation(kAniIdleSpecial, false, kTrackIdleSpecial);
}

// ---------------------------------------------------------------- stage

void P004_Operation::onEnter() {
  PBase::onEnter();
  starPlayDogAnimation();
}

void P004_Operation::onExit() {
  PBase::onExit();
  removeObservers();
  // The spray, the sparks' hum and the injection's sound loop: none outlives the level.
  Common::sound.stop(kSoundSpray);
  Common::sound.stop(kSoundInjected);
}
