// The pre-bearing level's last task and its way there: the cloth grey until the five other
// records are done, its two flaps folded by a swipe each with their hints, and the pin; the
// touch callbacks the flaps share with the medicines; the bottle that opens the medicine dialog.
#include "app/common.h"
#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/base/weakly.h"
#include "framework/draw/zr_sprite_shader_gray.h"
#include "game/levels/pre_bearing/p005_medicine_dialog.h"
#include "game/levels/pre_bearing/p005_pre_bearing.h"

// ---------------------------------------------------------------- the cloth made usable

void P005_PreBearing::checkPreCloth() {
  runAfter(kClothReadyDelay, [this] {
    if (!isClothPre()) return;
    setToolSpriteShakeEnableTrue(kRecordCloth);
    // The idle prompt chooses again, so that the cloth's turn is shown.
    resetToolSpriteGuide(0.0f);
  });
}

bool P005_PreBearing::isClothPre() {
  // A task left out of the level (its tool missing) does not hold the cloth back.
  for (const char* name :
       {kRecordOintment, kRecordTowel, kRecordComb, kRecordSpoon, kRecordInjector}) {
    if (getMedicalRecord(name) != nullptr && !isMedicalRecordDone(name)) return false;
  }
  if (ZRSpriteShaderGray* grey = getClothGrey()) grey->setVisible(false);
  return true;
}

// ---------------------------------------------------------------- the flaps

void P005_PreBearing::clothTipMove(ZRSprite* hint) {
  if (hint == nullptr) return;
  const engine::Vec2 move(hint == leftHint_.get() ? kFlapHintMove : -kFlapHintMove, 0.0f);
  hint->stopActionByTag(kFlapHintTag);
  engine::Action* tip = hint->runAction(engine::RepeatForever::create(engine::Sequence::create(
      engine::FadeIn::create(0.0f), engine::MoveBy::create(kFlapHintSeconds, move),
      engine::FadeOut::create(0.0f), engine::MoveBy::create(0.0f, -move),
      engine::DelayTime::create(kFlapHintRest))));
  if (tip != nullptr) tip->setTag(kFlapHintTag);
}

void P005_PreBearing::addListenerTo(ZRSprite* sprite) {
  if (sprite == nullptr) return;
  sprite->noClickMoveEffect();
  sprite->setTouchSwallowsTouches(false);
  sprite->setOnTouchAble(engine::weakly(this, &P005_PreBearing::onToolsTouchAble));
  sprite->setOnWillMoveTo(engine::weakly(this, &P005_PreBearing::onToolsWillMoveTo));
  sprite->setOnMoveEnded(engine::weakly(this, &P005_PreBearing::onToolsMoveEnded));
  saveToolStatus(sprite);
}

bool P005_PreBearing::onToolsTouchAble(engine::Node* node, ZRTouchEvent* event) {
  auto* sprite = dynamic_cast<ZRSprite*>(node);
  if (sprite != nullptr && medicineDialog_ != nullptr && medicineDialog_->isMedicine(sprite))
    medicineDialog_->onMedicineTouchAble(sprite);
  return true;
}

bool P005_PreBearing::onToolsWillMoveTo(engine::Node* node, ZRTouchEvent* event) {
  auto* sprite = dynamic_cast<ZRSprite*>(node);
  if (sprite == nullptr || event == nullptr) return false;
  engine::RefPtr<P005_PreBearing> keep(this);
  if (sprite == leftFlap_.get() || sprite == rightFlap_.get()) {
    // The flaps never move: a swipe folds them.
    foldFlap(sprite, event);
    return false;
  }
  if (medicineDialog_ != nullptr && medicineDialog_->isMedicine(sprite))
    medicineDialog_->onMedicineWillMoveTo(sprite);
  return true;
}

void P005_PreBearing::onToolsMoveEnded(engine::Node* node, ZRTouchEvent* event) {
  ZRBase* base = ZRBase::convertToZRBase(node);
  if (base == nullptr) return;
  node->setLocalZOrder(0);
  base->restoreSavedPosition(0.2f);
}

void P005_PreBearing::hideTreatedSwellings() {
  for (const engine::RefPtr<ZRSprite>& swelling : treated_.anchors()) {
    swelling->setVisible(false);
    if (auto* mark = dynamic_cast<engine::Node*>(swelling->getUserObject()))
      mark->setVisible(false);
  }
}

void P005_PreBearing::foldFlap(ZRSprite* flap, ZRTouchEvent* event) {
  if (flap == leftFlap_.get()) {
    if (event->isDragOutLeftRight(200.0f, 100.0f, 10.0f) && event->parentOffset.x > kFlapSwipe &&
        leftFlap_->isVisible()) {
      leftFolded_->setVisible(true);
      leftFlap_->setVisible(false);
      if (leftHint_ != nullptr) {
        leftHint_->stopActionByTag(kFlapHintTag);
        leftHint_->setVisible(false);
      }
      runAfter(kFlapHintDelay, [this] {
        if (rightFlap_ == nullptr || !rightFlap_->isVisible() || rightHint_ == nullptr) return;
        clothTipMove(rightHint_.get());
        rightHint_->setVisible(true);
      });
      isLeftFolded_ = true;
      Common::sound.play(kSoundFold);
      hideTreatedSwellings();
      // Folded over the right flap when that is folded already, under it otherwise.
      leftFolded_->setLocalZOrder(rightFolded_->getLocalZOrder() +
                                  (rightFolded_->isVisible() ? 1 : -1));
    }
  } else if (flap == rightFlap_.get()) {
    if (event->isDragOutLeft(200.0f, 100.0f, 10.0f) && event->parentOffset.x < -kFlapSwipe &&
        rightFlap_->isVisible()) {
      rightFolded_->setVisible(true);
      rightFlap_->setVisible(false);
      if (rightHint_ != nullptr) {
        rightHint_->stopActionByTag(kFlapHintTag);
        rightHint_->setVisible(false);
      }
      isRightFolded_ = true;
      Common::sound.play(kSoundFold);
      hideTreatedSwellings();
    }
  }
  if (!isLeftFolded_ || !isRightFolded_ || isPinned_) return;
  isPinned_ = true;
  if (pin_ != nullptr)
    pin_->runActionMoveTo(kPinSeconds, getNodePosition(wrap_.get(), pin_->getParent()), 0.0f);
  if (cloth_ == nullptr) return;
  cloth_->setVisible(true);
  cloth_->loadSpriteTextureRemoveSuffix("_", false);
  completeOneStep(cloth_.get(), static_cast<engine::Node*>(nullptr), false);
  restoreToolStatus(cloth_.get(), kRestoreSeconds, true);
}

// ---------------------------------------------------------------- the medicine

bool P005_PreBearing::onBottleTouchAble(engine::Node* node, ZRTouchEvent* event) {
  if (bottle_ == nullptr || !bottle_->isVisible()) return false;
  if (getMedicalRecordState(kRecordInjector) == MedicalRecord::kInUse) return false;
  engine::RefPtr<P005_PreBearing> keep(this);
  initDailog();
  stopToolSpriteGuide();
  setToolInHand(bottle_.get());
  return true;
}

void P005_PreBearing::initDailog() {
  if (medicineDialog_ != nullptr) {
    medicineDialog_->reopen();
  } else {
    medicineDialog_ = P005MedicineDialog::open(this);
    if (medicineDialog_ == nullptr) {
      // Without its dialog the medicine is taken as mixed: the level still finishes.
      engine::logError("%s: %s", "P005_PreBearing", "the medicine is ready without its dialog");
      onMedicineMixed();
    }
  }
  // The level's touches come back (and the idle prompt restarts) with the placeholder, and the
  // prompt is calmed again behind the dialog.
  if (placeholder_ != nullptr) restoreToolStatus(placeholder_.get(), kDialogRestoreSeconds, false);
  runAfter(kDialogGuideDelay, [this] { stopToolSpriteGuide(); });
}

void P005_PreBearing::onMedicineMixed() {
  if (bottle_ != nullptr) bottle_->setVisible(false);
  if (spoon_ != nullptr) spoon_->setVisible(true);
}
