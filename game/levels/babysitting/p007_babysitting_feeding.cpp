// The babysitting level's tissue and food tray: the runny nose and dirty mouth wiped, the fruit
// the puppy wishes for taken from the tray to its mouth.
#include <algorithm>

#include "app/common.h"
#include "engine/actions/delay_time.h"
#include "engine/actions/fade_to.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/jump_to.h"
#include "engine/actions/move_to.h"
#include "engine/actions/sequence.h"
#include "engine/base/log.h"
#include "engine/base/weakly.h"
#include "engine/events/touch.h"
#include "framework/layout/zr_layer_json.h"
#include "framework/scroll/zr_scroll_layer.h"
#include "framework/utils/zr_utils.h"
#include "game/anchored_place.h"
#include "game/levels/babysitting/p007_babysitting.h"

namespace {

// Moves the tissue and the fruit to the puppy's mouth and plays out what happens there. Both tools
// share one pattern of touch callbacks: begin decides whether the drag may start, move compares
// the tool's rectangle with the mouth area, and end sends the tool back to its saved position.
// isBusy_ is set at begin and cleared by the callback that runs once the tool is home, so one drag
// shuts out another. Eating puts debris round the mouth and wiping takes it off again.
constexpr const char* kOwner = "P007_Babysitting";
constexpr float kTissueToFingerSeconds = 0.1f;
/// The thrown tissue: its wait, its jump (seconds, design points) and its fade.
constexpr float kSpitballWait = 0.1f;
constexpr float kSpitballJumpSeconds = 0.5f;
constexpr float kSpitballJumpHeight = 100.0f;
constexpr float kSpitballReach = 500.0f;
constexpr int kSpitballReachSpread = 100;
constexpr float kSpitballDrop = -50.0f;
constexpr float kSpitballFadeSeconds = 0.1f;
constexpr float kFoodToMouthSeconds = 0.2f;
/// The basket refuses taps this long after one.
constexpr float kFoodButtonPause = 0.3f;

}  // namespace

// ---------------------------------------------------------------- the tissue

void P007_Babysitting::initPaper() {
  // The finger drags this touch area, not the picture. The picture stays hidden until the first
  // move of a drag and follows the area. Without the area nothing is bound and the tissue cannot
  // be used.
  engine::Node* area = layoutNode(kPaperArea);
  ZRBase* tissue = ZRBase::convertToZRBase(area);
  if (tissue == nullptr) {
    engine::logError("%s: %s %s", kOwner, "no tissue:", kPaperArea);
    return;
  }
  AnchoredPlace::keep(area);
  tissue->saveCurrentPosition();
  tissue->setClickAble(true);
  tissue->setMoveAble(true);
  tissue->noClickMoveEffect();
  tissue->bindTouchCallbacks(this, &P007_Babysitting::doPaperTouchBegin,
                             &P007_Babysitting::doPaperWillMove,
                             &P007_Babysitting::doPaperTouchEnd);
  if (engine::Node* paper = layoutNode(kPaper)) paper->setVisible(false);
}

bool P007_Babysitting::doPaperTouchBegin(engine::Node* node, ZRTouchEvent* event) {
  ZRBase* tissue = ZRBase::convertToZRBase(node);
  // A clean or crying puppy, or another tool in use, refuses the drag. The isBusy_ check also
  // protects the saved draw order: a second begin before the tissue is home would save
  // kZOrderLifted as the order to return to.
  if (tissue == nullptr || !tissue->isEnabled() || baby_ == nullptr || !baby_->isDirty() ||
      baby_->isCry() || isBusy_)
    return false;
  stopTip(kP007TipFingerDrag);
  checkFoodScroll(false);
  if (event != nullptr && event->touch != nullptr && node->getParent() != nullptr) {
    const engine::Vec2 finger = node->getParent()->convertToNodeSpace(event->touch->getLocation());
    node->runAction(engine::MoveTo::create(kTissueToFingerSeconds, finger));
  }
  // The user tag counts the wiping moves of this drag alone. Letting go halfway loses the
  // progress: the next drag counts from 0, and its first wiping move puts the dirt back to nearly
  // full opacity.
  tissue->setUserTag(0.0f);
  if (ZRBase* paper = ZRBase::convertToZRBase(layoutNode(kPaper)))
    paper->followNode(node, {}, true, true);
  Common::sound.stop("General:sfx_03");
  Common::sound.play("General:sfx_03");
  if (ZRLayer* layer = layoutLayer(kPaperLayer)) {
    layer->saveCurrentZOrder();
    layer->setLocalZOrder(kZOrderLifted);
  }
  isBusy_ = true;
  return true;
}

// Progress is one step per move event with the tissue over the mouth, so resting it there does
// nothing. Moves elsewhere keep the drag alive without counting. The finish comes on the move
// after kWipeMoves.
bool P007_Babysitting::doPaperWillMove(engine::Node* node, ZRTouchEvent* event) {
  ZRBase* tissue = ZRBase::convertToZRBase(node);
  if (tissue == nullptr || baby_ == nullptr || !baby_->isDirty()) return false;
  if (engine::Node* paper = layoutNode(kPaper)) paper->setVisible(true);
  ZRLayer* mouth = baby_->getMouthArea();
  if (mouth == nullptr ||
      !tissue->getContentRectInWorld().intersectsRect(mouth->getContentRectInWorld()))
    return true;
  const float wiped = tissue->getUserTag() + 1.0f;
  tissue->setUserTag(wiped);
  Common::sound.play("P005:rub");
  // The dirt and the snot fade as the tissue works.
  const int left = static_cast<int>((kWipeMoves - wiped) / kWipeMoves * 255.0f);
  // Opacity 0 means the stain is not there, so it is left alone. The floor of 1 keeps a stain
  // present until the finish sets 0: with kWipeMoves at 20, for example, move 10 gives 127, move
  // 20 gives 0 raised to 1, and move 21 gives -12 raised to 1.
  if (baby_->getDebrisOpacity() != 0) baby_->setDebrisOpacity(std::max(left, 1));
  if (baby_->getSnotOpacity() != 0) baby_->setSnotOpacity(std::max(left, 1));
  if (wiped <= kWipeMoves) return true;

  baby_->playCleanAni();
  if (engine::Node* paper = layoutNode(kPaper)) paper->setVisible(false);
  Common::sound.stop("P005:rub");
  playFinish01Particle(mouth);
  Common::sound.play("General:finish01");
  throwSpitball(node);
  isDebrisShown_ = false;
  isSnotShown_ = false;
  baby_->setDebrisOpacity(0);
  baby_->setSnotOpacity(0);
  baby_->cleanFinish();
  return true;
}

// The flying tissue is a separate sprite, so the dragged area can go home on its own. The start
// point is converted into the ball's parent space. From (200, 300) with a random part of 40 the
// ball lands at (740, 250), and it is hidden 0.7 seconds after the throw.
void P007_Babysitting::throwSpitball(engine::Node* tissue) {
  ZRSprite* ball = layoutSprite(kSpitball);
  if (ball == nullptr || ball->getParent() == nullptr) return;
  const engine::Vec2 from = getNodePosition(tissue, ball->getParent());
  // An earlier throw still running would fade and hide the new ball. A finished one leaves the
  // sprite hidden at opacity 0, so both are reset before the flight.
  ball->stopAllActions();
  ball->setPosition(from);
  ball->setOpacity(255);
  ball->setVisible(true);
  const engine::Vec2 to{
      from.x + kSpitballReach + static_cast<float>(ZRUtils::randomInt(kSpitballReachSpread)),
      from.y + kSpitballDrop};
  ball->runAction(engine::Sequence::create(
      engine::DelayTime::create(kSpitballWait),
      engine::JumpTo::create(kSpitballJumpSeconds, to, kSpitballJumpHeight, 1),
      engine::FadeOut::create(kSpitballFadeSeconds), engine::Hide::create()));
}

void P007_Babysitting::doPaperTouchEnd(engine::Node* node, ZRTouchEvent* event) {
  ZRBase* tissue = ZRBase::convertToZRBase(node);
  if (tissue == nullptr) return;
  // Ends the short slide to the finger begun at touch begin, which would otherwise compete with
  // the way home.
  node->stopAllActions();
  tissue->restoreSavedPosition(
      kToolBackSeconds, false, true, false, 0.0f, engine::weakly(this, [](P007_Babysitting* level) {
        // Runs once the tissue is back: the picture lets go of the area and hides, the layer
        // regains its saved order, and after that another tool may be picked up.
        if (ZRBase* paper = ZRBase::convertToZRBase(level->layoutNode(kPaper))) {
          paper->followNode(nullptr);
          paper->nodeInstance()->setVisible(false);
        }
        if (ZRLayer* layer = level->layoutLayer(kPaperLayer)) layer->restoreSavedZOrder();
        level->isBusy_ = false;
      }));
}

// ---------------------------------------------------------------- the food tray

void P007_Babysitting::initFood() {
  // The tray stands on the right edge of what the window shows, whatever its shape.
  if (ZRLayer* tray = layoutLayer(kFoodLayer)) {
    AnchoredPlace::keep(tray);
    // With a window starting at x = 0, 1000 wide, and kTrayFromRight at 100, for example, the tray
    // stands at 900. The position is saved after this, so the saved one is the adjusted one.
    tray->setPositionX(visibleOrigin_.x + visibleSize_.width - kTrayFromRight);
    tray->saveCurrentPosition();
  }
  if (ZRScrollLayer* scroll = getFoodScroll()) {
    scroll->setUserString(kTrayClosed);
    scroll->pauseScroll();
  } else {
    engine::logError("%s: %s %s", kOwner, "no food tray:", kFoodScroll);
  }
  if (ZRBase* button = ZRBase::convertToZRBase(layoutNode(kFoodButton))) {
    button->setClickAble(true);
    button->setOnClick(engine::weakly(this, &P007_Babysitting::doFoodClick));
  }
  for (int number = 1; number <= P007Baby::kFruitCount; ++number) {
    ZRSprite* food = getFood(number);
    if (food == nullptr) {
      engine::logError("%s: %s %s%d", kOwner, "no fruit", kFoodPrefix, number);
      continue;
    }
    // The tag is the fruit's number, compared with getWantFood() when the fruit reaches the mouth.
    // The draw order saved below is what it returns to after being lifted to kZOrderFoodCopy.
    food->setTag(number);
    food->setLocalZOrder(number);
    food->saveCurrentPosition();
    food->saveCurrentZOrder();
    food->setClickAble(true);
    food->setMoveAble(true);
    food->noClickMoveEffect();
    // The tray made its items let touches through; a fruit in the hand must keep its touch
    // from the level, whose touches close the tray.
    food->setTouchSwallowsTouches(true);
    food->bindTouchCallbacks(this, &P007_Babysitting::doFoodTouchBegin,
                             &P007_Babysitting::doFoodWillMove, &P007_Babysitting::doFoodTouchEnd);
    if (baby_ != nullptr && number == baby_->getWantFood()) food->setName(kWishedFoodName);
  }
}

void P007_Babysitting::doFoodClick(engine::Node* node, ZRTouchEvent* event) {
  ZRBase* button = ZRBase::convertToZRBase(node);
  if (button == nullptr || !button->isEnabled() || baby_ == nullptr || baby_->isCry() || isBusy_)
    return;
  Common::sound.play("Common:button2");
  stopTip(kP007TipArrow);
  checkFoodScroll(true);
  pauseTouches(node, kFoodButtonPause);
}

bool P007_Babysitting::doFoodTouchBegin(engine::Node* node, ZRTouchEvent* event) {
  auto* food = dynamic_cast<ZRSprite*>(node);
  if (food == nullptr || !food->isEnabled() || baby_ == nullptr || baby_->isCry() || isBusy_ ||
      !isTrayOpen())
    return false;
  stopTip(kP007TipArrow);
  // A copy above the whole room follows the fruit, so it is never hidden behind the cradle.
  auto* copy = dynamic_cast<ZRSprite*>(sceneJson_->getChildByTag(kTagFoodCopy));
  if (copy == nullptr) {
    copy = ZRSprite::create(food->getSpriteFileName());
    if (copy != nullptr) {
      copy->setName(kFoodCopyName);
      sceneJson_->addChild(copy, kZOrderFoodCopy, kTagFoodCopy);
    }
  }
  if (copy != nullptr) {
    // The copy found by its tag may still show the fruit of an earlier drag, so the picture is
    // loaded each time.
    copy->loadSpriteTexture(food->getSpriteFileName(), false, true);
    copy->followNode(food, {}, true, true);
  }
  food->setLocalZOrder(kZOrderFoodCopy);
  Common::sound.play("General:sfx_03");
  if (ZRLayer* layer = layoutLayer(kFoodLayer)) {
    layer->saveCurrentZOrder();
    layer->setLocalZOrder(kZOrderLifted);
  }
  isBusy_ = true;
  return true;
}

bool P007_Babysitting::doFoodWillMove(engine::Node* node, ZRTouchEvent* event) {
  auto* food = dynamic_cast<ZRSprite*>(node);
  if (food == nullptr || baby_ == nullptr) return false;
  // A fruit that reached the mouth once waits for the finger to let go.
  if (!food->isEnabled()) return false;
  ZRLayer* mouth = baby_->getMouthArea();
  if (mouth == nullptr ||
      !food->getContentRectInWorld().intersectsRect(mouth->getContentRectInWorld()))
    return true;
  // Disabled at first contact, so holding the fruit over the mouth gives one answer and not one
  // per move event. The callback in doFoodTouchEnd() enables it again, so another try needs a
  // release first.
  food->setEnabled(false);
  if (food->getTag() == baby_->getWantFood() && !baby_->isDirty()) {
    eatFood(food);
  } else {
    baby_->playNoAni();
    showDirtByFlags();
  }
  return false;
}

// Starts two timelines. The fruit takes 0.2 seconds to reach the mouth, then vanishes together
// with its copy, and the tray button is disabled. The level waits those 0.2 seconds plus the
// length playEatAni() returns, so an animation of 2 seconds finishes the meal at 2.2.
void P007_Babysitting::eatFood(ZRSprite* food) {
  // Tells doFoodTouchEnd() that this fruit was eaten and must not fly back to the tray in sight.
  eatenFood_ = food;
  ZRLayer* mouth = baby_->getMouthArea();
  food->stopAllActions();
  food->runAction(engine::Sequence::create(
      engine::MoveTo::create(kFoodToMouthSeconds, getNodePosition(mouth, food->getParent())),
      engine::CallFunc::create(engine::weakly(
          this,
          [](P007_Babysitting* level, ZRSprite* eaten) {
            eaten->setVisible(false);
            eaten->restoreSavedZOrder();
            level->checkFoodScroll(false);
            if (level->sceneJson_ != nullptr) level->sceneJson_->removeChildByTag(kTagFoodCopy);
            if (ZRBase* button = ZRBase::convertToZRBase(level->layoutNode(kFoodButton)))
              button->setEnabled(false);
          },
          food))));
  addParticleEffect(kEatParticle, getNodePosition(mouth, sceneJson_.get()));
  const float eating = baby_->playEatAni();
  // The action runs on this layer, so the layer outlives it.
  runAction(engine::Sequence::create(engine::DelayTime::create(kFoodToMouthSeconds + eating),
                                     engine::CallFunc::create([this] {
                                       if (baby_ == nullptr) return;
                                       isDebrisShown_ = true;
                                       baby_->setDebrisOpacity(255);
                                       baby_->eatFinish();
                                     })));
}

void P007_Babysitting::doFoodTouchEnd(engine::Node* node, ZRTouchEvent* event) {
  auto* food = dynamic_cast<ZRSprite*>(node);
  if (food == nullptr) return;
  const bool eaten = eatenFood_.get() == food;
  // Both ways home end here: layer and fruit regain their saved orders, the copy goes, and the
  // fruit is enabled again. An eaten fruit was hidden by eatFood() and is not shown again.
  auto back = engine::weakly(
      this,
      [](P007_Babysitting* level, ZRSprite* fruit) {
        if (ZRLayer* layer = level->layoutLayer(kFoodLayer)) layer->restoreSavedZOrder();
        fruit->restoreSavedZOrder();
        if (level->sceneJson_ != nullptr) level->sceneJson_->removeChildByTag(kTagFoodCopy);
        level->isBusy_ = false;
        fruit->setEnabled(true);
      },
      food);
  // The move into the mouth runs on this same node and is not stopped. It began before the
  // release, so a wait of its full length lets it end before the position is reset.
  if (eaten) {
    // The fruit on its way into the mouth goes back to the tray (hidden) once it is eaten.
    food->runAction(engine::Sequence::create(
        engine::DelayTime::create(kFoodToMouthSeconds),
        engine::CallFunc::create([food] { food->restoreSavedPosition(0.0f); }),
        engine::CallFunc::create(back)));
    return;
  }
  food->restoreSavedPosition(kToolBackSeconds, false, false, false, 0.0f, back);
}
