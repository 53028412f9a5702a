// The look-after level's tool reactions: a tool picked up, dragged over its target and put
// down; a tool back at rest; the dog's animation completions and her idle timer.
#include "game/levels/look_after/p001_look_after.h"

#include "app/common.h"
#include "engine/actions/actions.h"
#include "engine/render/render_texture.h"
#include "framework/layout/zr_layer_json.h"
#include "framework/utils/zr_utils.h"

namespace {

constexpr const char* kDogIdleKey = "P001_LookAfter::playDogAnimation";
/// Picked up, the dog food shows its open picture.
constexpr const char* kFoodClosed = "food";
constexpr const char* kFoodOpen = "foodopen";
/// Seconds: a tool other than the dog food sends the dog food home after this, this fast.
constexpr float kCalmDogFoodDelay = 0.31f;
constexpr float kCalmDogFoodOnPickSeconds = 0.1f;
constexpr float kCalmDogFoodOnDropSeconds = 0.2f;
/// Seconds before the tool guide is calmed after a tool's task has started.
constexpr float kStopGuideDelay = 0.2f;
/// Where a picked lens and clipper go, from the touch (their parent's space, design points).
constexpr engine::Vec2 kLensFromTouch{-30.0f, 30.0f};
constexpr engine::Vec2 kClipperFromTouch{-20.0f, 20.0f};
constexpr float kPickMoveSeconds = 0.1f;
/// The magnifier's place from the lens (layout space, design points).
constexpr engine::Vec2 kMagnifierFromLens{-1.0f, 13.0f};
/// Shaving stops buzzing when the shaver is farther than this from the tuft.
constexpr float kShavingSoundReach = 100.0f;

int toolTag(ZRBase* base) {
  return base != nullptr ? static_cast<int>(base->getUserTag()) : -1;
}

/// The dog food's picture, open or closed.
void showFoodOpen(ZRSprite* food, bool open) {
  if (food == nullptr) return;
  std::string file = food->getSpriteFileName();
  const bool isOpen = file.find(kFoodOpen) != std::string::npos;
  if (open == isOpen) return;
  if (open ? ZRUtils::replace(&file, kFoodClosed, kFoodOpen)
           : ZRUtils::replace(&file, kFoodOpen, kFoodClosed))
    food->loadSpriteTexture(file, false, true);
}

}  // namespace

// ---------------------------------------------------------------- picking a tool up

bool P001_LookAfter::onTouchToolBegin(engine::Node* node, ZRTouchEvent* event) {
  ZRBase* base = ZRBase::convertToZRBase(node);
  auto* tool = dynamic_cast<ZRSprite*>(node);
  if (base == nullptr || tool == nullptr || event == nullptr || !toolTouchAllowed_) return false;
  // Refused before anything changes: a refused touch leaves the tool and the level as they were.
  if (isDogTaskRunning() || (dog_ != nullptr && dog_->getPlayingAnimationName(0) == kAniEatFruit))
    return false;

  const int tag = toolTag(base);
  node->setLocalZOrder(kZOrderToolInHand);
  base->setMoveAble(true);
  base->setClickAble(true);
  toolTouchAllowed_ = false;
  setToolInHand(tool);
  stopToolSpriteGuide();
  if (tool != dogFood_.get()) calmDogFood(kCalmDogFoodDelay, kCalmDogFoodOnPickSeconds);

  if (arrowTip_ != nullptr) arrowTip_->setVisible(false);
  if (isFruitTrayOpen_ && tag != kTagFruit) {
    closeFruitTray(0.2f);
    if (wishBubble_ != nullptr) wishBubble_->setScale(0.0f);
  }
  Common::sound.play("General:sfx_03");

  // Where the heal guide arrow points while the tool is held (only while its task is open).
  const bool isOpen = !isMedicalRecordDone(base->getUserString());
  engine::Vec2 guide;
  switch (tag) {
    case kTagDogFood:
      showFoodOpen(tool, true);
      guide = getWorldPosition(bowl_.get());
      break;
    case kTagShaver:
      if (shaverAnimation_ != nullptr) shaverAnimation_->setVisible(true);
      Common::sound.play(kSoundShaver);
      guide = getWorldPosition(furs_.random());
      break;
    case kTagLens:
      tool->loadSpriteTextureAddSuffix("_", "1", false);
      tool->runAction(engine::MoveTo::create(kPickMoveSeconds, event->location + kLensFromTouch));
      beginVisitModel();
      // The magnifier shows from the first move on.
      if (magnifier_ != nullptr) magnifier_->setVisible(false);
      guide = getWorldPosition(bugSpots_.random());
      break;
    case kTagRadio:
      tool->loadSpriteTextureAddSuffix("_", "1", false);
      guide = getWorldPosition(bowl_.get()) + kRadioOffsetFromBowl;
      break;
    case kTagClipper:
      guide = getWorldPosition(claws_.random());
      tool->runAction(
          engine::MoveTo::create(kPickMoveSeconds, event->location + kClipperFromTouch));
      break;
    case kTagFruit:
      guide = getWorldPosition(mouth_.get());
      break;
    default:
      break;
  }
  if (isOpen && guide != engine::Vec2()) setHealGuidePosition(convertToNodeSpace(guide));
  return true;
}

// ---------------------------------------------------------------- dragging it

bool P001_LookAfter::onTouchToolMoveing(engine::Node* node, ZRTouchEvent* event) {
  ZRBase* base = ZRBase::convertToZRBase(node);
  auto* tool = dynamic_cast<ZRSprite*>(node);
  if (base == nullptr || tool == nullptr) return true;
  engine::RefPtr<P001_LookAfter> keep(this);
  if (arrowTip_ != nullptr) arrowTip_->setVisible(false);
  const bool isFeeding = getMedicalRecordState(kRecordDogFood) == MedicalRecord::kInUse;

  switch (toolTag(base)) {
    case kTagDogFood: {
      const bool isPropIdle = dogFoodProp_ == nullptr || !dogFoodProp_->isVisible();
      if (bowl_ != nullptr && isPropIdle && !isFeeding &&
          isOneCollideWithOne(getWorldPosition(bowl_.get()), tool, true, 50.0f, 30.0f)) {
        stopPlayDogAnimation();
        setMedicalRecordState(kRecordDogFood, MedicalRecord::kInUse);
        tool->setMoveAble(false);
        tool->setClickAble(true);
        dealDogfood(tool);
      }
      break;
    }
    case kTagShaver:
      for (const RubbingTask::Hit& hit : shaving_.rub(tool, furs_)) {
        stopPlayDogAnimation();
        if (!Common::sound.isPlaying(kSoundShaving)) Common::sound.play(kSoundShaving);
        if (GetDistance(tool, hit.anchor.get()) > kShavingSoundReach)
          Common::sound.stop(kSoundShaving);
        if (hit.showsEffect)
          addParticleEffect(kFurParticleFile, inLayout(getWorldPosition(hit.anchor.get())));
        if (hit.isDone) dealHairs(hit.anchor.get());
      }
      break;
    case kTagLens: {
      if (magnifier_ != nullptr) {
        magnifier_->setPosition(inLayout(getWorldPosition(tool)) + kMagnifierFromLens);
        magnifier_->setVisible(true);
      }
      if (isFeeding) break;
      for (const engine::RefPtr<ZRSprite>& spot : bugSpots_.anchors()) {
        spot->setOpacity(0);
        spot->setVisible(GetDistance(spot.get(), tool) < kBugVisible);
      }
      ZRSprite* found = bugSpots_.findNear(tool, kBugFound);
      if (found == nullptr || !tool->isEnabled() || isMedicalRecordDone(kRecordLens)) break;
      found->setVisible(false);
      tool->setEnabled(false);
      stopPlayDogAnimation();
      setMedicalRecordState(kRecordLens, MedicalRecord::kInUse);
      tool->setMoveAble(false);
      tool->setClickAble(true);
      tool->setVisible(false);
      if (magnifier_ != nullptr) magnifier_->setVisible(false);
      if (engine::Node* parent = tool->getParent())
        tool->setPosition(parent->convertToNodeSpace(getVisibleCenter()));
      showDialog(1, found);
      return false;
    }
    case kTagRadio:
      if (bowl_ != nullptr &&
          isOneCollideWithOne(getWorldPosition(bowl_.get()) + kRadioOffsetFromBowl, tool, true,
                              50.0f, 30.0f)) {
        stopPlayDogAnimation();
        stopHealSpriteGuide();
        setMedicalRecordState(kRecordRadio, MedicalRecord::kInUse);
        tool->setMoveAble(false);
        tool->setClickAble(true);
        dealRadio(tool);
        tool->setVisible(false);
      }
      break;
    case kTagClipper: {
      if (isFeeding || isClawCutStarted_ || isMedicalRecordDone(kRecordClipper)) break;
      ZRSprite* claw = claws_.findUnderTool(tool, {20.0f, 20.0f});
      if (claw == nullptr) break;
      isClawCutStarted_ = true;
      stopPlayDogAnimation();
      stopHealSpriteGuide();
      setMedicalRecordState(kRecordClipper, MedicalRecord::kInUse);
      tool->setMoveAble(false);
      tool->setClickAble(true);
      tool->setVisible(false);
      showDialog(2, claw);
      break;
    }
    case kTagFruit:
      if (mouth_ != nullptr && tool->isEnabled() && !isMedicalRecordDone(kRecordFruit) &&
          isOneCollideWithOne(getWorldPosition(mouth_.get()), tool, true, 50.0f, 30.0f)) {
        stopPlayDogAnimation();
        tool->setEnabled(false);
        dealFruit(tool);
      }
      break;
    default:
      break;
  }
  return true;
}

// ---------------------------------------------------------------- putting it down

void P001_LookAfter::onTouchToolEnd(engine::Node* node, ZRTouchEvent* event) {
  ZRBase* base = ZRBase::convertToZRBase(node);
  auto* tool = dynamic_cast<ZRSprite*>(node);
  if (base == nullptr || tool == nullptr) return;
  engine::RefPtr<P001_LookAfter> keep(this);
  engine::RefPtr<ZRSprite> held(tool);
  const int tag = toolTag(base);
  isClawCutStarted_ = false;

  if (getMedicalRecordState(base->getUserString()) == MedicalRecord::kInUse) {
    // The task goes on without the finger: "nouse" coming home gives the other tools back.
    if (noUse_ != nullptr) {
      restoreToolStatus(noUse_.get(), kNoUseRestoreSeconds, false);
    } else {
      runAfter(kNoUseRestoreSeconds, [this] { toolTouchAllowed_ = true; });
    }
    runAfter(kStopGuideDelay, [this] { stopToolSpriteGuide(); });
    Common::sound.stop(kSoundShaver);
    Common::sound.stop(kSoundShaving);
    if (tag != kTagDogFood) return;
  } else {
    tool->setLocalZOrder(kZOrderToolAtRest);
    tool->loadSpriteTextureRemoveSuffix("_", false);
  }
  if (tag == kTagDogFood && getMedicalRecordState(kRecordDogFood) == MedicalRecord::kInUse &&
      isDogFoodEating_)
    return;

  restoreToolStatus(tool, kRestoreSeconds, true);
  if (tag != kTagDogFood) {
    engine::RefPtr<ZRSprite> released(tool);
    runAfter(kCalmDogFoodDelay, [this, released] {
      for (ZRSprite* calmed : {dogFood_.get(), released.get()}) {
        if (calmed == nullptr) continue;
        calmed->stopAllActions();
        calmed->runAction(
            engine::MoveTo::create(kCalmDogFoodOnDropSeconds, calmed->getSavedPosition()));
      }
    });
  }
  if (radioAnimation_ != nullptr && radioAnimation_->isVisible() && arrowTip_ != nullptr)
    arrowTip_->setVisible(true);

  switch (tag) {
    case kTagDogFood:
      showFoodOpen(tool, false);
      break;
    case kTagShaver:
      if (shaverAnimation_ != nullptr) shaverAnimation_->setVisible(false);
      Common::sound.stop(kSoundShaver);
      Common::sound.stop(kSoundShaving);
      break;
    case kTagLens:
      endVisitModel();
      break;
    case kTagFruit:
      runAfter(kCalmDogFoodDelay, [this] { stopToolSpriteGuide(); });
      break;
    default:
      break;
  }
}

void P001_LookAfter::calmDogFood(float delay, float seconds) {
  runAfter(delay, [this, seconds] {
    if (dogFood_ == nullptr) return;
    dogFood_->stopAllActions();
    dogFood_->runAction(engine::MoveTo::create(seconds, dogFood_->getSavedPosition()));
  });
}

void P001_LookAfter::onNotifyOverToolRestored(engine::Node* node) {
  engine::RefPtr<P001_LookAfter> keep(this);
  PBase::onNotifyOverToolRestored(node);
  // A task played again after its record was counted (the food poured once more) must not
  // stay "in use": that would refuse every tool for good.
  if (ZRBase* base = ZRBase::convertToZRBase(node);
      base != nullptr && isMedicalRecordDone(base->getUserString()))
    setMedicalRecordState(base->getUserString(), MedicalRecord::kHealed);
  starPlayDogAnimation();
  toolTouchAllowed_ = true;
}

// ---------------------------------------------------------------- the dog

bool P001_LookAfter::isDogIdleTimerOn() const {
  return isScheduled(kDogIdleKey);
}

void P001_LookAfter::starPlayDogAnimation() {
  // Restarted: the next idle special comes a whole interval after the last task.
  unschedule(kDogIdleKey);
  // Scheduled on this level: it never outlives it.
  schedule([this](float dt) { playDogAnimation(dt); }, kDogIdleInterval, kDogIdleKey);
}

void P001_LookAfter::stopPlayDogAnimation() {
  unschedule(kDogIdleKey);
}

bool P001_LookAfter::isDogEating() const {
  if (dog_ == nullptr) return false;
  const std::string playing = dog_->getPlayingAnimationName(0);
  return playing == kAniEatFood || playing == kAniEatFruit;
}

void P001_LookAfter::playDogAnimation(float dt) {
  // Eating is never cut short: its end counts the task.
  if (dog_ == nullptr || !dog_->isSkeletonAniCompleted(kTrackTapped) || isDogEating()) return;
  dog_->stopAnimation(0);
  dog_->playAnimation(kAniIdleSpecial, false, kTrackIdleSpecial);
}

void P001_LookAfter::playDogHappy() {
  if (dog_ == nullptr || isDogEating()) return;
  dog_->playAnimation(kAniHappy, false, 0);
  Common::sound.play("General:dog_happy");
}

void P001_LookAfter::onAnimationCompleted(int trackIndex, int loopCount) {
  if (dog_ == nullptr) return;
  engine::RefPtr<P001_LookAfter> keep(this);
  // What ended on track 0 (other tracks only ever play the specials).
  const std::string ended = trackIndex == 0 ? dog_->getPlayingAnimationName(0) : std::string();
  if (ended == kAniHappy || trackIndex == kTrackIdleSpecial || trackIndex == kTrackTapped) {
    dog_->playAnimation(kAniIdle, true, 0);
  } else if (ended == kAniEatFood) {
    dog_->playAnimation(kAniHappy, false, 0);
    Common::sound.play("General:dog_happy");
    if (dogFood_ != nullptr && !isMedicalRecordDone(kRecordDogFood)) {
      completeOneStep(dogFood_.get(), bowl_.get(), false);
      onNotifyOverToolRestored(dogFood_.get());
    }
  } else if (ended == kAniEatFruit) {
    dog_->playAnimation(kAniHappy, false, 0);
    Common::sound.play("General:dog_happy");
    if (basket_ != nullptr) {
      completeOneStep(basket_.get(), mouth_.get(), false);
      onNotifyOverToolRestored(basket_.get());
    }
  }
}
