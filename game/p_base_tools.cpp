// The level base's tool protocol: tools and their saved state, medical records, step
// accounting, the end of a level, and the touches on the level layer itself.
#include "game/p_base.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "app/common.h"
#include "app/game_data_manager.h"
#include "app/p_loader.h"
#include "components/gv_popup_menu.h"
#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/events/touch.h"
#include "framework/layout/zr_layer_json.h"
#include "game/p123_result.h"

namespace {

// Names the delayed end of the level that oneStepFinished schedules.
constexpr const char* kGameFinishKey = "PBase::gameFinish";
constexpr const char* kToolRestoredKeyPrefix = "PBase::toolRestored:";

}  // namespace

// ---------------------------------------------------------------- tools

void PBase::registToolSpriteTouchEvent(std::initializer_list<engine::Node*> tools) {
  for (engine::Node* tool : tools) {
    // A null ends the list: tools named after it get no listener.
    if (tool == nullptr) break;
    addListener(tool);
  }
}

void PBase::addListener(engine::Node* tool) {
  // Connects the tool to the level's three touch handlers, through which its begin, move and end
  // arrive.
  makeTool(tool, this, &PBase::onTouchToolBegin, &PBase::onTouchToolMoveing,
           &PBase::onTouchToolEnd);
}

// Returns null for a node without the framework's touch part, so the caller must check before
// wiring handlers to it.
ZRBase* PBase::prepareTool(engine::Node* tool) {
  ZRBase* base = ZRBase::convertToZRBase(tool);
  if (base == nullptr) {
    engine::logWarning("%s: %s", "addListener", "a tool without touch behaviour is ignored");
    return nullptr;
  }
  base->noClickMoveEffect();
  base->setRelativeMove(true);
  // The touch is not swallowed, so listeners behind the tool can receive it as well.
  base->setTouchSwallowsTouches(false);
  return base;
}

// Call this while the tool rests in its proper place. The saved position, scale, order and
// rotation are what later restores go back to.
void PBase::saveToolStatus(engine::Node* node) {
  ZRBase* base = ZRBase::convertToZRBase(node);
  if (base == nullptr) return;
  base->saveCurrentPosition();
  base->saveCurrentScale();
  base->saveCurrentZOrder();
  base->saveCurrentRotation();
}

// The tool's address makes the key, so tools that exist at the same time have separate keys and
// one timer does not replace another's.
std::string PBase::toolRestoredKey(const engine::Node* tool) {
  return kToolRestoredKeyPrefix + std::to_string(reinterpret_cast<uintptr_t>(tool));
}

void PBase::restoreToolStatus(engine::Node* node, float duration, bool stopActions) {
  // Leaves before touches are switched off. No return would follow for such a node, and so nothing
  // would switch them on again.
  if (ZRBase::convertToZRBase(node) == nullptr) return;
  // The level takes no touches while the tool travels back; onNotifyOverToolRestored ends that.
  // The popup menu is enabled again right after, so the player can still leave.
  setEnabled(false, true);
  if (GVPopupMenu* menu = popupMenu_.get()) menu->setEnabled(true, true);
  // Timed on the level rather than on the tool, so that a level stopping the tool's actions
  // cannot lose the notification (and leave the level's touches off).
  returnTool(this, node, duration, stopActions, &PBase::onNotifyOverToolRestored);
}

void PBase::onNotifyOverToolRestored(engine::Node* node) {
  setEnabled(true, true);
  // Not a key of the sound table: silent, kept as the game has it.
  Common::sound.play("general:sfx_04");
  if (ZRBase* base = ZRBase::convertToZRBase(node)) {
    base->restoreSavedZOrder();
    base->setMoveAble(false);
    // The saved local z-order stays; only a raised global z-order is dropped.
    node->setGlobalZOrder(0.0f);
  }
  // The step is checked before the guide restarts, because the guide picks its next tool among
  // records that are not yet done.
  checkOneStepIsOK(node);
  resetToolSpriteGuide(0.0f);
}

// ---------------------------------------------------------------- records and steps

void PBase::saveMedicalRecord(const std::string& name, int count, heal_state state) {
  // Names are not checked for duplicates. A repeated name adds a second record, while the lookups
  // return the first.
  MedicalRecord record;
  record.name = name;
  record.remaining = count;
  record.state = state;
  record.done = false;
  medicalRecords_.push_back(record);
}

// Also makes the found record the current one; a miss leaves the current one as it was. The
// pointer goes into the vector, so adding or removing records makes it invalid.
MedicalRecord* PBase::findMedicalRecord(const std::string& name) {
  for (size_t i = 0; i < medicalRecords_.size(); ++i) {
    if (medicalRecords_[i].name == name) {
      currentRecordIndex_ = static_cast<int>(i);
      return &medicalRecords_[i];
    }
  }
  return nullptr;
}

MedicalRecord* PBase::getCurrentMedicalRecord() {
  // The index can be -1 after a removal, hence the range test.
  if (currentRecordIndex_ < 0 || currentRecordIndex_ >= static_cast<int>(medicalRecords_.size()))
    return nullptr;
  return &medicalRecords_[static_cast<size_t>(currentRecordIndex_)];
}

// Unlike findMedicalRecord, this leaves the current record alone, so queries do not disturb it.
const MedicalRecord* PBase::getMedicalRecord(const std::string& name) const {
  for (const MedicalRecord& record : medicalRecords_)
    if (record.name == name) return &record;
  return nullptr;
}

// An unknown name counts as not done here, whereas the guide treats a missing record as done.
bool PBase::isMedicalRecordDone(const std::string& name) const {
  const MedicalRecord* record = getMedicalRecord(name);
  return record != nullptr && record->done;
}

// -1 stands for no such record.
int PBase::getMedicalRecordState(const std::string& name) const {
  const MedicalRecord* record = getMedicalRecord(name);
  return record != nullptr ? record->state : -1;
}

// Changes the state only. The remaining count and the done flag stay, so this neither completes a
// step nor reopens one.
void PBase::setMedicalRecordState(const std::string& name, heal_state state) {
  for (MedicalRecord& record : medicalRecords_)
    if (record.name == name) record.state = state;
}

bool PBase::removeMedicalRecord(const std::string& name) {
  const size_t before = medicalRecords_.size();
  std::erase_if(medicalRecords_,
                [&name](const MedicalRecord& record) { return record.name == name; });
  if (medicalRecords_.size() == before) return false;
  // Removal moves the later records forward, so the old index could point at a different one.
  currentRecordIndex_ = -1;
  // The guide entry goes too; otherwise a record added later under the same name would bring the
  // old tool's prompt back.
  std::erase_if(guideRecords_, [&name](const GuideRecord& guide) { return guide.name == name; });
  return true;
}

// Counts one use of the tool against its record. Completion is decided separately in
// checkOneStepIsOK, and the effect plays even when the tool has no record.
void PBase::completeOneStep(engine::Node* tool, engine::Node* target, bool withEffect) {
  if (withEffect) {
    playFinish01Particle(target);
    Common::sound.play("General:finish01");
  }
  ZRBase* base = ZRBase::convertToZRBase(tool);
  if (base == nullptr) return;
  // The tool's user string is the name of its record.
  MedicalRecord* record = findMedicalRecord(base->getUserString());
  if (record == nullptr) {
    engine::logWarning("%s: %s \"%s\"", "completeOneStep", "no medical record",
                       base->getUserString().c_str());
    return;
  }
  // May fall below zero when a tool is used more often than required; checkOneStepIsOK only asks
  // whether anything is left.
  record->remaining -= 1;
}

// For steps without a target node: a fully transparent sprite is put at the point, in the layout's
// space or the level's, so that the effect has something to play on.
void PBase::completeOneStep(engine::Node* tool, const engine::Vec2& point, bool withEffect) {
  engine::Node* parent = layoutOrSelf();
  ZRSprite* target = ZRSprite::create(kInvisibleTargetFile);
  if (target == nullptr) target = ZRSprite::create();
  if (target != nullptr) {
    target->setOpacity(0);
    target->setPosition(point);
    parent->addChild(target);
  }
  completeOneStep(tool, target, withEffect);
}

void PBase::checkOneStepIsOK(engine::Node* tool) {
  ZRBase* base = ZRBase::convertToZRBase(tool);
  if (base == nullptr || base->getUserString().empty()) return;
  // A copy, because the name is needed again after the effects below have run.
  const std::string name = base->getUserString();
  MedicalRecord* record = findMedicalRecord(name);
  if (record == nullptr) return;
  if (record->done) return;  // counted once; its state stays healed
  // A record saved with a count of 3 has 2 left after one completed use, so it is marked not
  // healed and waits for more.
  if (record->remaining > 0) {
    record->state = MedicalRecord::kNotHealed;
    return;
  }
  Common::sound.play("Game:star");
  if (sceneJson_ != nullptr) {
    if (ZRSprite* tick = sceneJson_->getSubSprite(kTickPrefix + name)) {
      tick->setVisible(true);
      // Starts at nothing, then grows to full size during one full turn of half a second.
      tick->setScale(0.0f);
      tick->runAction(engine::Spawn::create(engine::RotateBy::create(0.5f, 360.0f),
                                            engine::ScaleTo::create(0.5f, 1.0f)));
      // The tick may sit deeper in the layout, so its place goes through world space into the
      // layout's own, where addParticleEffect puts the particle.
      engine::Vec2 world = getWorldPosition(tick);
      addParticleEffect(kTickParticleFile, sceneJson_->convertToNodeSpace(world));
    }
  }
  // The particle and the tick may have run game code: look the record up again.
  record = findMedicalRecord(name);
  if (record == nullptr) return;
  record->state = MedicalRecord::kHealed;
  // Set before the step is counted, so a later check of the same tool returns early and cannot
  // count it twice.
  record->done = true;
  oneStepFinished();
}

void PBase::oneStepFinished() {
  // Unless set earlier, the goal is fixed when the first step finishes. With three records it
  // becomes 3 and the third finished step ends the level; records added afterwards do not raise
  // it.
  if (healCount_ <= 0) healCount_ = static_cast<int>(medicalRecords_.size());
  ++finishedSteps_;
  Common::sound.play("General:finish01");
  if (finishedSteps_ != healCount_ || isFinishScheduled_) return;
  // Keeps the ending from being scheduled twice.
  isFinishScheduled_ = true;
  Common::sound.play("General:finish02");
  // The point is converted when the layout will hold the particle. Without a layout the level
  // itself is the parent and the point is used as it is.
  addParticleEffect(kDoneParticleFile, sceneJson_ != nullptr
                                           ? sceneJson_->convertToNodeSpace(bottomCenter_)
                                           : bottomCenter_);
  // Safe to capture this: scheduled on this node, which unschedules it when it goes.
  scheduleOnce([this](float dt) { gameFinish(dt); }, kGameFinishDelay, kGameFinishKey);
}

int PBase::heartsForGameNumber(int number) {
  return PLoader::getSceneRow(number).hearts;
}

void PBase::gameFinish(float dt) {
  // The result is stored and shown once per level, even if the method is called again.
  if (hasFinished_) return;
  hasFinished_ = true;
  engine::RefPtr<PBase> keep(this);
  const int number = getGameNumber();
  const int hearts = sceneRow_.hearts;
  GameDataManager* data = GameDataManager::getInstance();
  // Levels with hearts record them and show the result panel; those without only raise the dog's
  // level.
  if (hearts > 0) {
    data->finishLevel(number, hearts);
    data->setIsShowMedalAni(true);
    if (P123_Result* result = P123_Result::create()) result->show(this, hearts);
  } else {
    data->setDogLevelUp(number);
  }
  Common::sound.play("Game:gamewin_nurse");
}

// ---------------------------------------------------------------- touches on the layer

bool PBase::onTouchBegan(engine::Touch* touch, engine::Event* event) {
  // A refused touch brings no later move or end calls, so nothing has to be undone for it.
  if (touch == nullptr || !isEnabled()) return false;
  engine::RefPtr<PBase> keep(this);
  // The zero vector means that no arrow is wanted, so the exact origin cannot serve as an arrow
  // position.
  if (healGuidePosition_ != engine::Vec2()) {
    isHealGuideShowing_ = true;
    // Remembered so that lifting another finger does not stop the arrow.
    healGuideTouchId_ = touch->getId();
    beginHealGuideLisiteningWithPosition(healGuidePosition_);
  }
  if (GVPopupMenu* menu = popupMenu_.get(); menu != nullptr && menu->isOpened())
    menu->closeMenu(false, false);
  // The layer's own click and drag handling, for scenes that switch it on.
  ZRLayer::onTouchBegan(touch, event);
  // Claims the touch whatever the base class answered, because the end or cancel call is needed to
  // stop the arrow.
  return true;
}

// Returns true only for the touch that owns the arrow, and then also cancels an arrow that is
// still waiting for its delay.
bool PBase::endHealGuideTouch(const engine::Touch* touch) {
  if (!isHealGuideShowing_ || touch == nullptr || touch->getId() != healGuideTouchId_) return false;
  isHealGuideShowing_ = false;
  healGuideTouchId_ = -1;
  stopHealSpriteGuide();
  return true;
}

void PBase::onTouchEnded(engine::Touch* touch, engine::Event* event) {
  engine::RefPtr<PBase> keep(this);
  endHealGuideTouch(touch);
  // Cleared whichever touch ends, so a new arrow needs its position set again. A cancelled touch
  // clears it only when it owned the arrow.
  healGuidePosition_ = engine::Vec2();
  ZRLayer::onTouchEnded(touch, event);
}

void PBase::onTouchCancelled(engine::Touch* touch, engine::Event* event) {
  engine::RefPtr<PBase> keep(this);
  // A cancelled touch is gone as surely as an ended one: its arrow must not blink on.
  if (endHealGuideTouch(touch)) healGuidePosition_ = engine::Vec2();
  ZRLayer::onTouchCancelled(touch, event);
}
