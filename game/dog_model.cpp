// The dog model: building, the stored outfit, items on and off, animations.
#include "game/dog_model.h"

#include <algorithm>
#include <cstdio>

#include "app/common.h"
#include "app/game_data_manager.h"
#include "app/game_strings.h"
#include "engine/base/log.h"
#include "engine/platform/key_value_store.h"
#include "engine/skeleton/animation.h"
#include "framework/skeleton/zr_skeleton_animation.h"
#include "framework/skeleton/zr_skeleton_data_cache.h"
#include "framework/utils/zr_utils.h"
#include "framework/utils/zr_utils_particles.h"
#include "framework/zr_sprite.h"

namespace {

/// What differs between the grown dog (type 0) and the puppy (type 1).
struct ModelKind {
  // The dog's name follows twice, as subfolder and as file name: folder + name + "/" + name +
  // ".json".
  const char* folder;
  engine::Size size;
  // Indexed by P008NodeType. The same string names the skeleton slot, goes into the item picture's
  // path, and is the click area's name and so the bone it is bound to; changing one affects all of
  // these.
  std::array<const char*, DogModel::kSlotCount> slots;
  /// The skin put on after creation; null keeps the default skin.
  const char* skin;
  /// Whether the special animation's bark is heard.
  bool barksOnSpecial;
};

// The order is fixed by getDogType(): row 0 is the grown dog, row 1 the puppy.
const ModelKind kKinds[2] = {
    {"game/skeleton/Dog/", {300.0f, 400.0f}, {"clothes1", "clothes2", "clothes3"}, "01", false},
    {"game/skeleton/Puppy/", {200.0f, 200.0f}, {"clothes4", "clothes5", "clothes6"}, nullptr, true},
};

// Every type other than 1 falls back to the grown dog, so the index cannot leave the table.
const ModelKind& kindOf(int type) {
  return kKinds[type == 1 ? 1 : 0];
}

// Guards each array indexed by slot. It also turns away -1, which getTypeByName() returns for an
// unknown name and dragSlot_ holds between drags.
bool isSlot(P008NodeType slot) {
  return slot >= 0 && slot < DogModel::kSlotCount;
}

}  // namespace

DogModel::~DogModel() = default;

// ---------------------------------------------------------------- kind

std::string DogModel::getSlotName(P008NodeType slot) const {
  return slotNameOf(slot, getDogType() == 1);
}

std::string DogModel::slotNameOf(P008NodeType slot, bool puppy) {
  if (!isSlot(slot)) return {};
  return kindOf(puppy ? 1 : 0).slots[static_cast<size_t>(slot)];
}

std::string DogModel::getItemImagePath(const std::string& slotName, int id) {
  char path[256];
  // The slot name is passed twice because the format uses it twice. A path longer than 255
  // characters would be cut, not overrun the buffer.
  std::snprintf(path, sizeof path, kItemImageFormat, slotName.c_str(), slotName.c_str(), id);
  return path;
}

// Uses the name kept by initDog(), not the currently chosen dog, so a model goes on reading and
// saving the outfit of the dog it was built for.
std::string DogModel::getOutfitKey() const {
  return GameDataManager::getDressUpKey(dogName_, getDogType() == 1);
}

std::string DogModel::getBaseFolder() const {
  return kindOf(getDogType()).folder;
}

engine::Size DogModel::getModelSize() const {
  return kindOf(getDogType()).size;
}

std::string DogModel::getDogName() {
  return GameDataManager::getInstance()->getCurrentDogName();
}

// ---------------------------------------------------------------- building

bool DogModel::initDog(bool withClickAreas) {
  if (!ZRLayer::init()) return false;
  dogName_ = getDogName();
  if (dogName_.empty()) {
    engine::logError("%s: %s", "DogModel", "no dog is chosen; the model cannot be built");
    return false;
  }
  auto found = std::find(kDogNames.begin(), kDogNames.end(), dogName_);
  // A name outside kDogNames gives index -1 but does not stop the build; only an empty name does.
  dogIndex_ = found == kDogNames.end() ? -1 : static_cast<int>(found - kDogNames.begin());
  withClickAreas_ = withClickAreas;
  specialLoop_ = true;

  const ModelKind& kind = kindOf(getDogType());
  const engine::Size size = kind.size;
  std::string base = std::string(kind.folder) + dogName_ + "/" + dogName_;
  std::string skeletonFile = base + ".json";
  std::string atlasFile = base + ".atlas";
  // The scene's background loading normally cached the data; a scene that did not gets it
  // read now rather than no dog at all.
  ZRSkeletonDataCache* cache = ZRSkeletonDataCache::getInstance();
  ZRSkeletonData* data = cache->getSkeletonData(skeletonFile);
  if (data == nullptr) data = cache->addSkeletonData(skeletonFile, atlasFile);
  ZRSkeletonAnimation* skeleton =
      data != nullptr ? ZRSkeletonAnimation::createWithData(data) : nullptr;
  if (skeleton == nullptr) {
    engine::logError("%s: %s %s", "DogModel", "no skeleton for the dog", skeletonFile.c_str());
    return false;
  }
  skeleton->setSkeletonDataFile(skeletonFile);
  skeleton->setAtlasFile(atlasFile);
  skeleton_ = skeleton;
  skeleton->setPosition({size.width / 2.0f, 0.0f});
  addChild(skeleton);
  if (kind.skin != nullptr) skeleton->setSkin(kind.skin);

  if (withClickAreas) {
    for (int slot = 0; slot < kSlotCount; ++slot) {
      ZRLayer* area = ZRLayer::create();
      if (area == nullptr) return false;
      // The name has to be set before registerClickArea(), whose bindNode() takes it as the name
      // of the bone to follow.
      area->setName(getSlotName(slot));
      addChild(area);
      registerClickArea(area);
      clickAreas_[static_cast<size_t>(slot)] = area;
    }
  }
  // Needs skeleton_ in place, since setSlotById() can show nothing without it.
  loadModel();

  setIgnoreAnchorPointForPosition(false);
  setAnchorPoint({0.5f, 0.5f});
  setContentSize(size);
  return true;
}

void DogModel::registerClickArea(ZRLayer* area) {
  area->setContentSize({kClickAreaWidth, kClickAreaHeight});
  area->setAnchorPoint({0.5f, 0.5f});
  area->setIgnoreAnchorPointForPosition(false);
  area->setClickAble(true);
  area->setMoveAble(true);
  area->noClickMoveEffect();
  // The areas are the model's children: they never outlive it while they can be touched.
  area->setOnTouchAble(
      [this](engine::Node* node, ZRTouchEvent* event) { return doClickBegin(node, event); });
  area->setOnTouchEnded(
      [this](engine::Node* node, ZRTouchEvent* event) { doClickEnd(node, event); });
  area->setOnWillMoveTo(
      [this](engine::Node* node, ZRTouchEvent* event) { return doClickMove(node, event); });
  area->setOnTouchCancelled(
      [this](engine::Node* node, ZRTouchEvent* event) { doClickCancel(node, event); });
  bindNode(area);
}

void DogModel::loadModel() {
  loadData();
  for (int slot = 0; slot < kSlotCount; ++slot) {
    int id = wornIds_[static_cast<size_t>(slot)];
    // Id 0 means nothing is worn and the slot is left as the skeleton has it. Nothing is saved, as
    // the ids have just come from the store.
    if (id > 0) setSlotById(slot, id, false);
  }
}

void DogModel::loadData() {
  wornIds_ = readStoredOutfit(getOutfitKey(), "DogModel");
}

// The repair is made in the returned ids only; the stored string stays as it was until a later
// saveData() for that key.
DogOutfit::Ids DogModel::readStoredOutfit(const std::string& key, const char* owner) {
  bool repaired = false;
  DogOutfit::Ids ids =
      DogOutfit::parse(engine::KeyValueStore::shared().getStringForKey(key, ""), &repaired);
  if (repaired)
    engine::logWarning("%s: %s %s", owner, "the stored outfit is repaired:", key.c_str());
  return ids;
}

void DogModel::saveData() {
  engine::KeyValueStore& store = engine::KeyValueStore::shared();
  store.setStringForKey(getOutfitKey(), DogOutfit::join(wornIds_));
  store.flush();
}

// ---------------------------------------------------------------- items

bool DogModel::setSlotById(P008NodeType slot, int id, bool save) {
  if (!isSlot(slot) || id < 0) {
    // Logs whichever value was wrong: the id when the slot is valid, otherwise the slot.
    engine::logWarning("%s: %s %d", "DogModel", "no such slot or item:", isSlot(slot) ? id : slot);
    return false;
  }
  std::string name = getSlotName(slot);
  // Id 0 takes the same path as a real item, with the picture path built for 0; this is how a slot
  // is emptied.
  bool shown = skeleton_ != nullptr &&
               skeleton_->setSlotTexture(name, getItemImagePath(name, id), "RGBA8888");
  // The choice is stored even when the picture could not be shown, so the result tells only about
  // the display.
  if (save) {
    wornIds_[static_cast<size_t>(slot)] = id;
    saveData();
  }
  return shown;
}

void DogModel::dressUp(P008NodeType slot, int id) {
  if (!isSlot(slot) || id < 0) {
    engine::logWarning("%s: %s %d", "DogModel", "dressUp: no such slot or item:", id);
    return;
  }
  setSlotById(slot, id, true);
  if (id > 0) {
    playDressUpEffect(slot);
    playHappyAni();
  } else {
    playCancelEffect();
  }
}

void DogModel::playDressUpEffect(P008NodeType slot) {
  ZRLayer* area = getNodeByType(slot);
  engine::Node* parent = getParent();
  // A model built without click areas has no place for the particles; the two sounds below still
  // play.
  if (area != nullptr && parent != nullptr) {
    // The area's position is in its own parent's space, while the particles are added to the
    // model's parent, so it goes through world space. The z-order one above the model draws them
    // in front of it.
    engine::Vec2 at =
        parent->convertToNodeSpace(area->getParent()->convertToWorldSpace(area->getPosition()));
    ZRUtils::playParticle(kDressUpParticle, parent, getLocalZOrder() + 1, true, false, at, 1.0f,
                          0.0f);
  }
  Common::sound.play("General:change");
  Common::sound.play("P008:button2");
}

// ---------------------------------------------------------------- animations

float DogModel::playAni(const std::string& name, bool loop, const std::string& next) {
  if (skeleton_ == nullptr) return 0.0f;
  // Bones the new animation does not move would otherwise keep the pose the previous one left them
  // in.
  skeleton_->setBonesToSetupPose();
  if (loop) {
    skeleton_->playAnimation(name, true, 0);
  } else {
    skeleton_->playAnimation(name, false, 0);
    // Queued on the same track, so it starts when the first animation ends and then loops. A
    // looping animation never ends, which is why `next` is ignored in that case.
    if (!next.empty()) skeleton_->addAnimation(next, true, 0, 0.0f);
  }
  // The length of `name` alone, without `next`; 0 when the skeleton has no such animation.
  const engine::skeleton::Animation* animation = skeleton_->getAnimation(name);
  return animation != nullptr ? animation->getDuration() : 0.0f;
}

void DogModel::playIdleAni() {
  playAni(kIdleAnimation, true);
}

void DogModel::playHappyAni() {
  playAni(kHappyAnimation, false, kIdleAnimation);
  Common::sound.play("General:dog_happy");
}

float DogModel::nextSpecialWait(float extra) {
  // The draw is 0 to 499, giving 10.01 to 15.00 seconds before `extra`. A draw of 250 with an
  // extra of 2 gives 1251 / 100 + 2 = 14.51.
  return static_cast<float>(ZRUtils::randomInt(500) + 1001) / 100.0f + extra;
}

void DogModel::onEnterTransitionDidFinish() {
  ZRLayer::onEnterTransitionDidFinish();
  playIdleAni();
  // Entering again (a model moved to another parent) restarts the loop rather than doubling it.
  unschedule(kSpecialLoopKey);
  if (specialLoop_) scheduleSpecialAni(0.0f);
}

void DogModel::scheduleSpecialAni(float extra) {
  ZRUtils::randomize();
  // A timer, not an action: the wait is not motion, so a script waiting for the game to be idle
  // is not held up by it, and it pauses and goes with the model as its actions do.
  // Safe to capture this: the model's own timers end with it.
  scheduleOnce([this](float) { playSpecialAni(); }, nextSpecialWait(extra), kSpecialLoopKey);
}

void DogModel::playSpecialAni() {
  // Returning without scheduling ends the loop; entering the scene again restarts it if
  // specialLoop_ is set by then.
  if (!specialLoop_) return;
  const char* name = kSpecialAnimation1;
  const char* sound = nullptr;
  // Draws 0 to 49 choose the second animation, the only one with a sound; 50 to 99 keep the first,
  // which is silent.
  if (ZRUtils::randomInt(100) < 50) {
    name = kSpecialAnimation2;
    sound = "General:dog_nromal";
  }
  float extra = 0.0f;
  // A dog busy with another animation is never interrupted: the next wait starts at once.
  if (skeleton_ != nullptr && skeleton_->getPlayingAnimationName(0) == kIdleAnimation) {
    // The animation's length is added to the next wait, so the pause is counted from its end
    // rather than its start.
    extra = playAni(name, false, kIdleAnimation);
    if (sound != nullptr && kindOf(getDogType()).barksOnSpecial) Common::sound.play(sound);
  }
  scheduleSpecialAni(extra);
}

// ---------------------------------------------------------------- look-ups

ZRLayer* DogModel::getNodeByType(P008NodeType slot) const {
  return isSlot(slot) ? clickAreas_[static_cast<size_t>(slot)] : nullptr;
}

int DogModel::getCurrentId(P008NodeType slot) const {
  return isSlot(slot) ? wornIds_[static_cast<size_t>(slot)] : 0;
}

// A result of 0 means either an empty slot or an unknown name; `slot`, when given, tells them
// apart, being -1 for the unknown name.
int DogModel::getIdByName(const std::string& name, P008NodeType* slot) const {
  P008NodeType found = getTypeByName(name);
  if (slot != nullptr) *slot = found;
  return found < 0 ? 0 : getCurrentId(found);
}

P008NodeType DogModel::getTypeByName(const std::string& name) const {
  for (int slot = 0; slot < kSlotCount; ++slot) {
    if (getSlotName(slot) == name) return slot;
  }
  return -1;
}

void DogModel::bindNode(engine::Node* node) {
  // The node's name doubles as the bone's name, so it must be set before this call.
  if (skeleton_ != nullptr && node != nullptr) skeleton_->bindNodeToBone(node, node->getName());
}

void DogModel::removeBindNode(engine::Node* node) {
  if (skeleton_ != nullptr && node != nullptr) skeleton_->removeBindNode(node);
}

// ---------------------------------------------------------------- taking an item off

bool DogModel::doClickBegin(engine::Node* node, ZRTouchEvent* event) {
  // One drag at a time: while an item is held, a second finger on another area is refused.
  if (dragSprite_ != nullptr || node == nullptr) return false;
  P008NodeType slot = getTypeByName(node->getName());
  int id = getCurrentId(slot);
  // Covers an empty slot and also an unknown node name, because getCurrentId(-1) is 0.
  if (id <= 0) return false;
  ZRSprite* sprite = ZRSprite::create(getItemImagePath(getSlotName(slot), id));
  if (sprite == nullptr) return false;
  const engine::Size& area = node->getContentSize();
  sprite->setPosition({area.width / 2.0f, area.height / 2.0f});
  node->addChild(sprite);
  // Set only after every refusal above: a non-null dragSprite_ is what marks a drag as running for
  // the end and cancel handlers.
  dragSprite_ = sprite;
  dragSlot_ = slot;
  // The dog shows the slot empty while the item is in the finger; nothing is stored yet.
  setSlotById(slot, 0, false);
  // Unbound for the length of the drag, so the area can follow the finger instead of its bone;
  // finishDrag() binds it again.
  removeBindNode(node);
  movedOut_ = false;
  tapOnly_ = true;
  return true;
}

bool DogModel::doClickMove(engine::Node* node, ZRTouchEvent* event) {
  tapOnly_ = false;
  if (event == nullptr || node == nullptr || node->getParent() == nullptr) return true;
  // The finger in this model's parent space, where the model's bounding box is.
  engine::Vec2 world = node->getParent()->convertToWorldSpace(event->location);
  engine::Vec2 inParent = getParent() != nullptr ? getParent()->convertToNodeSpace(world) : world;
  // Once set, this stays set for the whole drag: going out of the model's box and back in still
  // takes the item off.
  if (!getBoundingBox().containsPoint(inParent)) movedOut_ = true;
  return true;
}

void DogModel::doClickEnd(engine::Node* node, ZRTouchEvent* event) {
  if (dragSprite_ == nullptr || !isSlot(dragSlot_)) return;
  // A tap without movement, or a drag that left the box, takes the item off for good. A drag that
  // stayed inside puts it back.
  if (tapOnly_ || movedOut_) {
    // Only now does wornIds_ lose the item, and the outfit is saved with 0 in this slot.
    dressUp(dragSlot_, 0);
  } else {
    // wornIds_ was not touched when the drag began, so it still has the id to show again.
    setSlotById(dragSlot_, getCurrentId(dragSlot_), false);
  }
  finishDrag(node);
}

void DogModel::doClickCancel(engine::Node* node, ZRTouchEvent* event) {
  if (dragSprite_ == nullptr || !isSlot(dragSlot_)) return;
  // A cancelled touch restores the item wherever the finger had been, even outside the box.
  setSlotById(dragSlot_, getCurrentId(dragSlot_), false);
  finishDrag(node);
}

void DogModel::finishDrag(engine::Node* area) {
  // Callers have already checked that dragSprite_ is not null.
  dragSprite_->removeFromParent();
  dragSprite_ = nullptr;
  // Looked up before dragSlot_ is reset, since -1 would find no area.
  ZRLayer* bound = getNodeByType(dragSlot_);
  dragSlot_ = -1;
  bindNode(bound != nullptr ? bound : area);
}
