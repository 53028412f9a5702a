// The examination level: its scene and background loading, the building of the scene in
// order (the layout with the toolbar and the tools, the dog with her bindings, the four props,
// the records), and the work done when it enters and leaves the stage.
#include "game/levels/examine/p002_examine.h"

#include <utility>

#include "app/common.h"
#include "app/game_data_manager.h"
#include "app/game_number.h"
#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/base/weakly.h"
#include "engine/scene/scene.h"
#include "framework/layout/zr_layer_json.h"
#include "framework/layout/zr_layer_json_preload.h"
#include "framework/skeleton/zr_skeleton_data_cache.h"
#include "game/levels/examine/p002_examine_thermo.h"

namespace {

constexpr const char* kDogIdleKey = "P002_Examine::playDogAnimation";

struct ToolEntry {
  int tag;
  const char* node;
  const char* record;
  int count;
  /// Whether the idle prompt may shake it from the start (the probe waits for the gel).
  bool shakes;
};

// The six tools in the order of their records.
constexpr ToolEntry kTools[] = {
    {P002_Examine::kTagVitamin, P002_Examine::kNodeVitamin, P002_Examine::kRecordVitamin,
     P002_Examine::kVitaminDoses, true},
    {P002_Examine::kTagThermometer, P002_Examine::kNodeThermometer, P002_Examine::kRecordThermo, 1,
     true},
    {P002_Examine::kTagCouplant, P002_Examine::kNodeCouplant, P002_Examine::kRecordCouplant, 1,
     true},
    {P002_Examine::kTagUltrasonic, P002_Examine::kNodeUltrasonic, P002_Examine::kRecordUltrasonic,
     1, false},
    {P002_Examine::kTagElectrocardiogram, P002_Examine::kNodeElectrocardiogram,
     P002_Examine::kRecordECG, 1, true},
    {P002_Examine::kTagSphygmomanometer, P002_Examine::kNodeSphygmomanometer,
     P002_Examine::kRecordSYN, 1, true},
};

const ToolEntry* toolEntryOfRecord(const std::string& record) {
  for (const ToolEntry& entry : kTools)
    if (record == entry.record) return &entry;
  return nullptr;
}

}  // namespace

P002_Examine::P002_Examine() = default;
P002_Examine::~P002_Examine() = default;

engine::Scene* P002_Examine::createScene(void* data) {
  return createSceneWithLayer<P002_Examine>(data);
}

std::string P002_Examine::propSkeletonPath(const std::string& prop) {
  return GameDataManager::getP002PropsSkeletonPath(prop, "");
}

bool P002_Examine::asyncLoadSceneResource() {
  // The preloader installs the cache's background loader and posts the notifications the
  // loading scene counts, one pair per request: the layout, the current dog and the props are
  // read ahead so that building the level parses nothing.
  ZRLayerJsonPreload::getInstance()->asyncPreload(P002JsonPath, nullptr, nullptr);
  ZRSkeletonDataCache* cache = ZRSkeletonDataCache::getInstance();
  const std::string dog = GameDataManager::getInstance()->getDogSkeletonFilePath();
  cache->addSkeletonDataAsync(dog + ".json", dog + ".atlas", nullptr, nullptr);
  for (const char* prop :
       {kPropElectrocardiogram, kPropSphygmomanometer, kPropCouplantOpen, kPropBwindow}) {
    cache->addSkeletonDataAsync(GameDataManager::getP002PropsSkeletonPath(prop, ".json"),
                                GameDataManager::getP002PropsSkeletonPath(prop, ".atlas"), nullptr,
                                nullptr);
  }
  return true;
}

bool P002_Examine::init() {
  if (!PBase::init()) return false;
  // Without its layout or its dog the level cannot be played: it goes back to the hub.
  if (!CareLevelParts::buildLayout(this, P002JsonPath, "P002_Examine")) return true;
  initSkeletonAnimation();
  if (isUnplayable()) return true;
  initMedicalRecord();
  return true;
}

// ---------------------------------------------------------------- the layout and the tools

ZRSprite* P002_Examine::layoutSprite(const std::string& name) const {
  return CareLevelParts::layoutSprite(*this, name, P002JsonPath, "P002_Examine");
}

void P002_Examine::initSceneJson(const std::string& file) {
  PBase::initSceneJson(file);
  if (sceneJson_ == nullptr) return;

  // 1. The toolbar at the right edge, a little below the middle.
  toolbar_ = sceneJson_->getSubLayer(kNodeToolbar);
  if (toolbar_ == nullptr)
    engine::logError("%s: %s \"%s\" %s %s", "P002_Examine", "no layer", kNodeToolbar, "in",
                     P002JsonPath);
  CareLevelParts::placeToolbar(*this, toolbar_.get());

  // 2. The tools with their tags and records, the in-hand sprites and the targets.
  for (const ToolEntry& entry : kTools) {
    ZRSprite* tool = layoutSprite(entry.node);
    tools_[static_cast<size_t>(entry.tag)] = tool;
    if (tool == nullptr) continue;
    tool->setTag(entry.tag);
    tool->setUserString(entry.record);
    tool->setClickAble(true);
  }
  ultrasonicTool_ = layoutSprite(kNodeUltrasonicTool);
  electroTool_ = layoutSprite(kNodeElectroTool);
  sphygTool_ = layoutSprite(kNodeSphygTool);
  for (ZRSprite* inHand : {ultrasonicTool_.get(), electroTool_.get(), sphygTool_.get()})
    if (inHand != nullptr) inHand->setVisible(false);
  vitaminBg_ = layoutSprite(kNodeVitaminBg);
  if (vitaminBg_ != nullptr) vitaminBg_->setVisible(false);
  coating_ = layoutSprite(kNodeCoating);
  mouth_ = layoutSprite(kNodeMouth);
  body_ = layoutSprite(kNodeBody);

  // 3. Tools and guide prompts.
  for (const ToolEntry& entry : kTools) {
    ZRSprite* tool = tools_[static_cast<size_t>(entry.tag)].get();
    if (tool == nullptr) continue;
    addListener(tool);
    registGuideToolSprite(entry.record, tool, entry.shakes);
  }

  // 4. The targets are never seen; the pads' anchor joins them in the layout root.
  for (ZRSprite* target : {coating_.get(), mouth_.get(), body_.get()})
    if (target != nullptr) target->setOpacity(0);
  electroAnchor_ = ZRSprite::create(kAnchorFile);
  if (electroAnchor_ == nullptr) {
    engine::logWarning("%s: %s %s", "P002_Examine", "no anchor picture", kAnchorFile);
    electroAnchor_ = ZRSprite::create();
  }
  if (electroAnchor_ != nullptr) {
    // Named, so that a player script can put the pads on it.
    electroAnchor_->setName(kAnchorName);
    electroAnchor_->setOpacity(0);
    sceneJson_->addChild(electroAnchor_.get());
  }
}

// ---------------------------------------------------------------- the dog and the props

void P002_Examine::initSkeletonAnimation() {
  ZRSkeletonAnimation* dog = CareLevelParts::createDog(
      this, P002JsonPath, "P002_Examine", engine::weakly(this, &P002_Examine::onDogTapped));
  if (dog == nullptr) return;
  dog_ = dog;
  dog->setSlotOpacity(kSlotSphygmomanometer, 0);
  if (mouth_ != nullptr) dog->bindNodeToBone(mouth_.get(), kBoneMouth);
  if (coating_ != nullptr) dog->bindNodeToBone(coating_.get(), kBoneCouplant);
  if (electroAnchor_ != nullptr) dog->bindNodeToBone(electroAnchor_.get(), kBoneElectro);

  // The screens pop up where "img_body" is; the bottle waits hidden.
  const engine::Vec2 screenPlace = body_ != nullptr ? body_->getPosition() : engine::Vec2();
  ecgScreen_ = initProp(kPropElectrocardiogram);
  bpScreen_ = initProp(kPropSphygmomanometer);
  gelBottle_ = initProp(kPropCouplantOpen);
  window_ = initProp(kPropBwindow);
  for (ZRSkeletonAnimation* screen : {ecgScreen_.get(), bpScreen_.get(), window_.get()}) {
    if (screen == nullptr) continue;
    screen->setScale(0.0f);
    screen->setPosition(screenPlace);
  }
  for (ZRSkeletonAnimation* screen : {ecgScreen_.get(), bpScreen_.get()}) {
    if (screen == nullptr) continue;
    screen->setCompleteListener(engine::weakly(this, &P002_Examine::onReadingLoop, screen));
  }
  if (gelBottle_ != nullptr) {
    gelBottle_->setVisible(false);
    gelBottle_->setCompleteListener(engine::weakly(
        this, [](P002_Examine* level, engine::skeleton::TrackEntry* entry, int loopCount) {
          if (entry != nullptr)
            level->onCouplantAnimationCompleted(entry->getTrackIndex(), loopCount);
        }));
  }
}

ZRSkeletonAnimation* P002_Examine::initProp(const char* name) {
  const std::string path = propSkeletonPath(name);
  ZRSkeletonAnimation* prop =
      ZRSkeletonAnimation::createWithFile(path + ".json", path + ".atlas", 1.0f);
  if (prop == nullptr) {
    engine::logError("%s: %s %s", "P002_Examine", "no prop skeleton", (path + ".json").c_str());
    return nullptr;
  }
  sceneJson_->addChild(prop, kZOrderProp);
  return prop;
}

void P002_Examine::initMedicalRecord() {
  for (const ToolEntry& entry : kTools)
    saveMedicalRecord(entry.record, entry.count, MedicalRecord::kNotHealed);
  // What is missing leaves its task out; the probe goes without the gel when there is none.
  for (const ToolEntry& entry : kTools)
    if (tools_[static_cast<size_t>(entry.tag)] == nullptr) dropRecord(entry.record);
  if (gelBottle_ == nullptr || coating_ == nullptr) dropRecord(kRecordCouplant);
  if (window_ == nullptr || ultrasonicTool_ == nullptr || coating_ == nullptr)
    dropRecord(kRecordUltrasonic);
  if (ecgScreen_ == nullptr || electroTool_ == nullptr) dropRecord(kRecordECG);
  if (bpScreen_ == nullptr || sphygTool_ == nullptr) dropRecord(kRecordSYN);
  if (mouth_ == nullptr) {
    dropRecord(kRecordVitamin);
    dropRecord(kRecordThermo);
  }
}

void P002_Examine::dropRecord(const std::string& name) {
  if (!removeMedicalRecord(name)) return;
  engine::logError("%s: %s \"%s\" %s", "P002_Examine", "the examination", name.c_str(),
                   "cannot be done and is left out");
  if (const ToolEntry* entry = toolEntryOfRecord(name)) {
    if (ZRSprite* tool = tools_[static_cast<size_t>(entry->tag)].get()) {
      tool->setVisible(false);
      tool->setEnabled(false);
    }
  }
}

// ---------------------------------------------------------------- helpers

ZRSprite* P002_Examine::getTool(int tag) const {
  if (tag < 0 || tag >= kToolCount) return nullptr;
  return tools_[static_cast<size_t>(tag)].get();
}

ZRSprite* P002_Examine::getInHandSprite(int tag) const {
  switch (tag) {
    case kTagUltrasonic:
      return ultrasonicTool_.get();
    case kTagElectrocardiogram:
      return electroTool_.get();
    case kTagSphygmomanometer:
      return sphygTool_.get();
    default:
      return nullptr;
  }
}

int P002_Examine::toolTagOf(engine::Node* node) const {
  if (node == nullptr) return -1;
  const int tag = node->getTag();
  return getTool(tag) == node ? tag : -1;
}

P002_Examine_thermo* P002_Examine::getThermoDialog() const {
  return thermoDialog_.get();
}

bool P002_Examine::isToolBusy(int tag) const {
  return tag >= 0 && tag < kToolCount && busy_[static_cast<size_t>(tag)];
}

bool P002_Examine::hasHadVitamins() const {
  return getMedicalRecord(kRecordVitamin) == nullptr || isMedicalRecordDone(kRecordVitamin);
}

int P002_Examine::remainingOf(const std::string& name) const {
  const MedicalRecord* record = getMedicalRecord(name);
  return record != nullptr ? record->remaining : 0;
}

engine::Vec2 P002_Examine::inLayout(const engine::Vec2& world) const {
  return sceneJson_ != nullptr ? sceneJson_->convertToNodeSpace(world) : world;
}

engine::Vec2 P002_Examine::inLevel(const engine::Vec2& world) const {
  return convertToNodeSpace(world);
}

// ---------------------------------------------------------------- the dog's idle life

void P002_Examine::starPlayDogAnimation() {
  if (dog_ == nullptr) return;
  // Safe to capture this: scheduled on this node, which unschedules it when it goes.
  schedule([this](float dt) { playDogAnimation(dt); }, kDogIdleInterval, kDogIdleKey);
}

void P002_Examine::stopPlayDogAnimation() {
  if (isScheduled(kDogIdleKey)) unschedule(kDogIdleKey);
}

bool P002_Examine::isDogIdleTimerOn() const {
  return isScheduled(kDogIdleKey);
}

void P002_Examine::playDogAnimation(float dt) {
  if (dog_ == nullptr || !dog_->isSkeletonAniCompleted(kTrackIdleWait)) return;
  dog_->stopAnimation(0);
  dog_->playAnimation(kAniIdleSpecial, false, kTrackIdleSpecial);
}

void P002_Examine::onDogTapped() {
  if (dog_ == nullptr) return;
  if (!dog_->isSkeletonAniCompleted(kTrackTapped) ||
      !dog_->isSkeletonAniCompleted(kTrackIdleSpecial))
    return;
  dog_->stopAnimation(0);
  dog_->playAnimation(kAniTapped, false, kTrackTapped);
}

void P002_Examine::onAnimationCompleted(int trackIndex, int loopCount) {
  switch (trackIndex) {
    case kTrackSwallow: {
      // The pill is down: one dose counts, and the bottle is back at once.
      ZRSprite* vitamin = getTool(kTagVitamin);
      if (vitamin == nullptr || !busy_[kTagVitamin]) return;
      completeOneStep(vitamin, mouth_.get(), true);
      restoreToolStatus(vitamin, 0.0f, true);
      return;
    }
    case kTrackThermometer:
    case kTrackTapped:
    case kTrackIdleSpecial:
      if (dog_ != nullptr) dog_->playAnimation(kAniIdle, true, 0);
      return;
    default:
      return;
  }
}

// ---------------------------------------------------------------- stage

void P002_Examine::onEnter() {
  PBase::onEnter();
  starPlayDogAnimation();
}

void P002_Examine::onExit() {
  // The scan's noise loops: it must not outlive the level.
  Common::sound.stop(kSoundNoise);
  PBase::onExit();
}
