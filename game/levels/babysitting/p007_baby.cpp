// The babysitting level's puppy: its skeleton and mouth area, its wish, its animations and the
// reactions that move its routine on.
#include "game/levels/babysitting/p007_baby.h"

#include <cstdio>

#include "app/common.h"
#include "engine/actions/delay_time.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/scale_to.h"
#include "engine/actions/sequence.h"
#include "engine/base/log.h"
#include "engine/render/particle_system_quad.h"
#include "framework/utils/zr_utils.h"

namespace {

// Runs the puppy's routine as a chain of steps reported through one callback. A finish method
// plays its reaction, sets its flag and hands the next step to doCallBack; cleanFinish reads those
// flags to find the first need still open, so a wash can lead back to different points of the
// routine. The lamp methods lead to the end once the puppy sleeps, and before that to crying and
// another wash. The animations start from resetPose, which also undoes slot opacities, so the dirt
// has to be carried across it. The wish layer holds the wanted fruit first and the sleep particles
// later.
constexpr const char* kOwner = "P007Baby";

// Where the puppy's parts sit in its 300 x 400 layer (design points).
constexpr engine::Vec2 kSkeletonPlace{150.0f, 0.0f};
// The lying-down rig is drawn for the grown dog, facing right: the puppy is that rig smaller and
// turned to face left, its head on the open side of the cradle, clear of the quilt.
constexpr float kPuppyScale = 0.6f;
/// The rig's slots of the hands that lift the grown dog: never shown with the puppy.
constexpr const char* kHandSlots[] = {"youshouR01", "zuoshouL01"};
// The wish bubble stands clear of the pendant that hangs above the cradle.
constexpr engine::Vec2 kWishPlace{300.0f, 300.0f};
constexpr engine::Vec2 kBubblePlace{100.0f, 100.0f};
constexpr engine::Vec2 kWishFruitPlace{103.0f, 112.0f};

}  // namespace

P007Baby::~P007Baby() = default;

P007Baby* P007Baby::create(const std::string& name) {
  auto* baby = new P007Baby();
  return engine::autoreleaseIfInitialised(baby, baby->initWithName(name));
}

bool P007Baby::initWithName(const std::string& name) {
  if (!ZRLayer::init()) return false;
  setName(kName);
  setContentSize({kWidth, kHeight});
  setIgnoreAnchorPointForPosition(false);
  setAnchorPoint({0.5f, 0.5f});

  char base[256];
  std::snprintf(base, sizeof base, kSkeletonFormat, name.c_str(), name.c_str());
  skeleton_ = ZRSkeletonAnimation::createWithFile(std::string(base) + ".json",
                                                  std::string(base) + ".atlas", 1.0f);
  if (skeleton_ == nullptr) {
    engine::logError("%s: %s %s.json", kOwner, "no puppy skeleton", base);
    return false;
  }
  skeleton_->setName(kSkeletonName);
  skeleton_->setPosition(kSkeletonPlace);
  // The negative x scale mirrors the rig about its own origin: a point 100 to the right of it
  // lands at 150 - 0.6 * 100 = 90 in the layer.
  skeleton_->setScaleX(-kPuppyScale);
  skeleton_->setScaleY(kPuppyScale);
  hideHands();
  addChild(skeleton_.get(), 1);
  playSnotAni();

  mouthArea_ = ZRLayer::create();
  if (mouthArea_ == nullptr) return false;
  mouthArea_->setName(kMouthName);
  mouthArea_->setContentSize({kMouthWidth, kMouthHeight});
  mouthArea_->setIgnoreAnchorPointForPosition(false);
  mouthArea_->setAnchorPoint({0.5f, 0.5f});
  addChild(mouthArea_.get(), 2);
  // A missing bone is only logged: the puppy is still made, but its mouth area does not follow the
  // head.
  if (!skeleton_->bindNodeToBone(mouthArea_.get(), kMouthBone))
    engine::logError("%s: %s %s %s", kOwner, "the puppy has no bone", kMouthBone, "for its mouth");

  wishLayer_ = ZRLayer::create();
  if (wishLayer_ == nullptr) return false;
  wishLayer_->setName(kWishName);
  wishLayer_->setContentSize({kWishSize, kWishSize});
  wishLayer_->setIgnoreAnchorPointForPosition(false);
  // Scaling works about the anchor, so with the lower left corner as anchor the bubble grows up
  // and to the right from its place.
  wishLayer_->setAnchorPoint({0.0f, 0.0f});
  wishLayer_->setPosition(kWishPlace);
  addChild(wishLayer_.get(), 2);

  // Set directly rather than through doCallBack, so the first step is not reported; it can only be
  // read from the puppy.
  currentStep_ = kP007StepDirty;
  initWantFood();
  return true;
}

void P007Baby::doCallBack(P007Step step) {
  // Stored before the callback runs, so code called from there already sees the new step.
  currentStep_ = step;
  // The level may end (and the puppy leave) in the callback.
  engine::RefPtr<P007Baby> keep(this);
  if (callback_) {
    // The copy keeps the running function alive if the callback replaces or clears callback_.
    StepCallback callback = callback_;
    callback(step);
  }
}

// ---------------------------------------------------------------- the mouth's dirt and snot

int P007Baby::getDebrisOpacity() {
  return skeleton_ != nullptr ? skeleton_->getSlotOpacity(kDebrisSlot) : 0;
}

int P007Baby::getSnotOpacity() {
  return skeleton_ != nullptr ? skeleton_->getSlotOpacity(kSnotSlot) : 0;
}

void P007Baby::setDebrisOpacity(int opacity) {
  if (skeleton_ != nullptr) skeleton_->setSlotOpacity(kDebrisSlot, opacity);
}

void P007Baby::setSnotOpacity(int opacity) {
  if (skeleton_ != nullptr) skeleton_->setSlotOpacity(kSnotSlot, opacity);
}

// ---------------------------------------------------------------- reactions

void P007Baby::cleanFinish() {
  if (skeleton_ != nullptr && skeleton_->getPlayingAnimationName(0) == kAniSnot) playIdleAni();
  isDirty_ = false;
  // The order of these tests is the order of the routine. With isAte_ and isDrank_ set and
  // isPlayed_ not, a wash after a crying spell goes on to kP007StepPlay instead of starting again
  // with hunger. When all four flags are set, no step is reported.
  if (!isAte_) {
    doCallBack(kP007StepHungry);
  } else if (!isDrank_) {
    doCallBack(kP007StepMilk);
  } else if (!isPlayed_) {
    doCallBack(kP007StepPlay);
  } else if (!isAsleep_) {
    doCallBack(kP007StepRock);
  }
}

void P007Baby::eatFinish() {
  playHappyAni();
  isAte_ = true;
  // Eating makes the mouth dirty again, so the routine passes through another wash; cleanFinish
  // then finds isAte_ set and asks for milk.
  isDirty_ = true;
  doCallBack(kP007StepDirty);
}

// Unlike eating, drinking leaves isDirty_ alone and goes straight on to play, without a wash in
// between.
void P007Baby::drinkFinish() {
  playHappyAni();
  isDrank_ = true;
  doCallBack(kP007StepPlay);
  resumeAni();
}

void P007Baby::playFinish() {
  playHappyAni();
  isPlayed_ = true;
  doCallBack(kP007StepRock);
}

void P007Baby::sleepFinish() {
  playSleepAni();
  isAsleep_ = true;
  doCallBack(kP007StepAsleep);
}

// The same lamp gives two outcomes. Asleep, isFinished_ is set at once but kP007StepDone follows
// only after kSleepDoneDelay, with the step left as it was meanwhile. Awake, the puppy cries, and
// the wish is disabled after the callback, so a bubble shown by the callback is hidden too.
void P007Baby::lampOffFinish() {
  if (isAsleep_) {
    playZzz();
    isFinished_ = true;
    // The actions run on the puppy itself, so it outlives them.
    runAction(engine::Sequence::create(engine::DelayTime::create(kSleepDoneDelay),
                                       engine::CallFunc::create([this] {
                                         Common::sound.stop("General:dog_zzz");
                                         doCallBack(kP007StepDone);
                                       })));
    return;
  }
  playCryAni();
  isCrying_ = true;
  doCallBack(kP007StepCrying);
  hideWantFood(true);
}

// The dirty step is reported at once, while the crying goes on for kCryStopDelay more; only then
// is isCrying_ cleared and the snot animation started.
void P007Baby::lampOnFinish() {
  // The action runs on the puppy itself, so it outlives it.
  runAction(engine::Sequence::create(engine::DelayTime::create(kCryStopDelay),
                                     engine::CallFunc::create([this] {
                                       Common::sound.stop("General:dog_cry");
                                       isCrying_ = false;
                                       playSnotAni();
                                     })));
  // The bubble the dark took away may show the wish again.
  hideWantFood(false);
  isDirty_ = true;
  doCallBack(kP007StepDirty);
}

// ---------------------------------------------------------------- animations

void P007Baby::resetPose() {
  if (skeleton_ == nullptr) return;
  skeleton_->stopAllAnimation();
  // The setup pose restores every slot's own opacity, so the hands have to be hidden again
  // afterwards, and a caller that wants to keep the dirt has to read its opacity before calling
  // this.
  skeleton_->setToSetupPose();
  hideHands();
}

// Does not test skeleton_; its callers do so first.
void P007Baby::hideHands() {
  for (const char* slot : kHandSlots)
    skeleton_->setSlotOpacity(slot, 0);
}

// Queues the second animation to loop when the first ends. The result is the length of the first
// alone, or 0 when it could not be started, so a caller can time its next move by it.
float P007Baby::playThen(const char* first, const char* next) {
  if (skeleton_ == nullptr) return 0.0f;
  engine::skeleton::TrackEntry* entry = skeleton_->playAnimation(first, false, 0);
  skeleton_->addAnimation(next, true, 0, 0.0f);
  return entry != nullptr && entry->getAnimation() != nullptr ? entry->getAnimation()->getDuration()
                                                              : 0.0f;
}

void P007Baby::playIdleAni() {
  resetPose();
  if (skeleton_ != nullptr) skeleton_->playAnimation(kAniIdle, true, 0);
}

float P007Baby::playCleanAni() {
  resetPose();
  return playThen(kAniClean, kAniIdle);
}

float P007Baby::playEatAni() {
  // Hides the bubble without disabling it, so showWantFood can bring it back.
  if (wishLayer_ != nullptr) wishLayer_->setVisible(false);
  resetPose();
  float duration = 0.0f;
  if (skeleton_ != nullptr) {
    engine::skeleton::TrackEntry* eat = skeleton_->playAnimation(kAniEat, false, 0);
    skeleton_->addAnimation(kAniHappy, false, 0, 0.0f);
    skeleton_->addAnimation(kAniIdle, true, 0, 0.0f);
    // Only the eating is measured; the happy jump and the idling queued behind it are not in the
    // result.
    if (eat != nullptr && eat->getAnimation() != nullptr)
      duration = eat->getAnimation()->getDuration();
  }
  Common::sound.play("General:dog_eat");
  return duration;
}

float P007Baby::playHappyAni() {
  resetPose();
  Common::sound.play("General:dog_happy");
  return playThen(kAniHappy, kAniIdle);
}

float P007Baby::playNoAni() {
  // Both opacities are read before resetPose wipes them and written back once the new animation
  // has started. Snot above 0 also decides that the puppy returns to the snot loop instead of
  // idling.
  const int debris = getDebrisOpacity();
  const int snot = getSnotOpacity();
  resetPose();
  const float duration = playThen(kAniNo, snot > 0 ? kAniSnot : kAniIdle);
  setDebrisOpacity(debris);
  setSnotOpacity(snot);
  Common::sound.play("General:dog_cry");
  // Reports the current step again unchanged: a refusal does not move the routine on.
  doCallBack(currentStep_);
  return duration;
}

float P007Baby::playWindAni() {
  resetPose();
  return playThen(kAniWind, kAniIdle);
}

float P007Baby::playSleepAni() {
  resetPose();
  return playThen(kAniSleep, kAniZzz);
}

void P007Baby::playSnotAni() {
  // Only the debris is carried over; the snot is always set to full, 255, whatever it was.
  const int debris = getDebrisOpacity();
  resetPose();
  if (skeleton_ != nullptr) skeleton_->playAnimation(kAniSnot, true, 0);
  setSnotOpacity(255);
  setDebrisOpacity(debris);
  Common::sound.stop("General:dog_cry");
}

void P007Baby::playCryAni() {
  resetPose();
  if (skeleton_ != nullptr) skeleton_->playAnimation(kAniCry, true, 0);
  // An earlier cry, such as the one from playNoAni, is stopped first so that two do not sound
  // together.
  Common::sound.stop("General:dog_cry");
  Common::sound.play("General:dog_cry", 0.0f, 0.0f, true, nullptr, 1.0f);
}

void P007Baby::playZzz() {
  Common::sound.play("General:dog_zzz");
  if (wishLayer_ == nullptr) return;
  // The bubble and the fruit are removed for good, as the layer now carries the particles. Its
  // actions are stopped before the scale is set, because a growth still running would overwrite
  // it.
  wishLayer_->removeAllChildren();
  wishLayer_->stopAllActions();
  wishLayer_->setScale(1.0f);
  wishLayer_->setVisible(true);
  if (engine::ParticleSystemQuad* zzz = engine::ParticleSystemQuad::create(kZzzParticle)) {
    zzz->setAutoRemoveOnFinish(true);
    zzz->setPosition({0.0f, 0.0f});
    wishLayer_->addChild(zzz);
  } else {
    engine::logError("%s: %s %s", kOwner, "no particle", kZzzParticle);
  }
}

void P007Baby::pauseAni() {
  if (skeleton_ != nullptr) skeleton_->pauseAllAnimation();
}

void P007Baby::resumeAni() {
  if (skeleton_ != nullptr) skeleton_->resumeAllAnimation();
}

// ---------------------------------------------------------------- the wish

void P007Baby::initWantFood() {
  ZRUtils::randomize();
  // Chosen before the layer is tested, so there is a wanted fruit even without a bubble; the same
  // number picks the picture file.
  wantFood_ = ZRUtils::randomInt(kFruitCount) + 1;
  if (wishLayer_ == nullptr) return;
  // At scale 0 the bubble stays unseen until showWantFood makes it grow.
  wishLayer_->setScale(0.0f);
  if (ZRSprite* bubble = ZRSprite::create(kBubbleFile)) {
    bubble->setPosition(kBubblePlace);
    wishLayer_->addChild(bubble, 1);
  }
  char fruitFile[64];
  std::snprintf(fruitFile, sizeof fruitFile, kFruitFormat, wantFood_);
  if (ZRSprite* fruit = ZRSprite::create(fruitFile)) {
    fruit->setName(kWishFruitName);
    fruit->setPosition(kWishFruitPlace);
    wishLayer_->addChild(fruit, 2);
  }
}

void P007Baby::showWantFood() {
  // A wish disabled by hideWantFood(true) ignores this call until hideWantFood(false) enables it
  // again.
  if (wishLayer_ == nullptr || !wishLayer_->isEnabled()) return;
  wishLayer_->setVisible(true);
  wishLayer_->stopAllActions();
  wishLayer_->setScale(0.0f);
  wishLayer_->runAction(engine::ScaleTo::create(kWishGrowSeconds, 1.0f));
}

// Hides the bubble in both cases; false only permits a later showWantFood and shows nothing
// itself.
void P007Baby::hideWantFood(bool disable) {
  if (wishLayer_ == nullptr) return;
  wishLayer_->setVisible(false);
  wishLayer_->setEnabled(!disable);
}
