// The babysitting level: building, the puppy's steps and the hints that show them, the food tray,
// and the 3D projection the cradle's tilt needs while the level is on the stage.
#include "game/levels/babysitting/p007_babysitting.h"

#include "app/common.h"
#include "app/game_data_manager.h"
#include "engine/actions/delay_time.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/move_by.h"
#include "engine/actions/move_to.h"
#include "engine/actions/repeat.h"
#include "engine/actions/repeat_forever.h"
#include "engine/actions/scale_to.h"
#include "engine/actions/sequence.h"
#include "engine/base/log.h"
#include "engine/base/weakly.h"
#include "engine/scene/scene.h"
#include "framework/layout/zr_layer_json.h"
#include "framework/layout/zr_layer_json_preload.h"
#include "framework/scroll/zr_scroll_layer.h"
#include "framework/skeleton/zr_skeleton_data_cache.h"
#include "framework/zr_action_set_enabled.h"
#include "game/care_level_parts.h"
#include "game/dog_model.h"

namespace {

// Goes before this level's log lines, and is the name handed to buildLayout.
constexpr const char* kOwner = "P007_Babysitting";
constexpr const char* kFirstHintKey = "P007_Babysitting::firstHint";
constexpr const char* kWishKey = "P007_Babysitting::wish";

/// The finger's tip from the finger picture's place, for a drag hint.
constexpr engine::Vec2 kFingerDragOffset{20.0f, -46.0f};
/// The arrow's bounce and the finger's push (design points), and their times (seconds).
constexpr float kArrowBounce = 20.0f;
// One way of a bounce. Up and down take 0.4 s, three bounces 1.2 s, so with the 2 s pause an arrow
// hint repeats every 3.2 s.
constexpr float kArrowBounceSeconds = 0.2f;
constexpr unsigned kArrowBounces = 3;
// Applied twice in a push, before and after the glow is made, so the finger rises 120 points in
// 0.8 s.
constexpr float kPushRise = 60.0f;
constexpr float kPushRiseSeconds = 0.4f;
constexpr float kPushRest = 3.0f;
constexpr engine::Vec2 kGlowPlace{60.0f, 120.0f};
// The glow lasts 2.0 + 0.5 = 2.5 s. After it appears the finger still has 0.4 s of rise and 3.0 s
// of rest, so the glow is gone 0.9 s before the finger hides.
constexpr float kGlowGrowSeconds = 2.0f;
constexpr float kGlowStay = 0.5f;
constexpr float kDragShowSeconds = 0.3f;
constexpr float kDragSeconds = 0.5f;
constexpr float kDragHideSeconds = 0.1f;
/// The pause before each repeat of a hint.
constexpr float kHintPause = 2.0f;

}  // namespace

P007_Babysitting::~P007_Babysitting() = default;

engine::Scene* P007_Babysitting::createScene(void* data) {
  return createSceneWithLayer<P007_Babysitting>(data);
}

bool P007_Babysitting::asyncLoadSceneResource() {
  // The preloader installs the cache's background loader and posts the notifications the
  // loading scene counts, one pair per request. The layout brings the bottle's skeleton.
  ZRLayerJsonPreload* preload = ZRLayerJsonPreload::getInstance();
  preload->asyncPreload(kLayoutFile, nullptr, nullptr);
  // The path comes without an extension; the skeleton and its atlas share it.
  const std::string puppy = GameDataManager::getInstance()->getPuppyReclineSkeletonfilePath();
  preload->asyncPreloadOssa(puppy + ".json", puppy + ".atlas", nullptr, nullptr);
  return true;
}

// ---------------------------------------------------------------- building

bool P007_Babysitting::init() {
  if (!PBase::init()) return false;
  // Without its layout the level still counts as created. baby_ and hint_ stay null, which the
  // step and hint methods check for, and isBusy_ keeps its initial true.
  if (!CareLevelParts::buildLayout(this, kLayoutFile, kOwner)) return true;
  initBaby();
  if (baby_ == nullptr) {
    engine::logError("%s: %s", kOwner, "cannot be played without the puppy");
    setUnplayable();
    return true;
  }
  initPaper();
  initFood();
  initMilk();
  initBed();

  // A single sprite serves all three hint types; startTip swaps its picture. Its parent is the
  // layout root, so hint places are in that node's space.
  hint_ = ZRSprite::create();
  if (hint_ != nullptr) {
    hint_->setName(kHintName);
    hint_->setVisible(false);
    sceneJson_->addChild(hint_.get(), kZOrderHint);
  }
  // Nothing is touched before the first hint.
  isBusy_ = true;
  return true;
}

// Puts the puppy where the layout's marker node stands: same parent, position and z-order. On
// failure baby_ stays null, and init then marks the level unplayable.
void P007_Babysitting::initBaby() {
  engine::Node* place = layoutNode(kBabyPlace);
  if (place == nullptr || place->getParent() == nullptr) {
    engine::logError("%s: %s %s", kOwner, "no place for the puppy:", kBabyPlace);
    return;
  }
  baby_ = P007Baby::create(DogModel::getDogName());
  if (baby_ == nullptr) return;
  baby_->setPosition(place->getPosition());
  place->getParent()->addChild(baby_.get(), place->getLocalZOrder());
  // The level owns the puppy through baby_, so a callback that owned the level in turn would close
  // a reference cycle.
  baby_->setOnCallBack(engine::weakly(this, &P007_Babysitting::doStepEvent));
  ZRLayer* mouth = baby_->getMouthArea();
  if (ZRBase* debris = ZRBase::convertToZRBase(layoutNode(kDebris))) {
    debris->followNode(mouth, {0.0f, 0.0f}, true, true);
    debris->nodeInstance()->setVisible(false);
  }
  if (ZRBase* snot = ZRBase::convertToZRBase(layoutNode(kSnot))) {
    snot->followNode(mouth, {10.0f, 10.0f}, false, true);
    snot->nodeInstance()->setVisible(false);
  }
  // At the start only the nose is dirty. These flags, not the opacities, are the record that
  // showDirtByFlags restores at each dirty step.
  isDebrisShown_ = false;
  isSnotShown_ = true;
  baby_->setSnotOpacity(255);
}

void P007_Babysitting::gameStart() {
  if (baby_ == nullptr) return;
  if (engine::Node* box = layoutNode(kPaperBox)) box->setIgnoreAnchorPointForPosition(false);
  // The schedule lives on this layer, so the layer outlives it.
  scheduleOnce(
      [this](float) {
        startTip(kP007TipFingerDrag, layoutNode(kPaperBox), baby_->getMouthArea(), {});
        // Cleared only once the first hint has been started, 0.5 s after the game starts.
        isBusy_ = false;
      },
      kFirstHintDelay, kFirstHintKey);
}

// ---------------------------------------------------------------- the routine

void P007_Babysitting::doStepEvent(P007Step step) {
  // Clears the former step's hint for every step, including those that start none at once: the
  // hungry step waits for its schedule, and the last step has no hint.
  stopAllTip();
  if (baby_ == nullptr) return;
  ZRLayer* mouth = baby_->getMouthArea();
  switch (step) {
    case kP007StepDirty:
      // The dirty step comes both at the start and after the meal. isEatFinish tells them apart:
      // at the start isAte_ is false, after the meal it is true with no milk drunk yet.
      if (baby_->isEatFinish()) {
        // The meal is over: the tray goes.
        if (engine::Node* food = layoutNode(kFoodLayer))
          food->runAction(engine::MoveBy::create(kTrayAwaySeconds, {kTrayAway, 0.0f}));
      }
      showDirtByFlags();
      startTip(kP007TipFingerDrag, layoutNode(kPaperBox), mouth, {});
      break;
    case kP007StepHungry:
      // The schedule lives on this layer, so the layer outlives it.
      scheduleOnce(
          [this](float) {
            // The routine may have moved on during the 2 s wait; without this check the bubble and
            // the arrow would appear in a later step.
            if (baby_ == nullptr || baby_->getCurrentStep() != kP007StepHungry) return;
            baby_->showWantFood();
            // The arrow points at the button that opens the tray, so it is needless when the tray
            // is open already.
            if (!isTrayOpen())
              startTip(kP007TipArrow, layoutNode(kFoodButton), nullptr, {0.0f, 60.0f});
          },
          kWishDelay, kWishKey);
      break;
    case kP007StepMilk:
      // The hint follows how far the milk has come: state 0 shows spoon to powder, state 2 shows
      // bottle to mouth.
      if (milkState_ == kMilkNone) {
        startTip(kP007TipFingerDrag, layoutNode(kSpoonArea), layoutNode(kPowderArea), {});
      } else if (milkState_ == kMilkInSpoon) {
        startTip(kP007TipFingerDrag, layoutNode(kSpoonArea), layoutNode(kFeederArea), {});
      } else {
        startTip(kP007TipFingerDrag, layoutNode(kFeederArea), mouth, {});
      }
      break;
    case kP007StepPlay:
      startTip(kP007TipArrow, layoutNode(kToy), nullptr, {0.0f, 200.0f});
      break;
    case kP007StepRock:
      startTip(kP007TipFingerPush, layoutNode(kBedArea), nullptr, {200.0f, 0.0f});
      break;
    case kP007StepAsleep:
    case kP007StepCrying:
      startTip(kP007TipArrow, layoutNode(kLamp), nullptr, {0.0f, 60.0f});
      break;
    case kP007StepDone:
      playEndParticle(nullptr, {windowSize_.width * 0.5f, 0.0f});
      Common::sound.play("General:finish02");
      gameFinish(0.0f);
      break;
  }
}

void P007_Babysitting::showDirtByFlags() {
  if (baby_ == nullptr) return;
  baby_->setDebrisOpacity(isDebrisShown_ ? 255 : 0);
  baby_->setSnotOpacity(isSnotShown_ ? 255 : 0);
}

// ---------------------------------------------------------------- hints

void P007_Babysitting::startTip(P007Tip type, engine::Vec2 start, engine::Vec2 end,
                                engine::Vec2 offset) {
  // Takes places in the space of the hint's parent and keeps them in tipStart_ and tipEnd_, from
  // which updateTip builds the action.
  if (hint_ == nullptr) return;
  // The three types run under different tags, so a new hint would not replace one of another type
  // by itself.
  stopAllTip();
  tipType_ = type;
  const bool arrow = type == kP007TipArrow;
  hint_->loadSpriteTexture(arrow ? kArrowFile : kFingerFile, false, true);
  hint_->setRotation(arrow ? 180.0f : 0.0f);
  // A drag ignores the caller's offset. Both ends shift alike: a start of (100, 200) puts the
  // picture at (120, 154), so that the fingertip, not the picture's middle, marks the place.
  if (type == kP007TipFingerDrag) offset = kFingerDragOffset;
  tipStart_ = start + offset;
  tipEnd_ = end + offset;
  updateTip(kHintPause);
}

void P007_Babysitting::startTip(P007Tip type, engine::Node* start, engine::Node* end,
                                engine::Vec2 offset) {
  if (hint_ == nullptr) return;
  engine::Node* space = hint_->getParent();
  // Places are read once, here; a node that moves later does not take the hint with it. A null end
  // does no harm to the arrow and the push, which use the start alone.
  const engine::Vec2 from = start != nullptr ? getNodePosition(start, space) : engine::Vec2();
  const engine::Vec2 to = end != nullptr ? getNodePosition(end, space) : engine::Vec2();
  startTip(type, from, to, offset);
}

void P007_Babysitting::updateTip(float delay) {
  if (hint_ == nullptr) return;
  ZRSprite* hint = hint_.get();
  // Calling this again for the same type replaces the running action rather than adding a second
  // one that moves the same sprite.
  hint->stopActionByTag(tipType_);
  engine::FiniteTimeAction* body = nullptr;
  switch (tipType_) {
    case kP007TipArrow:
      // Each bounce begins by placing the arrow at its start, so rounding in the relative moves
      // cannot add up over the repeats.
      body = engine::Repeat::create(
          engine::Sequence::create(
              engine::Place::create(tipStart_), engine::Show::create(),
              engine::MoveBy::create(kArrowBounceSeconds, {0.0f, kArrowBounce}),
              engine::MoveBy::create(kArrowBounceSeconds, {0.0f, -kArrowBounce}),
              engine::Hide::create()),
          kArrowBounces);
      break;
    case kP007TipFingerPush:
      // The glow lives under the finger and goes by itself.
      body = engine::Sequence::create(
          engine::Place::create(tipStart_), engine::Show::create(),
          engine::MoveBy::create(kPushRiseSeconds, {0.0f, kPushRise}),
          engine::CallFunc::create([hint] {
            // The raw `hint` pointer holds here because this callback runs as part of an action on
            // that very sprite.
            ZRSprite* glow = ZRSprite::create(kPushGlowFile);
            if (glow == nullptr) return;
            glow->setPosition(kGlowPlace);
            glow->setScale(0.0f);
            hint->addChild(glow, -1);
            glow->runAction(engine::Sequence::create(
                engine::ScaleTo::create(kGlowGrowSeconds, 1.0f),
                engine::DelayTime::create(kGlowStay), engine::RemoveSelf::create()));
          }),
          engine::MoveBy::create(kPushRiseSeconds, {0.0f, kPushRise}),
          engine::DelayTime::create(kPushRest), engine::Hide::create());
      break;
    case kP007TipFingerDrag:
      body = engine::Sequence::create(engine::Place::create(tipStart_), engine::Show::create(),
                                      engine::DelayTime::create(kDragShowSeconds),
                                      engine::MoveTo::create(kDragSeconds, tipEnd_),
                                      engine::DelayTime::create(kDragHideSeconds),
                                      engine::Hide::create());
      break;
  }
  // The delay is inside the repeated sequence, so the pause comes before every round and not just
  // the first. Each body ends hidden, so nothing shows during it.
  engine::Action* hintAction = engine::RepeatForever::create(
      engine::Sequence::create(engine::DelayTime::create(delay), body));
  hintAction->setTag(tipType_);
  hint->runAction(hintAction);
}

void P007_Babysitting::stopTip(P007Tip type) {
  if (hint_ != nullptr) hint_->stopActionByTag(type);
  stopAllTip();
}

// Safe to call with no hint running, and startTip relies on it to leave a hidden sprite with no
// children.
void P007_Babysitting::stopAllTip() {
  if (hint_ == nullptr) return;
  for (P007Tip type : {kP007TipFingerDrag, kP007TipArrow, kP007TipFingerPush})
    hint_->stopActionByTag(type);
  // Takes away a glow that is still growing, whose own RemoveSelf has not been reached.
  hint_->removeAllChildren();
  // A stopped action never gets to its closing Hide, so the sprite must be hidden here.
  hint_->setVisible(false);
}

// Looks for the action, not for visibility, so it is true during the pause between two rounds as
// well.
bool P007_Babysitting::isTipRunning() const {
  if (hint_ == nullptr) return false;
  for (P007Tip type : {kP007TipFingerDrag, kP007TipArrow, kP007TipFingerPush})
    if (hint_->getActionByTag(type) != nullptr) return true;
  return false;
}

// ---------------------------------------------------------------- the tray

bool P007_Babysitting::isTrayOpen() const {
  ZRScrollLayer* tray = getFoodScroll();
  // The string changes when the slide starts, so a tray still sliding out already counts as open.
  return tray != nullptr && tray->getUserString() == kTrayOpen;
}

void P007_Babysitting::checkFoodScroll(bool open) {
  ZRScrollLayer* tray = getFoodScroll();
  if (tray == nullptr) return;
  float x = 0.0f;
  // Anything but "max" counts as open. An open tray therefore closes whatever `open` says, which
  // makes checkFoodScroll(true) a toggle and checkFoodScroll(false) a plain close.
  if (tray->getUserString() != kTrayClosed) {
    tray->setUserString(kTrayClosed);
    x = tray->getMaxPosition();
  } else if (open) {
    tray->setUserString(kTrayOpen);
    x = tray->getMinPosition();
  } else {
    return;
  }
  // The slide shares the scroll layer's own action tag; stopping that action first keeps two moves
  // from pulling at x together.
  tray->stopActionByTag(ZRScrollLayer::kScrollActionTag);
  engine::Action* move = engine::MoveTo::create(kTrayMoveSeconds, {x, tray->getPositionY()});
  move->setTag(ZRScrollLayer::kScrollActionTag);
  tray->runAction(move);
}

bool P007_Babysitting::onTouchBegan(engine::Touch* touch, engine::Event* event) {
  // Runs before the base handles the touch. Passing false means a touch can close the tray here
  // but not open it.
  checkFoodScroll(false);
  return PBase::onTouchBegan(touch, event);
}

// ---------------------------------------------------------------- look-ups

ZRScrollLayer* P007_Babysitting::getFoodScroll() const {
  return sceneJson_ != nullptr ? sceneJson_->getSubScrollLayer(kFoodScroll) : nullptr;
}

ZRSprite* P007_Babysitting::getFood(int number) const {
  // Keeps the name within the five fruits; 3 gives "food3".
  if (number < 1 || number > P007Baby::kFruitCount) return nullptr;
  return layoutSprite(kFoodPrefix + std::to_string(number));
}

void P007_Babysitting::pauseTouches(engine::Node* node, float seconds) {
  if (node == nullptr) return;
  // The enabling is an action on the node itself, so stopping the node's actions before `seconds`
  // have passed leaves it disabled.
  node->runAction(engine::Sequence::create(ZRActionSetEnabled::create(false, false),
                                           engine::DelayTime::create(seconds),
                                           ZRActionSetEnabled::create(true, false)));
}

// ---------------------------------------------------------------- stage

void P007_Babysitting::onEnter() {
  engine::Director* director = engine::Director::getInstance();
  // Remembers the projection only once until onExit; a second entry would otherwise save ThreeD as
  // the one to give back.
  if (!hasProjection_) {
    previousProjection_ = director->getProjection();
    hasProjection_ = true;
  }
  director->setProjection(engine::Projection::ThreeD);
  PBase::onEnter();
}

void P007_Babysitting::onExit() {
  if (hasProjection_) {
    engine::Director::getInstance()->setProjection(previousProjection_);
    // Lets the next onEnter read the projection in force at that time.
    hasProjection_ = false;
  }
  PBase::onExit();
}
