// The babysitting level's nursery: the furniture the room level stored, the quilt folded and
// spread, the toy that wants a few taps, the lamp that darkens the room, and the cradle rocked
// until the puppy sleeps.
#include <algorithm>
#include <cmath>

#include "app/common.h"
#include "engine/actions/delay_time.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/move_by.h"
#include "engine/actions/rotate_to.h"
#include "engine/actions/scale_to.h"
#include "engine/actions/sequence.h"
#include "engine/actions/spawn.h"
#include "engine/base/log.h"
#include "engine/base/weakly.h"
#include "engine/events/touch.h"
#include "engine/scene/layer_color.h"
#include "framework/layout/zr_layer_json.h"
#include "framework/utils/zr_utils.h"
#include "framework/zr_action_set_enabled.h"
#include "game/anchored_place.h"
#include "game/levels/babysitting/p007_babysitting.h"
#include "game/nursery_room.h"

namespace {

// Furnishes the nursery from the stored room styles, then wires up the four things the player can
// touch: quilt, toy, lamp and cradle. initBed runs first, since it dresses the sprites and then
// calls the four set-up methods that bind the touch handlers. The handlers share isBusy_ as a
// lock: the quilt, toy and cradle take it at the start of a gesture and give it back when the
// gesture or its animation ends, while the lamp only tests it. What a gesture means depends on the
// state of baby_, which decides whether the routine moves on or the puppy just returns to her
// earlier look.
constexpr const char* kOwner = "P007_Babysitting";
/// The darkness over the room while the lamp is off.
constexpr engine::Color4B kDarkness{0, 0, 0, 100};
constexpr float kQuiltSettleSeconds = 0.2f;
/// The toy's bounce: squash, stretch, up, down past its place, two small bounces.
constexpr float kToySquashSeconds = 0.1f;
constexpr float kToyUp = 50.0f;
constexpr float kToyUpSeconds = 0.2f;
constexpr float kToyDown = -60.0f;
constexpr float kToyDownSeconds = 0.2f;
constexpr float kToyBounce = 30.0f;
constexpr float kToyBounceSeconds = 0.15f;
// The vertical moves of the bounce must add up to zero so that the toy lands where it started: 50
// - 60 + 30 - 30 + 10 = 0. Changing one height means balancing it with another.
constexpr float kToyLast = 10.0f;
constexpr float kToyLastSeconds = 0.1f;
/// The cradle: its tilt time, the first swing's step time, how each swing shortens and calms.
constexpr float kTiltSeconds = 0.3f;
constexpr float kSwingStepSeconds = 0.3f;
constexpr float kSwingStepShorter = 0.05f;
constexpr float kSwingAmplitude = 0.8f;
// Multiplies the amplitude after each swing, so the tilt halves every time: 2.4, 1.2, 0.6 times
// the push's tag for three swings.
constexpr float kSwingCalming = 0.5f;
constexpr float kCradleBackSeconds = 0.3f;
constexpr float kCradleAreaBackSeconds = 0.1f;

}  // namespace

// ---------------------------------------------------------------- the room as it was furnished

void P007_Babysitting::initBed() {
  // The routine needs its cradle, toy and lamp: one taken out of the room shows its first style.
  const NurseryRoom::Styles room = NurseryRoom::read();
  // Looks up the stored style of a kind. An optional piece may come back as kNoPiece and is then
  // hidden below, while a needed one falls back to kDefaultStyle, so the routine has something to
  // work with.
  auto styleOf = [&room](int kind, bool needed) {
    const int style = room[static_cast<size_t>(kind)];
    if (style != NurseryRoom::kNoPiece || !needed) return style;
    engine::logDebug("%s: %s %s %s", kOwner, "the room has no", NurseryRoom::kindInfo(kind)->name,
                     "; the puppy's routine needs one");
    return NurseryRoom::kDefaultStyle;
  };
  struct Piece {
    const char* node;
    StyledPicture picture;
    int style;
  };
  // Read once and used for two nodes, so the back and front of the cradle cannot differ in style,
  // and a missing cradle is logged once. The lamp and its light share a style the same way.
  const int bed = styleOf(NurseryRoom::kBed, true);
  const int lamp = styleOf(NurseryRoom::kLamp, true);
  const Piece pieces[] = {
      {kBedBack, kBedBackPicture, bed},
      {kBedFront, kBedFrontPicture, bed},
      {kCarpet, kCarpetPicture, styleOf(NurseryRoom::kCarpet, false)},
      {kMattress, kMattressPicture, styleOf(NurseryRoom::kMattress, false)},
      {kQuilt, kQuiltPicture, styleOf(NurseryRoom::kQuilt, false)},
      {kToy, kToyPicture, styleOf(NurseryRoom::kToy, true)},
      {kLamp, kLampPicture, lamp},
      {kLight, kLightPicture, lamp},
      {kPendant, kPendantPicture, styleOf(NurseryRoom::kPendant, false)},
  };
  for (const Piece& piece : pieces) {
    ZRSprite* sprite = layoutSprite(piece.node);
    if (sprite == nullptr) {
      engine::logError("%s: %s %s", kOwner, "no piece of furniture", piece.node);
      // A node missing from the layout costs only that piece; the rest of the room is still
      // dressed.
      continue;
    }
    sprite->setVisible(piece.style != NurseryRoom::kNoPiece);
    if (piece.style == NurseryRoom::kNoPiece) continue;
    // The first cradle has no front.
    const bool noFront = piece.node == kBedFront && piece.style < 2;
    // The front's node stays visible but gets kNoPicture for styles below 2. The node test
    // compares pointers, which works because the table holds the very constant it is compared
    // with.
    sprite->loadSpriteTexture(noFront ? kNoPicture : piece.picture.of(piece.style), false, true);
  }

  // The touch set-up comes after the pictures: toyEvent computes the toy's foot from its size,
  // scale and anchor, so these must be final by now.
  quiltEvent();
  toyEvent();
  lampEvent();
  if (ZRLayer* bedLayer = layoutLayer(kBedLayer)) bedLayer->saveCurrentPosition();
  bedEvent();
}

// ---------------------------------------------------------------- the quilt

void P007_Babysitting::quiltEvent() {
  engine::Node* area = layoutNode(kQuiltArea);
  ZRBase* base = ZRBase::convertToZRBase(area);
  if (base == nullptr) return;
  AnchoredPlace::keep(area);
  // doQuiltTouchEnd puts the area back to this place.
  base->saveCurrentPosition();
  base->setClickAble(true);
  base->setMoveAble(true);
  base->noClickMoveEffect();
  base->bindTouchCallbacks(this, &P007_Babysitting::doQuiltTouchBegin,
                           &P007_Babysitting::doQuiltWillMove, &P007_Babysitting::doQuiltTouchEnd);
}

// Refuses the touch while the puppy cries, while another gesture holds isBusy_, or when the room
// has no quilt. Once it returns true the lock is held until doQuiltTouchEnd.
bool P007_Babysitting::doQuiltTouchBegin(engine::Node* node, ZRTouchEvent* event) {
  ZRBase* area = ZRBase::convertToZRBase(node);
  ZRSprite* quilt = layoutSprite(kQuilt);
  if (area == nullptr || !area->isEnabled() || baby_ == nullptr || baby_->isCry() || isBusy_ ||
      quilt == nullptr || !quilt->isVisible())
    return false;
  quiltFold_.begin(quilt);
  isBusy_ = true;
  return true;
}

// The area serves only as a handle: the finger's movement goes to quiltFold_, which works on the
// quilt sprite.
bool P007_Babysitting::doQuiltWillMove(engine::Node* node, ZRTouchEvent* event) {
  quiltFold_.moveOver(layoutSprite(kQuilt), node, event);
  // The area itself never moves.
  return false;
}

void P007_Babysitting::doQuiltTouchEnd(engine::Node* node, ZRTouchEvent* event) {
  if (ZRBase* area = ZRBase::convertToZRBase(node)) area->restoreSavedPosition(0.0f);
  ZRSprite* quilt = layoutSprite(kQuilt);
  if (quilt != nullptr && quilt->isVisible()) {
    const float height = quiltFold_.end(quilt);
    // Only a quilt that counts as opened or folded settles with the cloth sound; one left in
    // between gets no settling action. The value from end() becomes the vertical scale, and
    // widthFor derives the horizontal scale that goes with it.
    if (quiltFold_.isOpened() || quiltFold_.isFolded()) {
      quilt->runAction(engine::ScaleTo::create(
          kQuiltSettleSeconds, quiltFold_.widthFor(height, quilt->getScaleX()), height));
      Common::sound.play("P005:cloth");
    }
  }
  // The hint of the step the quilt interrupted comes back (the last step has none).
  if (baby_ != nullptr && baby_->getCurrentStep() != kP007StepDone)
    doStepEvent(baby_->getCurrentStep());
  isBusy_ = false;
}

// ---------------------------------------------------------------- the toy

void P007_Babysitting::toyEvent() {
  ZRUtils::randomize();
  // randomInt(n) yields 0 to n - 1, so the count lies between 1 and kToyMaxTaps and at least one
  // tap is always needed.
  toyTapsLeft_ = ZRUtils::randomInt(kToyMaxTaps) + 1;
  ZRSprite* toy = layoutSprite(kToy);
  if (toy == nullptr) return;
  // On its base: it squashes and hops from the floor.
  const engine::Vec2 bottom =
      toy->getPosition() + engine::Vec2{0.0f, -toy->getContentSize().height * toy->getScaleY() *
                                                  toy->getAnchorPoint().y};
  // Moving the anchor to the bottom centre would shift the picture, so the position moves to the
  // foot as well. With a height of 200, scale 1 and a vertical anchor of 0.5, the position drops
  // by 100. The x is kept, which presumes an anchor already centred horizontally.
  toy->setIgnoreAnchorPointForPosition(false);
  toy->setAnchorPoint({0.5f, 0.0f});
  toy->setPosition(bottom);
  // Saved after the anchor change, because doToyClick returns the toy to this spot before each
  // bounce.
  toy->saveCurrentPosition();
  toy->setClickAble(true);
  toy->noClickMoveEffect();
  toy->setOnClick(engine::weakly(this, &P007_Babysitting::doToyClick));
}

void P007_Babysitting::doToyClick(engine::Node* node, ZRTouchEvent* event) {
  auto* toy = dynamic_cast<ZRSprite*>(node);
  if (toy == nullptr || !toy->isEnabled() || baby_ == nullptr || baby_->isCry() ||
      baby_->isFinish() || isBusy_)
    return;
  stopTip(kP007TipArrow);
  checkFoodScroll(false);
  isBusy_ = true;
  Common::sound.play("P007:toy");
  toy->stopAllActions();
  // The hops are relative moves, so a bounce has to start from the saved place or the toy would
  // drift.
  toy->restoreSavedPosition(0.0f);
  toy->runAction(engine::Sequence::create(
      ZRActionSetEnabled::create(false, false),
      engine::ScaleTo::create(kToySquashSeconds, 1.1f, 0.85f),
      engine::ScaleTo::create(kToySquashSeconds, 1.0f, 1.1f),
      engine::MoveBy::create(kToyUpSeconds, {0.0f, kToyUp}),
      engine::Spawn::create(engine::ScaleTo::create(kToyDownSeconds, 1.0f),
                            engine::MoveBy::create(kToyDownSeconds, {0.0f, kToyDown})),
      engine::MoveBy::create(kToyBounceSeconds, {0.0f, kToyBounce}),
      engine::MoveBy::create(kToyBounceSeconds, {0.0f, -kToyBounce}),
      engine::MoveBy::create(kToyLastSeconds, {0.0f, kToyLast}),
      engine::CallFunc::create(engine::weakly(this,
                                              [](P007_Babysitting* level) {
                                                P007Baby* baby = level->baby_.get();
                                                if (baby == nullptr) return;
                                                // Taps count towards the end only once the puppy has
                                                // drunk and is clean. With toyTapsLeft_ at 2, the
                                                // first such tap leaves 1 and brings the arrow back;
                                                // the second reaches 0 and plays the finish. Earlier
                                                // taps just entertain her, and a sleeping puppy is
                                                // left as she is.
                                                if (baby->isDrinkFinish() && !baby->isDirty()) {
                                                  if (--level->toyTapsLeft_ <= 0) {
                                                    baby->playFinish();
                                                  } else {
                                                    level->startTip(kP007TipArrow,
                                                                    level->layoutNode(kToy),
                                                                    nullptr, {0.0f, 200.0f});
                                                  }
                                                } else if (!baby->isSleep()) {
                                                  baby->playNoAni();
                                                  level->showDirtByFlags();
                                                }
                                                level->isBusy_ = false;
                                                Common::sound.stop("P007:toy");
                                              })),
      ZRActionSetEnabled::create(true, false)));
}

// ---------------------------------------------------------------- the lamp

void P007_Babysitting::lampEvent() {
  // doLampClick lifts this layer while the room is dark and needs the saved order to put it back.
  if (ZRLayer* lampLayer = layoutLayer(kLampLayer)) lampLayer->saveCurrentZOrder();
  if (engine::Node* dark = layoutNode(kDarkLayer)) {
    const engine::Size size = dark->getContentSize();
    if (engine::LayerColor* darkness =
            engine::LayerColor::create(kDarkness, size.width, size.height)) {
      darkness->setName(kDarknessName);
      dark->addChild(darkness);
    }
    dark->setVisible(false);
  }
  ZRBase* lamp = ZRBase::convertToZRBase(layoutNode(kLamp));
  if (lamp == nullptr) return;
  lamp->setClickAble(true);
  lamp->noClickMoveEffect();
  lamp->setOnClick(engine::weakly(this, &P007_Babysitting::doLampClick));
}

// The visibility of the dark layer is itself the lamp's state; no separate flag is kept here.
bool P007_Babysitting::isDark() const {
  engine::Node* dark = layoutNode(kDarkLayer);
  return dark != nullptr && dark->isVisible();
}

// Unlike the quilt, the toy and the cradle, the lamp also answers while the puppy is crying. Each
// click flips the dark layer first, and the branches below then follow its new visibility.
void P007_Babysitting::doLampClick(engine::Node* node, ZRTouchEvent* event) {
  ZRBase* lamp = ZRBase::convertToZRBase(node);
  engine::Node* dark = layoutNode(kDarkLayer);
  if (lamp == nullptr || !lamp->isEnabled() || baby_ == nullptr || baby_->isFinish() || isBusy_ ||
      dark == nullptr)
    return;
  ZRLayer* lampLayer = layoutLayer(kLampLayer);
  if (lampLayer != nullptr) lampLayer->setLocalZOrder(kZOrderLifted);
  dark->setVisible(!dark->isVisible());
  Common::sound.stop("General:light");
  Common::sound.play("General:light");
  stopTip(kP007TipArrow);
  checkFoodScroll(false);
  engine::Node* light = layoutNode(kLight);
  if (dark->isVisible()) {
    stopAllTip();
    baby_->lampOffFinish();
    showDirtByFlags();
    if (light != nullptr) light->setVisible(false);
    pauseTouches(node, kLampOffPause);
  } else {
    // The layer was lifted before the flip in both directions, so switching the light on has to
    // undo it; after switching off it stays lifted until the next click.
    if (lampLayer != nullptr) lampLayer->restoreSavedZOrder();
    baby_->lampOnFinish();
    isSnotShown_ = true;
    baby_->setSnotOpacity(255);
    // Snot always comes back fully opaque with the light, but debris only if isDebrisShown_ says
    // it was there.
    baby_->setDebrisOpacity(isDebrisShown_ ? 255 : 0);
    if (light != nullptr) light->setVisible(true);
    pauseTouches(node, kLampOnPause);
  }
}

// ---------------------------------------------------------------- the cradle

void P007_Babysitting::bedEvent() {
  engine::Node* areaNode = layoutNode(kBedArea);
  ZRBase* area = ZRBase::convertToZRBase(areaNode);
  if (area == nullptr) {
    engine::logError("%s: %s %s", kOwner, "no cradle to rock:", kBedArea);
    return;
  }
  AnchoredPlace::keep(areaNode);
  area->saveCurrentPosition();
  area->setClickAble(true);
  area->setMoveAble(true);
  area->noClickMoveEffect();
  // A tag of 0 means no push; pushCradle and doBedTouchEnd use the same convention on the bed
  // layer.
  area->setUserTag(0.0f);
  area->bindTouchCallbacks(this, &P007_Babysitting::doBedTouchBegin,
                           &P007_Babysitting::doBedWillMove, &P007_Babysitting::doBedTouchEnd);
}

// Checks only the horizontal distance, as the vertical one decides the push. A width of 400 at
// scale 0.5 gives a half width of 100, so with the middle at 300 an x from 200 to 400 counts, ends
// included.
bool P007_Babysitting::isOverCradle(ZRBase* area, engine::Vec2 world) const {
  engine::Node* node = area->nodeInstance();
  if (node->getParent() == nullptr) return false;
  // Measured from the saved place, not the current one, because the area may be dragged along with
  // the finger.
  const engine::Vec2 middle = node->getParent()->convertToWorldSpace(area->getSavedPosition());
  const float halfWidth = node->getContentSize().width * node->getScaleX() / 2.0f;
  return std::abs(world.x - middle.x) <= halfWidth;
}

// Tilts the cradle once the finger is more than kPushDistance above or below its middle; smaller
// distances do nothing, so a later move can still make the push.
void P007_Babysitting::pushCradle(ZRBase* area, float verticalDistance) {
  if (std::abs(verticalDistance) <= kPushDistance) return;
  ZRLayer* bed = layoutLayer(kBedLayer);
  if (bed == nullptr) return;
  const bool above = verticalDistance > 0.0f;
  // Disabling the area limits a touch to one push: doBedWillMove refuses further moves until
  // finishCradle enables it again.
  area->setEnabled(false);
  bed->stopAllActions();
  bed->runAction(
      engine::RotateTo::create(kTiltSeconds, engine::Vec3{above ? -kPushTilt : kPushTilt, 0, 0}));
  // The sign records the side of the push and the nonzero value tells doBedTouchEnd that there was
  // one. pushTime_ starts the clock for how long it is held.
  bed->setUserTag(above ? -kPushTag : kPushTag);
  pushTime_ = ZRUtils::millisecond();
}

bool P007_Babysitting::doBedTouchBegin(engine::Node* node, ZRTouchEvent* event) {
  ZRBase* area = ZRBase::convertToZRBase(node);
  ZRLayer* bed = layoutLayer(kBedLayer);
  if (area == nullptr || bed == nullptr || !area->isEnabled() || baby_ == nullptr ||
      baby_->isCry() || isBusy_ || baby_->isSleep() || event == nullptr || event->touch == nullptr)
    return false;
  stopTip(kP007TipFingerPush);
  checkFoodScroll(false);
  // Clears the previous push before the new one is judged; otherwise a touch that never pushes
  // would swing the cradle on release.
  bed->setUserTag(0.0f);
  bed->stopAllActions();
  const engine::Vec2 finger = event->touch->getLocation();
  if (!isOverCradle(area, finger)) return false;
  isBusy_ = true;
  const engine::Vec2 middle = node->getParent()->convertToWorldSpace(area->getSavedPosition());
  pushCradle(area, finger.y - middle.y);
  return true;
}

bool P007_Babysitting::doBedWillMove(engine::Node* node, ZRTouchEvent* event) {
  ZRBase* area = ZRBase::convertToZRBase(node);
  if (area == nullptr || !area->isEnabled() || baby_ == nullptr || baby_->isSleep() ||
      event == nullptr || event->touch == nullptr)
    return false;
  const engine::Vec2 finger = event->touch->getLocation();
  if (!isOverCradle(area, finger)) return false;
  const engine::Vec2 middle = node->getParent()->convertToWorldSpace(area->getSavedPosition());
  pushCradle(area, finger.y - middle.y);
  return true;
}

void P007_Babysitting::doBedTouchEnd(engine::Node* node, ZRTouchEvent* event) {
  ZRLayer* bed = layoutLayer(kBedLayer);
  if (bed == nullptr || baby_ == nullptr) return;
  const float held =
      std::min(static_cast<float>(ZRUtils::millisecond() - pushTime_) / 1000.0f, kLongestPush);
  const float tag = bed->getUserTag();
  // The finger never went far enough. The cradle is only reset after a short wait, and passing
  // false keeps the puppy's state untouched.
  if (tag == 0.0f) {
    runAction(engine::Sequence::create(
        engine::DelayTime::create(kSwingStepSeconds),
        engine::CallFunc::create(engine::weakly(this, &P007_Babysitting::finishCradle, false))));
    return;
  }
  baby_->playWindAni();
  swingCradle(tag, held);
}

// Turns the hold time into swings. Held for 2.4 seconds, if kLongestPush allows it, the cradle
// makes floor(2.4) + 1 = 3 swings, starting at 3 * 0.8 = 2.4 times the tag.
void P007_Babysitting::swingCradle(float tag, float heldSeconds) {
  ZRLayer* bed = layoutLayer(kBedLayer);
  const int swings = static_cast<int>(std::floor(heldSeconds)) + 1;
  float amplitude = tag * static_cast<float>(swings) * kSwingAmplitude;
  float step = kSwingStepSeconds;
  std::vector<engine::FiniteTimeAction*> moves;
  for (int i = 0; i < swings; ++i) {
    // One swing is four turns through the middle, first to the side opposite the tag's sign, then
    // to its own.
    for (float angle : {0.0f, -amplitude, 0.0f, amplitude})
      moves.push_back(engine::RotateTo::create(step, engine::Vec3{angle, 0, 0}));
    // Steps run 0.3, 0.25, 0.2 and so on, reaching about zero at the seventh swing, so
    // kLongestPush has to stay below 6 seconds.
    step -= kSwingStepShorter;
    amplitude *= kSwingCalming;
  }
  // The last turn ends tilted; finishCradle levels the bed and releases the lock.
  moves.push_back(
      engine::CallFunc::create(engine::weakly(this, &P007_Babysitting::finishCradle, true)));
  bed->stopAllActions();
  bed->runAction(engine::Sequence::create(moves));
}

// Common end of both paths from doBedTouchEnd. Only a real swing affects the puppy: a happy one
// falls asleep, any other goes back to her plain look with her dirt shown.
void P007_Babysitting::finishCradle(bool swung) {
  if (swung && baby_ != nullptr) {
    if (baby_->isHappy()) {
      baby_->sleepFinish();
    } else {
      baby_->playNoAni();
      showDirtByFlags();
    }
  }
  if (ZRLayer* bed = layoutLayer(kBedLayer)) {
    bed->stopAllActions();
    bed->setUserTag(0.0f);
    bed->runAction(engine::RotateTo::create(kCradleBackSeconds, engine::Vec3{0, 0, 0}));
  }
  if (ZRBase* area = ZRBase::convertToZRBase(layoutNode(kBedArea))) {
    area->setEnabled(true);
    area->nodeInstance()->stopAllActions();
    area->restoreSavedPosition(kCradleAreaBackSeconds);
  }
  // Released as the bed starts to level out, so a new touch may arrive during that turn;
  // doBedTouchBegin stops the bed's actions for this case.
  isBusy_ = false;
}
