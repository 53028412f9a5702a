// The operation level's treatments that run on after the tool has reached her: the blood sample
// pushed onto the slide and the microscope, the transfusion, the injection pushed in, the finger
// hint of the pushes, and what the repair, the panel choice and the blood check report when they
// close.
#include <optional>
#include <string>

#include "app/common.h"
#include "app/config_data_template.h"
#include "app/game_data_manager.h"
#include "app/sound_template.h"
#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/base/weakly.h"
#include "engine/events/notification_center.h"
#include "game/levels/operation/p004_operation.h"
#include "game/levels/operation/p004_operation_blood_check.h"
#include "game/levels/operation/p004_operation_panel_choose.h"

namespace {

constexpr const char* kPushHintKey = "P004_Operation::moveNodeBackAndFront";
/// The drag that pushes a plunger: mostly down, at least 10 points, drifting at most 50 sideways.
constexpr float kPushRatio = 30.0f;
constexpr float kPushDrift = 50.0f;
constexpr float kPushDistance = 10.0f;
constexpr float kSlideSeconds = 0.5f;
constexpr float kSlideDropSeconds = 0.1f;
constexpr float kTransfusionAwayX = -200.0f;
constexpr float kTransfusionAwaySeconds = 0.5f;
/// The finger hint's stroke: down and to the left for the syringe, down for the injector.
constexpr engine::Vec2 kSyringeStroke{-100.0f, -60.0f};
constexpr engine::Vec2 kInjectorStroke{-50.0f, -100.0f};
constexpr float kStrokeSeconds = 0.5f;
constexpr float kStrokeFadeSeconds = 0.1f;
constexpr int kStrokes = 3;

/// Plays a sound of the table once, even where the table has it loop.
void playOnce(const char* key) {
  std::optional<SoundTemplate> sound = ConfigDataTemplate<SoundTemplate>::Tem(key);
  if (!sound) return;
  Common::sound.play(key, sound->duration, sound->delay, false, &*sound, sound->volume);
}

}  // namespace

// ---------------------------------------------------------------- the blood sample

void P004_Operation::onSyringeComplete(engine::skeleton::TrackEntry* entry, int loopCount) {
  if (entry == nullptr) return;
  const int trackIndex = entry->getTrackIndex();
  if (trackIndex == kTrackLetting) {
    onBloodAniCompleted(trackIndex);
    return;
  }
  if (!isSyringeWaitingForPush_ || syringe_ == nullptr) return;
  if (trackIndex != kTrackPush && trackIndex != kTrackPushEnd) return;
  hideFingerHint();
  stopPushBloodMoveGuide();
  if (trackIndex == kTrackPush) {
    syringe_->playAnimation(kAniPushEnd, false, kTrackPushEnd);
    return;
  }
  // The blood is on the slide: the eyepiece comes over it and the microscope opens.
  isSyringeWaitingForPush_ = false;
  busy_[kTagBloodLetting] = false;
  syringe_->setTimeScale(0.0f);
  if (eye_ == nullptr || plant_ == nullptr) {
    openBloodCheck();
    return;
  }
  eye_->runAction(engine::Sequence::create(
      engine::MoveTo::create(kSlideSeconds,
                             plant_->getPosition() + engine::Vec2(0.0f, kEyeAboveSlide)),
      engine::CallFunc::create(engine::weakly(this, &P004_Operation::openBloodCheck))));
}

void P004_Operation::onBloodAniCompleted(int trackIndex) {
  if (trackIndex != kTrackLetting || syringe_ == nullptr) return;
  syringe_->followNode(nullptr);
  // The slide comes up; the syringe goes over it and waits, frozen, for the player's push.
  if (plant_ != nullptr)
    plant_->runAction(
        engine::MoveTo::create(kSlideSeconds, plantStart_ + engine::Vec2(0.0f, kSlideRise)));
  syringe_->runAction(engine::Sequence::create(
      engine::DelayTime::create(kSlideSeconds),
      engine::MoveTo::create(kSlideSeconds, kSyringeOverSlide),
      engine::CallFunc::create(engine::weakly(this, [](P004_Operation* level) {
        if (!level->isSyringeWaitingForPush_) return;
        level->pushHintTarget_ = level->syringe_->getPosition() + kPushHintFromSyringe;
        level->starPushBloodMoveGuide();
      }))));
  isPushing_ = true;
  isSyringeWaitingForPush_ = true;
  syringe_->setTimeScale(0.0f);
  syringe_->playAnimation(kAniPush, false, kTrackPush);
  waitForPush(Plunger::Syringe);
}

void P004_Operation::openBloodCheck() {
  if (P004_Operation_bloodCheck::showBloodCheck() != nullptr) return;
  // Without its microscope the sample counts as checked.
  engine::logError("%s: %s", "P004_Operation", "the blood check is skipped");
  GameDataManager::getInstance()->setIsBloodCheckOver(true);
  callBackCloseBloodCheck(nullptr);
}

void P004_Operation::callBackCloseBloodCheck(engine::Ref* object) {
  const engine::Vec2 drop(0.0f, -kSlideDrop);
  if (plant_ != nullptr) plant_->runAction(engine::MoveBy::create(kSlideDropSeconds, drop));
  if (eye_ != nullptr) eye_->runAction(engine::MoveBy::create(kSlideDropSeconds, drop));
  busy_[kTagBloodLetting] = false;
  ZRSprite* tool = getTool(kTagBloodLetting);
  if (tool == nullptr) return;
  tool->setVisible(true);
  if (syringe_ != nullptr) syringe_->setVisible(false);
  if (GameDataManager::getInstance()->getIsBloodCheckOver())
    completeOneStep(tool, bloodAnchor_.get(), false);
  restoreToolStatus(tool, kRestoreSeconds, true);
}

// ---------------------------------------------------------------- the transfusion

void P004_Operation::onTansFusionAniCompleted() {
  busy_[kTagTransfusion] = false;
  ZRSprite* tool = getTool(kTagTransfusion);
  if (transfusionSet_ != nullptr)
    transfusionSet_->runAction(engine::MoveTo::create(
        kTransfusionAwaySeconds, {kTransfusionAwayX, transfusionSet_->getPositionY()}));
  Common::sound.play(kSoundMoveIn);
  if (tool != nullptr) {
    tool->loadSpriteTexture(kTransfusionFile, false, true);
    tool->setMoveAble(false);
    restoreToolStatus(tool, kRestoreSeconds, true);
    completeOneStep(tool, transfusionAnchor_.get(), false);
  }
  if (isTransfusing_) {
    Common::sound.stop(kSoundTransfusion);
    isTransfusing_ = false;
  }
}

// ---------------------------------------------------------------- the injection

void P004_Operation::dealInjectorAni() {
  isPushing_ = false;
  injector_->setTimeScale(0.0f);
  injector_->playAnimation(kAniInjectionPush, false, kTrackInjectionPush);
  injector_->setVisible(true);
  injector_->noClickMoveEffect();
  if (dog_ != nullptr)
    pushHintTarget_ = inLayout(dog_->getBoneWorldPosition(kBoneInjection) + kPushHintFromInjection);
  isInjectorWaitingForPush_ = true;
  starPushBloodMoveGuide();
  waitForPush(Plunger::Injector);
}

// ---------------------------------------------------------------- the pushes

P004_Operation::PlungerPush P004_Operation::plungerPush(Plunger plunger) const {
  if (plunger == Plunger::Syringe)
    return {syringe_.get(), isSyringeWaitingForPush_, kTrackPush, kSoundPullOut, true};
  return {injector_.get(), isInjectorWaitingForPush_, kTrackInjectionPush, kSoundInjectorPush,
          false};
}

void P004_Operation::waitForPush(Plunger plunger) {
  ZRSkeletonAnimation* prop = plungerPush(plunger).prop;
  if (prop == nullptr) return;
  prop->noClickMoveEffect();
  prop->setOnWillMoveTo(engine::weakly(this, &P004_Operation::onPlungerDrag, plunger));
  prop->setOnTouchEnded(engine::weakly(this, &P004_Operation::onPlungerReleased, plunger));
}

bool P004_Operation::onPlungerDrag(Plunger plunger, engine::Node* node, ZRTouchEvent* event) {
  const PlungerPush push = plungerPush(plunger);
  if (!push.isWaiting || push.prop == nullptr) return false;
  hideFingerHint();
  stopPushBloodMoveGuide();
  if (push.prop->isVisible() && event != nullptr &&
      event->isDragOutDown(kPushRatio, kPushDrift, kPushDistance)) {
    push.prop->setTimeScale(1.0f);
    if (!push.isSoundOnce || !Common::sound.isPlaying(push.sound)) Common::sound.play(push.sound);
  }
  // The prop itself stays where it is.
  return false;
}

void P004_Operation::onPlungerReleased(Plunger plunger) {
  const PlungerPush push = plungerPush(plunger);
  if (!push.isWaiting || push.prop == nullptr) return;
  push.prop->setTimeScale(0.0f);
  starPushBloodMoveGuide();
  if (push.prop->isSkeletonAniCompleted(push.track)) {
    // Pushed home: the rest plays by itself.
    push.prop->setTimeScale(1.0f);
    hideFingerHint();
    stopPushBloodMoveGuide();
  }
}

void P004_Operation::onInjectorComplete(engine::skeleton::TrackEntry* entry, int loopCount) {
  if (!isInjectorWaitingForPush_ || entry == nullptr) return;
  const int trackIndex = entry->getTrackIndex();
  hideFingerHint();
  stopPushBloodMoveGuide();
  if (trackIndex == kTrackInjectionPush) {
    busy_[kTagIngector] = false;
    injector_->setTimeScale(1.0f);
    injector_->playAnimation(kAniInjectionOut, false, kTrackInjectionOut);
    return;
  }
  if (trackIndex != kTrackInjectionOut) return;
  // The needle is out: the tool goes back and the injection counts.
  isInjectorWaitingForPush_ = false;
  busy_[kTagIngector] = false;
  injector_->setVisible(false);
  if (ZRSprite* tool = getTool(kTagIngector)) {
    tool->setVisible(true);
    tool->setMoveAble(true);
    tool->setClickAble(true);
    restoreToolStatus(tool, kRestoreSeconds, true);
    completeOneStep(tool, injector_.get(), false);
  }
  if (dog_ != nullptr) dog_->playAnimation(kAniIdle, true, 0);
  playOnce(kSoundInjected);
}

// ---------------------------------------------------------------- the finger hint of a push

void P004_Operation::starPushBloodMoveGuide() {
  // Safe to capture this: scheduled on this node, which unschedules it when it goes.
  schedule([this](float dt) { moveNodeBackAndFront(dt); }, kPushHintInterval, kPushHintKey);
}

void P004_Operation::stopPushBloodMoveGuide() {
  if (isScheduled(kPushHintKey)) unschedule(kPushHintKey);
}

bool P004_Operation::isPushHintOn() const {
  return isScheduled(kPushHintKey);
}

void P004_Operation::moveNodeBackAndFront(float dt) {
  if (finger_ == nullptr) return;
  const engine::Vec2 stroke = isPushing_ ? kSyringeStroke : kInjectorStroke;
  finger_->stopAllActions();
  finger_->setPosition(pushHintTarget_);
  finger_->runAction(engine::Repeat::create(
      engine::Sequence::create(
          engine::CallFunc::create([finger = finger_.get()] { finger->setOpacity(255); }),
          engine::MoveBy::create(kStrokeSeconds, stroke),
          engine::FadeOut::create(kStrokeFadeSeconds),
          engine::MoveBy::create(kStrokeSeconds, -stroke)),
      kStrokes));
}

void P004_Operation::hideFingerHint() {
  if (finger_ == nullptr) return;
  finger_->stopAllActions();
  finger_->setOpacity(0);
}

// ---------------------------------------------------------------- the equipment

void P004_Operation::onMachineRepairClosed(bool repaired) {
  busy_[kTagScrewdriver] = false;
  ZRSprite* tool = getTool(kTagScrewdriver);
  if (tool != nullptr) restoreToolStatus(tool, kRestoreSeconds, true);
  if (!repaired) {
    // Only the screwdriver comes back, in sight, for the repair to be tried again.
    if (tool != nullptr) tool->setVisible(true);
    return;
  }
  if (equipment_ != nullptr) {
    equipment_->stopAllAnimation();
    equipment_->playAnimation(kAniDisplayWorking, true, 0);
  }
  runAction(engine::Sequence::create(
      engine::DelayTime::create(kPanelChoiceDelay),
      engine::CallFunc::create(engine::weakly(this, &P004_Operation::openPanelChoice))));
}

void P004_Operation::openPanelChoice() {
  if (P004_Operation_PanelChoose::showPanelChoose() != nullptr) return;
  // Without the panel sheet the equipment keeps its old panel and the repair counts.
  engine::logError("%s: %s", "P004_Operation", "the panel choice is skipped");
  busy_[kTagScrewdriver] = false;
  ZRSprite* tool = getTool(kTagScrewdriver);
  if (tool == nullptr) return;
  tool->setVisible(true);
  tool->setMoveAble(true);
  restoreToolStatus(tool, kRestoreSeconds, true);
  completeOneStep(tool, panel_.get(), false);
}

void P004_Operation::callBackChoosePanel(engine::Ref* object) {
  busy_[kTagScrewdriver] = false;
  ZRSprite* tool = getTool(kTagScrewdriver);
  if (tool != nullptr) {
    tool->setVisible(true);
    tool->setMoveAble(true);
    restoreToolStatus(tool, kRestoreSeconds, true);
  }
  Common::sound.play(kSoundMetalPanel);
  const int panel = GameDataManager::getInstance()->getPanelNum();
  if (panel < kFirstPanel || panel > kLastPanel || panel_ == nullptr) return;
  panel_->loadSpriteTexture(
      kPanelFolder + std::string("panel") + std::to_string(panel - 100) + ".png", false, true);
  playFinish01Particle(panel_.get());
  if (tool != nullptr) completeOneStep(tool, panel_.get(), false);
}
