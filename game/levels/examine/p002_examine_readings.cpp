// The examination level's instruments at work: the gel bottle squeezing, the ultrasound window's
// scan, the electrocardiograph's trace and the blood-pressure dial's reading, each ending with
// its count (or, for a pressure taken too early, the vitamins shown instead); the thermometer's
// read-out closing.
#include <utility>

#include "app/common.h"
#include "engine/actions/actions.h"
#include "framework/utils/zr_utils.h"
#include "game/levels/examine/p002_examine.h"

// ---------------------------------------------------------------- screens

void P002_Examine::runReading(ZRSkeletonAnimation* screen, std::function<void()> reading,
                              std::function<void()> done) {
  if (screen == nullptr) return;
  engine::RefPtr<ZRSkeletonAnimation> held(screen);
  screen->stopAllActions();
  screen->runAction(engine::Sequence::create(
      engine::ScaleTo::create(kScreenPopSeconds, 1.2f),
      engine::ScaleTo::create(kScreenPopSeconds, 1.0f),
      engine::CallFunc::create(std::move(reading)), engine::DelayTime::create(kReadingSeconds),
      engine::CallFunc::create([held, done = std::move(done)] {
        held->stopAllAnimation();
        held->stopAllActions();
        done();
      })));
}

void P002_Examine::dropScreen(engine::Node* screen) {
  if (screen == nullptr) return;
  screen->stopAllActions();
  screen->runAction(engine::Sequence::create(engine::DelayTime::create(kScreenLingerSeconds),
                                             engine::ScaleTo::create(kScreenPopSeconds, 1.1f),
                                             engine::ScaleTo::create(kScreenPopSeconds, 0.0f)));
}

void P002_Examine::startTrace() {
  if (ecgScreen_ == nullptr) return;
  isTraceRunning_ = true;
  ecgScreen_->playAnimation(kAniTrace, true, 0);
  Common::sound.play(kSoundHeartbeat);
}

void P002_Examine::startPressureReading() {
  if (bpScreen_ == nullptr) return;
  // The dial reads normal only once she has had her vitamins.
  isPressureRunning_ = true;
  bpScreen_->playAnimation(hasHadVitamins() ? kAniPressureNormal : kAniPressureHigh, true, 0);
  playPressureSound();
}

void P002_Examine::onReadingLoop(ZRSkeletonAnimation* screen) {
  // Each beat of the trace and each pump of the dial is heard while its reading runs.
  if (screen == ecgScreen_.get() && isTraceRunning_) Common::sound.play(kSoundHeartbeat);
  if (screen == bpScreen_.get() && isPressureRunning_) playPressureSound();
}

void P002_Examine::playPressureSound() {
  const char* sound = hasHadVitamins() ? kSoundPressureNormal : kSoundPressureHigh;
  // The sound's own key: the throttle of one sound never silences another.
  if (ZRUtils::canClick(sound, kPressureSoundIntervalMs)) Common::sound.play(sound);
}

// ---------------------------------------------------------------- the gel

void P002_Examine::playBottle(const char* animation, int track) {
  if (gelBottle_ == nullptr) return;
  // A later track's last pose would hide this one's: they are cleared first.
  for (int later = track + 1; later <= kTrackBottleClose; ++later)
    gelBottle_->stopAnimation(later);
  gelBottle_->playAnimation(animation, false, track);
}

void P002_Examine::onCouplantAnimationCompleted(int trackIndex, int loopCount) {
  ZRSprite* gel = getTool(kTagCouplant);
  if (gel == nullptr || gelBottle_ == nullptr) return;
  engine::RefPtr<P002_Examine> keep(this);
  if (trackIndex == kTrackBottleSqueeze) {
    if (isCouplantUsedUp_) return;
    isCouplantUsedUp_ = true;
    completeOneStep(gel, coating_.get(), true);
    restoreToolStatus(gel, kRestoreSeconds, true);
    gel->setMoveAble(false);
    gelBottle_->followNode(gel);
    setToolSpriteShakeEnableTrue(kRecordUltrasonic);
  } else if (trackIndex == kTrackBottleClose) {
    gelBottle_->setVisible(false);
    gel->loadSpriteTexture(kCouplantFile, false, true);
    gel->setVisible(true);
  }
}

// ---------------------------------------------------------------- the ultrasound

void P002_Examine::onBWAnimationCompleted(int trackIndex, int loopCount) {
  // Either loop's fourth play ends the scan; both may end in one frame, and the scan counts once.
  if (!isScanning_ || loopCount < kWindowLoops || window_ == nullptr) return;
  isScanning_ = false;
  engine::RefPtr<P002_Examine> keep(this);
  Common::sound.stop(kSoundNoise);
  window_->stopAllAnimation();
  window_->stopAllActions();
  window_->runAction(engine::ScaleTo::create(kWindowScaleSeconds, 0.0f));
  ZRSprite* probe = getTool(kTagUltrasonic);
  if (probe == nullptr) return;
  restoreToolStatus(probe, kRestoreSeconds, true);
  if (ultrasonicTool_ != nullptr) ultrasonicTool_->followNode(probe);
  completeOneStep(probe, coating_.get(), false);
}

// ---------------------------------------------------------------- the electrocardiograph

void P002_Examine::onECGAnimationCompleted() {
  isTraceRunning_ = false;
  engine::RefPtr<P002_Examine> keep(this);
  dropScreen(ecgScreen_.get());
  ZRSprite* tool = getTool(kTagElectrocardiogram);
  if (tool == nullptr || dog_ == nullptr) return;
  completeOneStep(tool, inLayout(dog_->getBoneWorldPosition(kBoneElectro)), true);
  restoreToolStatus(tool, kRestoreSeconds, true);
  if (electroTool_ != nullptr) electroTool_->followNode(tool);
}

void P002_Examine::stopECGAnimation() {
  isTraceRunning_ = false;
  engine::RefPtr<P002_Examine> keep(this);
  if (ZRSprite* tool = getToolInHand()) restoreToolStatus(tool, kRestoreSeconds, true);
  returnInHandSprite(electroTool_.get());
  if (ecgScreen_ != nullptr) {
    ecgScreen_->stopAllAnimation();
    ecgScreen_->stopAllActions();
    ecgScreen_->runAction(engine::ScaleTo::create(kScreenDropSeconds, 0.0f));
  }
}

// ---------------------------------------------------------------- the blood pressure

void P002_Examine::onSYNAnimationCompleted() {
  isPressureRunning_ = false;
  engine::RefPtr<P002_Examine> keep(this);
  if (sphygTool_ != nullptr) sphygTool_->setVisible(true);
  if (dog_ != nullptr) dog_->setSlotOpacity(kSlotSphygmomanometer, 0);
  ZRSprite* cuff = getTool(kTagSphygmomanometer);
  if (hasHadVitamins()) {
    if (cuff != nullptr && dog_ != nullptr)
      completeOneStep(cuff, inLayout(dog_->getBoneWorldPosition(kBoneSphyg)), true);
  } else {
    // Taken before the vitamins, the pressure is too high to count: the vitamins are shown.
    promptFirstHealTool(vitaminBg_.get(), kPositionLeft);
  }
  dropScreen(bpScreen_.get());
  if (cuff != nullptr) restoreToolStatus(cuff, kRestoreSeconds, true);
  returnInHandSprite(sphygTool_.get());
}

// ---------------------------------------------------------------- the thermometer

void P002_Examine::callBackOnThermoLayerClose() {
  ZRSprite* thermometer = getTool(kTagThermometer);
  if (thermometer == nullptr) return;
  engine::RefPtr<P002_Examine> keep(this);
  busy_[kTagThermometer] = false;
  if (dog_ != nullptr) {
    dog_->removeBindNode(thermometer);
    if (mouth_ != nullptr) dog_->bindNodeToBone(mouth_.get(), kBoneMouth);
  }
  completeOneStep(thermometer, mouth_.get(), true);
  restoreToolStatus(thermometer, kRestoreSeconds, true);
}
