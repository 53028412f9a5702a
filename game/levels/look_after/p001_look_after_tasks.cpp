// The look-after level's tasks once a tool has reached its target: the food poured and eaten,
// a tuft shaved off, the radio placed and played, the fruit tray and the wished fruit, the lens
// and claw dialogs opened and their ends, and the radio's arrow tip.
#include "game/levels/look_after/p001_look_after.h"

#include "app/common.h"
#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/base/weakly.h"
#include "framework/layout/zr_layer_json.h"
#include "framework/utils/zr_utils.h"
#include "game/levels/look_after/p001_claw_dialog.h"
#include "game/levels/look_after/p001_lens_dialog.h"

namespace {

constexpr const char* kArrowTipKey = "P001_LookAfter::tipShowing";
constexpr int kArrowBlinkTag = 100;
constexpr float kArrowTipDelay = 2.0f;
constexpr float kArrowBlinkSeconds = 0.2f;
/// The food prop stands this far below the bowl (design points).
constexpr engine::Vec2 kPropFromBowl{0.0f, -10.0f};
/// A shaved tuft falls off the screen.
constexpr engine::Vec2 kTuftFall{0.0f, -768.0f};
constexpr float kTuftFallSeconds = 0.5f;
/// The radio's happy dog: a jump after this, and another this much later (seconds).
constexpr float kRadioHappyDelay = 0.5f;
constexpr float kRadioHappyAgain = 2.0f;
// the fruit tray (seconds)
constexpr float kTrayOpenSeconds = 0.3f;
constexpr float kTrayShutSeconds = 0.2f;
constexpr float kTrayShutAfterEating = 1.0f;
constexpr float kTrayShutAfterEatingSeconds = 0.5f;
constexpr float kWishGrowSeconds = 0.1f;
constexpr float kFruitShrinkSeconds = 0.3f;
constexpr float kWrongFruitGuideDelay = 0.31f;

}  // namespace

// ---------------------------------------------------------------- the dog food

void P001_LookAfter::dealDogfood(ZRSprite* dogFood) {
  isDogFoodEating_ = true;
  Common::sound.play(kSoundDogFood);
  if (dogFoodProp_ == nullptr) {
    // Without the prop the food is in the bowl at once.
    onFoodPoured();
    return;
  }
  dogFoodProp_->setVisible(true);
  if (dogFood != nullptr) dogFood->setVisible(false);
  dogFoodProp_->playAnimation(kAniFoodPour, false, 0);
  if (bowl_ != nullptr)
    dogFoodProp_->setPosition(getNodePosition(bowl_.get(), dogFoodProp_->getParent()) +
                              kPropFromBowl);
}

void P001_LookAfter::onFoodPoured() {
  engine::RefPtr<P001_LookAfter> keep(this);
  if (dogFood_ != nullptr) {
    std::string file = dogFood_->getSpriteFileName();
    if (ZRUtils::replace(&file, "foodopen", "food")) dogFood_->loadSpriteTexture(file, false, true);
    dogFood_->setLocalZOrder(kZOrderToolAtRest);
    dogFood_->setVisible(true);
    completeOneStep(dogFood_.get(), bowl_.get(), true);
    restoreToolStatus(dogFood_.get(), kRestoreSeconds, true);
  }
  // The touch that is still down must not send the food home a second time meanwhile.
  isDogFoodEating_ = true;
  runAfter(kRestoreSeconds, [this] { isDogFoodEating_ = false; });
  if (dog_ != nullptr) {
    dog_->playAnimation(kAniEatFood, false, 0);
    Common::sound.play("General:dog_eat");
  }
  if (dogFoodProp_ != nullptr) dogFoodProp_->playAnimation(kAniFoodEaten, false, 0);
}

// ---------------------------------------------------------------- the shaver

void P001_LookAfter::dealHairs(ZRSprite* tuft) {
  if (tuft == nullptr) return;
  engine::RefPtr<P001_LookAfter> keep(this);
  if (dog_ != nullptr) dog_->removeBindNode(tuft);
  tuft->setName(kNameFurShaved);
  tuft->runAction(engine::Sequence::create(engine::MoveBy::create(kTuftFallSeconds, kTuftFall),
                                           engine::Hide::create()));
  completeOneStep(shaver_.get(), tuft, true);
  if (!furs_.empty() || shaver_ == nullptr) return;
  shaver_->setClickAble(true);
  shaver_->setMoveAble(false);
  shaver_->setLocalZOrder(kZOrderToolAtRest);
  restoreToolStatus(shaver_.get(), kRestoreSeconds, true);
  Common::sound.stop(kSoundShaving);
  Common::sound.stop(kSoundShaver);
  if (shaverAnimation_ != nullptr) shaverAnimation_->setVisible(false);
}

// ---------------------------------------------------------------- the radio

void P001_LookAfter::dealRadio(ZRSprite* radio) {
  const engine::Vec2 place = inLayout(getWorldPosition(bowl_.get()) + kRadioOffsetFromBowl);
  if (radioAnimation_ == nullptr) {
    // Without the playing radio there is nothing to tap: the music is counted at once.
    isRadioPlaying_ = true;
    onRadioFinished();
    return;
  }
  if (!isMedicalRecordDone(kRecordRadio)) {
    startArrowTip();
    if (arrowTip_ != nullptr) arrowTip_->setPosition(place);
  }
  radioAnimation_->setPosition(place);
  radioAnimation_->setVisible(true);
  radioAnimation_->playAnimation(kAniRadio, false, 0);
  radioAnimation_->setTimeScale(0.0f);
  radioAnimation_->noClickMoveEffect();
  radioAnimation_->setOnClick(engine::weakly(this, &P001_LookAfter::onRadioTapped));
}

void P001_LookAfter::onRadioTapped() {
  tipStop();
  if (!ZRUtils::canClick("radioAni", kRadioTapIntervalMs)) return;
  // A second tap while it plays would pause its own music.
  if (isRadioPlaying_ || radioAnimation_ == nullptr) return;
  isRadioPlaying_ = true;
  radioAnimation_->setTimeScale(1.0f);
  ZRUtils::pauseSound3x();
  Common::sound.play(kSoundRadio);
  if (dogFoodProp_ == nullptr || !dogFoodProp_->isVisible()) {
    runAfter(kRadioHappyDelay, [this] { playDogHappy(); });
    runAfter(kRadioHappyDelay + kRadioHappyAgain, [this] { playDogHappy(); });
  }
}

void P001_LookAfter::onRadioFinished() {
  if (!isRadioPlaying_) return;
  engine::RefPtr<P001_LookAfter> keep(this);
  isRadioPlaying_ = false;
  if (radioAnimation_ != nullptr) radioAnimation_->setVisible(false);
  if (radio_ != nullptr) {
    radio_->setVisible(true);
    radio_->setLocalZOrder(kZOrderToolAtRest);
    completeOneStep(radio_.get(), radio_.get(), true);
    restoreToolStatus(radio_.get(), kRestoreSeconds, true);
  }
  ZRUtils::resumeSound();
  if (radio_ != nullptr) radio_->loadSpriteTextureRemoveSuffix("_", false);
}

void P001_LookAfter::startArrowTip() {
  // Scheduled on this level: it never outlives it.
  scheduleOnce([this](float dt) { tipShowing(dt); }, kArrowTipDelay, kArrowTipKey);
}

void P001_LookAfter::tipShowing(float dt) {
  if (arrowTip_ == nullptr) return;
  arrowTip_->setVisible(true);
  arrowTip_->stopActionByTag(kArrowBlinkTag);
  engine::Action* blink = arrowTip_->runAction(engine::RepeatForever::create(
      engine::Sequence::create(engine::FadeIn::create(kArrowBlinkSeconds),
                               engine::FadeOut::create(kArrowBlinkSeconds))));
  if (blink != nullptr) blink->setTag(kArrowBlinkTag);
}

void P001_LookAfter::tipStop() {
  unschedule(kArrowTipKey);
  if (arrowTip_ == nullptr) return;
  arrowTip_->stopActionByTag(kArrowBlinkTag);
  arrowTip_->restoreSavedPosition(0.0f);
}

// ---------------------------------------------------------------- the fruit

bool P001_LookAfter::onFruitbasketClick(engine::Node* node, ZRTouchEvent* event) {
  if (fruitTray_ == nullptr) return true;
  engine::RefPtr<P001_LookAfter> keep(this);
  if (isFruitTrayOpen_) {
    closeFruitTray(kTrayShutSeconds);
    resetToolSpriteGuide(0.0f);
    if (wishBubble_ != nullptr) wishBubble_->setScale(0.0f);
    return true;
  }
  if (!ZRUtils::canClick("fruitbasket", kBasketTapIntervalMs)) return true;
  if (wishBubble_ != nullptr)
    wishBubble_->runAction(engine::ScaleTo::create(kWishGrowSeconds, 1.0f));
  stopToolSpriteGuide();
  Common::sound.play("Common:button2");
  fruitTray_->setEnabled(false, true);
  fruitTray_->stopAllActions();
  fruitTray_->runAction(engine::Sequence::create(
      engine::MoveTo::create(kTrayOpenSeconds, fruitTray_->getSavedPosition()),
      engine::CallFunc::create(engine::weakly(this, &P001_LookAfter::onFruitTrayOpened))));
  return true;
}

void P001_LookAfter::onFruitTrayOpened() {
  if (fruitClip_ != nullptr) fruitClip_->setClipEnabled(false);
  fruitTray_->setEnabled(true, true);
  isFruitTrayOpen_ = true;
  for (int i = 1; i <= kFruitCount; ++i) {
    ZRSprite* fruit = sceneJson_->getSubSprite(ZRUtils::stringAddInt(kFruitPrefix, i, 0));
    if (fruit == nullptr) continue;
    fruit->setUserTag(static_cast<float>(kTagFruit));
    fruit->setUserString(kRecordFruit);
    addListener(fruit);
  }
}

void P001_LookAfter::closeFruitTray(float seconds, float delay) {
  isFruitTrayOpen_ = false;
  if (fruitClip_ != nullptr) fruitClip_->setClipEnabled(true);
  if (fruitTray_ == nullptr) return;
  fruitTray_->setEnabled(false, true);
  fruitTray_->stopAllActions();
  const engine::Vec2 away(windowSize_.width, fruitTray_->getPositionY());
  fruitTray_->runAction(engine::Sequence::create(engine::DelayTime::create(delay),
                                                 engine::MoveTo::create(seconds, away)));
}

void P001_LookAfter::dealFruit(ZRSprite* fruit) {
  if (fruit == nullptr) return;
  engine::RefPtr<P001_LookAfter> keep(this);
  const bool isWished =
      wishedFruit_ != nullptr && fruit->getSpriteFileName() == wishedFruit_->getSpriteFileName();
  if (!isWished) {
    if (dog_ != nullptr) {
      dog_->playAnimation(kAniNo, false, 0);
      dog_->addAnimation(kAniIdle, true, 0);
    }
    Common::sound.play("General:sfx_05");
    fruit->setClickAble(true);
    fruit->setMoveAble(false);
    restoreToolStatus(fruit, kRestoreSeconds, true);
    runAfter(kWrongFruitGuideDelay, [this] { stopToolSpriteGuide(); });
    return;
  }
  Common::sound.play("General:dog_eat");
  addParticleEffect(kEatParticleFile, inLayout(getWorldPosition(fruit)));
  if (basket_ != nullptr) {
    // Neither a tap nor a press: the tray stays shut now.
    basket_->setClickAble(false);
    basket_->setMoveAble(false);
  }
  // The fruit is being eaten: its release must not bring it back to the tray.
  setMedicalRecordState(kRecordFruit, MedicalRecord::kInUse);
  fruit->setMoveAble(false);
  fruit->runAction(engine::Sequence::create(engine::ScaleTo::create(kFruitShrinkSeconds, 0.0f),
                                            engine::Hide::create()));
  if (dog_ != nullptr) {
    dog_->stopAllAnimation();
    dog_->playAnimation(kAniEatFruit, false, 0);
  }
  if (wishBubble_ != nullptr) wishBubble_->setVisible(false);
  closeFruitTray(kTrayShutAfterEatingSeconds, kTrayShutAfterEating);
}

// ---------------------------------------------------------------- the dialogs

void P001_LookAfter::showDialog(int dialogType, ZRSprite* anchor) {
  engine::RefPtr<P001_LookAfter> keep(this);
  dialogType_ = dialogType;
  dialogAnchor_ = anchor;
  if (dialogType == 1) {
    bugSpots_.remove(anchor);
    if (anchor != nullptr) anchor->setName(kNameBugSpotFound);
    lensDialog_ = P001LensDialog::open(this);
    // Without its layout the spot found counts: the level still finishes.
    if (lensDialog_ == nullptr) onLensDialogDone(true);
  } else if (dialogType == 2) {
    claws_.remove(anchor);
    clawDialog_ = P001ClawDialog::open(this);
    if (clawDialog_ == nullptr) onClawDialogDone(true);
  }
}

void P001_LookAfter::bringToolBack(ZRSprite* tool, bool countStep) {
  if (tool == nullptr) return;
  tool->setVisible(true);
  tool->setEnabled(true);
  tool->setMoveAble(true);
  tool->setLocalZOrder(kZOrderToolAtRest);
  if (countStep) completeOneStep(tool, tool, true);
  restoreToolStatus(tool, kRestoreSeconds, true);
}

void P001_LookAfter::onLensDialogDone(bool finished) {
  engine::RefPtr<P001_LookAfter> keep(this);
  // An interrupted dialog leaves its spot to be found again.
  if (!finished && dialogAnchor_ != nullptr) {
    bugSpots_.add(dialogAnchor_.get());
    dialogAnchor_->setName(kNameBugSpot);
  }
  dialogAnchor_ = nullptr;
  dialogType_ = 0;
  lensDialog_ = nullptr;
  if (lens_ != nullptr) lens_->loadSpriteTextureRemoveSuffix("_", false);
  endVisitModel();
  bringToolBack(lens_.get(), finished);
}

void P001_LookAfter::onClawDialogDone(bool finished) {
  engine::RefPtr<P001_LookAfter> keep(this);
  if (!finished && dialogAnchor_ != nullptr) claws_.add(dialogAnchor_.get());
  dialogAnchor_ = nullptr;
  dialogType_ = 0;
  isClawCutStarted_ = false;
  clawDialog_ = nullptr;
  // Her claws are short now: the long ones on the dog go too.
  if (finished && dog_ != nullptr)
    for (const char* claw : kClawBones)
      dog_->setSlotOpacity(claw, 0);
  bringToolBack(clipper_.get(), finished);
}
