// The babysitting level's bottle of milk: powder spooned into the bottle, which shakes it up,
// then the bottle held to the puppy's mouth until it has drunk and the bottle goes away.
#include "app/common.h"
#include "engine/actions/delay_time.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/move_by.h"
#include "engine/actions/move_to.h"
#include "engine/actions/sequence.h"
#include "engine/base/log.h"
#include "engine/base/weakly.h"
#include "framework/layout/zr_layer_json.h"
#include "framework/zr_action_set_enabled.h"
#include "game/anchored_place.h"
#include "game/levels/babysitting/p007_babysitting.h"

namespace {

// Takes the milk from the spoon to the empty bottle, with milkState_ deciding which tool works.
// Dragging the spoon onto the powder area starts the pour on the bottle skeleton, and a timed
// callback then sets kMilkMade. From then on the spoon is refused and the bottle can be dragged;
// bringing it to the mouth of a puppy that has eaten and is clean starts the drink. isBusy_ stays
// set through the pour and the drink, so neither tool can be picked up in between.
constexpr const char* kOwner = "P007_Babysitting";
/// The empty powder tin sinks away once the milk is made.
constexpr float kPowderAway = -500.0f;
constexpr float kPowderAwaySeconds = 0.5f;
/// The drinking sound: first after this, again at this share of the drink.
constexpr float kDrinkSoundDelay = 0.1f;
constexpr float kDrinkSoundAgain = 0.4f;
/// The empty bottle flies off.
constexpr float kBottleAway = 1000.0f;
constexpr float kBottleAwaySeconds = 1.0f;

/// The length of a skeleton animation, 0 for a missing one.
float animationLength(ZRSkeletonAnimation* skeleton, const char* name) {
  // A missing skeleton or animation counts as 0 seconds, so the callbacks timed by this length
  // still run and the level does not get stuck waiting.
  const engine::skeleton::Animation* animation =
      skeleton != nullptr ? skeleton->getAnimation(name) : nullptr;
  return animation != nullptr ? animation->getDuration() : 0.0f;
}

}  // namespace

void P007_Babysitting::initMilk() {
  milkState_ = kMilkNone;
  for (const char* name : {kMilkPowder, kFeeder})
    if (engine::Node* node = layoutNode(name)) node->setVisible(false);
  ZRBase* bottle = ZRBase::convertToZRBase(layoutNode(kFeederArea));
  ZRBase* spoon = ZRBase::convertToZRBase(layoutNode(kSpoonArea));
  // The two tools depend on each other, so if either is missing neither is bound.
  if (bottle == nullptr || spoon == nullptr) {
    engine::logError("%s: %s %s %s", kOwner, "no bottle or spoon:", kFeederArea, kSpoonArea);
    return;
  }
  AnchoredPlace::keep(layoutNode(kFeederArea));
  AnchoredPlace::keep(layoutNode(kSpoonArea));
  // The finger drags the touch areas and the pictures follow them. Because the two are separate
  // nodes, drinkMilk() can later tie the bottle's layer to something else.
  if (ZRBase* bottleLayer = ZRBase::convertToZRBase(layoutNode(kBottleLayer)))
    bottleLayer->followNode(bottle->nodeInstance());
  if (ZRBase* spoonPicture = ZRBase::convertToZRBase(layoutNode(kSpoon)))
    spoonPicture->followNode(spoon->nodeInstance());
  for (ZRBase* area : {bottle, spoon}) {
    // The touch end handlers slide the areas back to the position saved here.
    area->saveCurrentPosition();
    area->setClickAble(true);
    area->setMoveAble(true);
    area->noClickMoveEffect();
  }
  spoon->bindTouchCallbacks(this, &P007_Babysitting::doSpoonTouchBegin,
                            &P007_Babysitting::doSpoonWillMove, &P007_Babysitting::doSpoonTouchEnd);
  bottle->bindTouchCallbacks(this, &P007_Babysitting::doFeederTouchBegin,
                             &P007_Babysitting::doFeederWillMove,
                             &P007_Babysitting::doFeederTouchEnd);
}

// ---------------------------------------------------------------- the spoon

bool P007_Babysitting::doSpoonTouchBegin(engine::Node* node, ZRTouchEvent* event) {
  ZRBase* spoon = ZRBase::convertToZRBase(node);
  // Once the milk is made the spoon stays put. During the pour it is isBusy_ that refuses it,
  // because milkState_ does not change until the pour is over.
  if (spoon == nullptr || !spoon->isEnabled() || baby_ == nullptr || baby_->isCry() || isBusy_ ||
      milkState_ == kMilkMade)
    return false;
  stopTip(kP007TipFingerDrag);
  checkFoodScroll(false);
  if (ZRLayer* layer = layoutLayer(kFeederLayer)) {
    layer->saveCurrentZOrder();
    layer->setLocalZOrder(kZOrderLifted);
  }
  Common::sound.play("General:sfx_03");
  return true;
}

bool P007_Babysitting::doSpoonWillMove(engine::Node* node, ZRTouchEvent* event) {
  ZRBase* spoon = ZRBase::convertToZRBase(node);
  if (spoon == nullptr) return false;
  // The milk is being made: the spoon waits for the finger to let go.
  if (!spoon->isEnabled()) return false;
  // Given back on the ways out below, except when the pour starts; then the timed callback clears
  // it.
  isBusy_ = true;
  ZRBase* powder = ZRBase::convertToZRBase(layoutNode(kPowderInSpoon));
  // With kMilkNone the spoon is tested against the powder area. In any other state the target is
  // the bottle's area, where contact just disables the spoon until its release.
  ZRBase* target =
      ZRBase::convertToZRBase(layoutNode(milkState_ == kMilkNone ? kPowderArea : kFeederArea));
  if (powder == nullptr || target == nullptr ||
      !powder->getContentRectInWorld().intersectsRect(target->getContentRectInWorld())) {
    isBusy_ = false;
    return true;
  }
  // The spoon is off from first contact until doSpoonTouchEnd() has brought it home, so one drag
  // cannot start the pour twice.
  spoon->setEnabled(false);
  if (milkState_ != kMilkNone) {
    isBusy_ = false;
    return false;
  }
  if (engine::Node* picture = layoutNode(kSpoon)) picture->setVisible(false);
  ZRSkeletonAnimation* bottle = sceneJson_->getSubSkeleton(kBottleSkeleton);
  // The callback below waits for the pour's length alone: a pour of 2 seconds has the milk made
  // after 2 seconds. Without the skeleton the wait is 0 and the milk is still made.
  if (bottle != nullptr) {
    bottle->playAnimation(kFeederPour, false, 0);
    bottle->addAnimation(kFeederShake, false, 0, 0.0f);
  }
  Common::sound.play("P007:milk");
  Common::sound.play("General:shake_tao");
  // The action runs on this layer, so the layer outlives it.
  runAction(engine::Sequence::create(
      engine::DelayTime::create(animationLength(bottle, kFeederPour)),
      engine::CallFunc::create([this] {
        if (ZRSkeletonAnimation* skeleton = sceneJson_->getSubSkeleton(kBottleSkeleton))
          skeleton->stopAnimation(0);
        if (engine::Node* tin = layoutNode(kMilkPowder))
          tin->runAction(engine::MoveBy::create(kPowderAwaySeconds, {0.0f, kPowderAway}));
        if (ZRSprite* water = layoutSprite(kWater))
          water->loadSpriteTexture(kMilkFile, false, true);
        // Hands over from spoon to bottle: doSpoonTouchBegin() refuses from now on, and
        // doFeederWillMove() begins to accept.
        milkState_ = kMilkMade;
        P007Baby* baby = baby_.get();
        // The tip shows the next step that would work: the bottle for a puppy that is fed and
        // clean, the tissue for a dirty one. A clean puppy that has not finished eating gets no
        // tip here.
        if (baby != nullptr && baby->isEatFinish() && !baby->isDirty()) {
          startTip(kP007TipFingerDrag, layoutNode(kFeederArea), baby->getMouthArea(), {});
        } else if (baby != nullptr && baby->isDirty()) {
          startTip(kP007TipFingerDrag, layoutNode(kPaperBox), baby->getMouthArea(), {});
        }
        isBusy_ = false;
      })));
  return false;
}

void P007_Babysitting::doSpoonTouchEnd(engine::Node* node, ZRTouchEvent* event) {
  ZRBase* spoon = ZRBase::convertToZRBase(node);
  if (spoon == nullptr) return;
  node->stopAllActions();
  // Takes twice kToolBackSeconds, once for the way home and once as a wait, before the layer drops
  // back and the spoon is enabled.
  node->runAction(
      engine::Sequence::create(engine::MoveTo::create(kToolBackSeconds, spoon->getSavedPosition()),
                               engine::DelayTime::create(kToolBackSeconds),
                               engine::CallFunc::create(engine::weakly(
                                   this,
                                   [](P007_Babysitting* level, ZRBase* area) {
                                     if (ZRLayer* layer = level->layoutLayer(kFeederLayer))
                                       layer->restoreSavedZOrder();
                                     area->setEnabled(true);
                                   },
                                   spoon))));
}

// ---------------------------------------------------------------- the bottle

bool P007_Babysitting::doFeederTouchBegin(engine::Node* node, ZRTouchEvent* event) {
  ZRBase* bottle = ZRBase::convertToZRBase(node);
  if (bottle == nullptr || !bottle->isEnabled() || baby_ == nullptr || baby_->isCry() || isBusy_)
    return false;
  stopTip(kP007TipFingerDrag);
  checkFoodScroll(false);
  // A bottle without milk still takes the touch, though it is not lifted, so that letting go leads
  // to the spoon tip in doFeederTouchEnd().
  if (milkState_ == kMilkMade) {
    if (ZRLayer* layer = layoutLayer(kBottleLayer)) {
      layer->saveCurrentZOrder();
      layer->setLocalZOrder(kZOrderLifted);
    }
    Common::sound.play("General:sfx_03");
  }
  return true;
}

bool P007_Babysitting::doFeederWillMove(engine::Node* node, ZRTouchEvent* event) {
  ZRBase* bottle = ZRBase::convertToZRBase(node);
  // Without milk the bottle stays put.
  if (bottle == nullptr || milkState_ != kMilkMade || baby_ == nullptr) return false;
  if (!bottle->isEnabled()) return false;
  isBusy_ = true;
  ZRLayer* mouth = baby_->getMouthArea();
  if (mouth == nullptr ||
      !bottle->getContentRectInWorld().intersectsRect(mouth->getContentRectInWorld())) {
    // Carried about without reaching the mouth: other tools may be picked up after it.
    isBusy_ = false;
    return true;
  }
  bottle->setEnabled(false);
  // When the drink starts, isBusy_ stays set until the last callback of drinkMilk(). A refusal
  // clears it at once, but the bottle stays disabled until it is home, so the puppy refuses once
  // per drag.
  if (baby_->isEatFinish() && !baby_->isDirty()) {
    drinkMilk();
  } else {
    baby_->playNoAni();
    showDirtByFlags();
    isBusy_ = false;
  }
  return false;
}

// Holds the bottle at the mouth for one run of the shake animation, then sends it away. With an
// animation of 3 seconds the gulps sound at 0.1 and 1.2 seconds and the finish comes at 3.1.
// Without a skeleton the length is 0 and the finish comes at 0.1.
void P007_Babysitting::drinkMilk() {
  isDrinking_ = true;
  ZRLayer* mouth = baby_->getMouthArea();
  engine::Node* holder = layoutNode(kDrinkingLayer);
  if (engine::Node* feeder = layoutNode(kFeeder)) feeder->setVisible(false);
  if (holder != nullptr && holder->getParent() != nullptr) {
    holder->setVisible(false);
    holder->setRotation(0.0f);
    holder->setPosition(getNodePosition(mouth, holder->getParent()) +
                        engine::Vec2{kBottleAtMouthX, kBottleAtMouthY});
  }
  baby_->pauseAni();
  // The bottle's layer now follows the holder instead of the touch area. Letting go sends that
  // area home, and the bottle would leave the mouth with it if the old link stayed.
  if (ZRBase* bottleLayer = ZRBase::convertToZRBase(layoutNode(kBottleLayer)))
    bottleLayer->followNode(holder);
  ZRSkeletonAnimation* bottle = sceneJson_->getSubSkeleton(kBottleSkeleton);
  float drink = 0.0f;
  if (bottle != nullptr) {
    bottle->setLocalZOrder(kZOrderBottleSkeleton);
    bottle->playAnimation(kFeederShake, false, 0);
    drink = animationLength(bottle, kFeederShake);
  }
  auto gulp = [] { Common::sound.play("P007:drink"); };
  runAction(engine::Sequence::create(engine::DelayTime::create(kDrinkSoundDelay),
                                     engine::CallFunc::create(gulp)));
  runAction(engine::Sequence::create(engine::DelayTime::create(kDrinkSoundAgain * drink),
                                     engine::CallFunc::create(gulp)));
  // The action runs on this layer, so the layer outlives it.
  runAction(engine::Sequence::create(
      engine::DelayTime::create(kDrinkSoundDelay + drink), engine::CallFunc::create([this] {
        if (engine::Node* skeleton = layoutNode(kBottleSkeleton)) skeleton->setVisible(true);
        // Moving the holder is enough, since the bottle's layer follows it: 1000 points to the
        // right in one second.
        if (engine::Node* away = layoutNode(kDrinkingLayer))
          away->runAction(engine::MoveBy::create(kBottleAwaySeconds, {kBottleAway, 0.0f}));
        // isDrinking_ is already down when drinkFinish() runs, while isBusy_ stays up until it has
        // returned.
        isDrinking_ = false;
        if (baby_ != nullptr) baby_->drinkFinish();
        isBusy_ = false;
      })));
}

void P007_Babysitting::doFeederTouchEnd(engine::Node* node, ZRTouchEvent* event) {
  ZRBase* bottle = ZRBase::convertToZRBase(node);
  if (bottle == nullptr) return;
  node->stopAllActions();
  node->runAction(engine::Sequence::create(
      engine::MoveTo::create(kToolBackSeconds, bottle->getSavedPosition()),
      engine::CallFunc::create(engine::weakly(
          this,
          [](P007_Babysitting* level, ZRBase* area) {
            if (ZRLayer* layer = level->layoutLayer(kBottleLayer)) layer->restoreSavedZOrder();
            // Released before the milk is made, the bottle points the player back to the spoon and
            // the powder.
            if (level->milkState_ != kMilkMade)
              level->startTip(kP007TipFingerDrag, level->layoutNode(kSpoonArea),
                              level->layoutNode(kPowderArea), {});
            area->setEnabled(true);
          },
          bottle))));
}
