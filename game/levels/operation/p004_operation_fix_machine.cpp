// The machine repair: the cover's bolts, the gears on their axles, the three wires, the turning
// gears at the end, and the dialog's one close.
#include "game/levels/operation/p004_operation_fix_machine.h"

#include <algorithm>
#include <string>

#include "app/common.h"
#include "components/gv_toolbar.h"
#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/base/weakly.h"
#include "engine/events/touch.h"
#include "engine/platform/director.h"
#include "engine/render/particle_system_quad.h"
#include "engine/render/texture2d.h"
#include "engine/scene/layer_color.h"
#include "engine/scene/scene.h"
#include "framework/utils/zr_utils.h"
#include "framework/utils/zr_utils_particles.h"
#include "game/levels/operation/p004_operation_dialog_opening.h"
#include "game/p_base.h"

namespace {

// Runs a small repair game as two independent strands that meet in rotateGear. In one, the
// screwdriver takes out the bolts one at a time, the last bolt opens the cover, and the gear
// pieces behind it can then be dragged onto their gears; in the other, cut wire ends are stretched
// sideways until they meet. Both strands count their progress, and whichever finishes last starts
// the ending, which closes the dialog after a delay. isBusy_ is shared by bolts and gears and
// blocks a new step while one is playing. The keys here name the delayed calls, so that they can
// be cancelled.
constexpr const char* kShakeScrewKey = "P004_Operation_FixMachine::shakeScrew";
constexpr const char* kMagicKey = "P004_Operation_FixMachine::magic";
constexpr const char* kCloseKey = "P004_Operation_FixMachine::close";
/// The action tag of the screwdriver's shake.
constexpr int kScrewShakeActionTag = 2020;
/// Where the inside waits until the cover is off (its parent's space).
constexpr engine::Vec2 kInsideParking{-1363.0f, -768.0f};

// A plain substring test, so a numbered key such as "img_blottop2" matches "img_blottop"; a null
// key matches nothing.
bool contains(const char* key, const char* part) {
  return key != nullptr && std::string(key).find(part) != std::string::npos;
}

}  // namespace

P004_Operation_FixMachine::P004_Operation_FixMachine() : P004_Operation_FixBase(kLayoutFile) {}
P004_Operation_FixMachine::~P004_Operation_FixMachine() = default;

P004_Operation_FixMachine* P004_Operation_FixMachine::create() {
  auto* dialog = new P004_Operation_FixMachine();
  return engine::autoreleaseIfInitialised(dialog, dialog->init());
}

P004_Operation_FixMachine* P004_Operation_FixMachine::showFixMachine() {
  return p004_operation::showOverRunningScene<P004_Operation_FixMachine>(
      "P004_Operation_FixMachine");
}

// The base has to load the layout first, because initScrewAndGear uses layout_ without testing it.
bool P004_Operation_FixMachine::init() {
  if (!initWithLayout()) return false;
  initScrewAndGear();
  initWire();
  return true;
}

void P004_Operation_FixMachine::onEnter() {
  P004_Operation_FixBase::onEnter();
  if (gearLayer_ != nullptr) gearLayer_->setVisible(true);
}

// ---------------------------------------------------------------- building

void P004_Operation_FixMachine::initScrewAndGear() {
  openPanel_ = layout_->getSubLayer(kNodeOpenPanel);
  if (openPanel_ != nullptr) openPanel_->setIgnoreAnchorPointForPosition(false);

  // 1. The screwdriver comes up from below a second after the dialog opens, and shakes while it
  // is left alone.
  screwdriver_ = layoutSprite(kNodeScrewdriver);
  if (screwdriver_ != nullptr) {
    screwdriver_->setTag(kScrewdriverTag);
    screwdriver_->setVisible(false);
    addListener(screwdriver_.get());
    // The rise ends 1.0 + 0.5 = 1.5 s after the sequence starts, and the first shake is due 2 s
    // later, at about 3.5 s. A touch in between cancels the rest of this sequence.
    screwdriver_->runAction(engine::Sequence::create(
        engine::DelayTime::create(kScrewdriverRiseDelay), engine::Show::create(),
        engine::MoveBy::create(kScrewdriverRiseSeconds, kScrewdriverRise),
        engine::CallFunc::create(engine::weakly(this, [](P004_Operation_FixMachine* fix) {
          Common::sound.play(kSoundMoveIn);
          fix->scheduleScrewShake();
        }))));
  }

  // 2. The bolts (in layout order), the tray, the cover, the inside with its gears.
  for (int i = 0; i < layout_->getSubNodeCount(); ++i) {
    engine::Node* node = layout_->getSubNodeByIndex(i);
    auto* bolt = dynamic_cast<ZRSprite*>(node);
    if (bolt == nullptr || !contains(layout_->getSubKeyByIndex(i), kBoltKey)) continue;
    // Sprites with a matching name outside the cover's panel are not counted as bolts; if the
    // panel itself is missing, the name alone decides.
    if (openPanel_ != nullptr && bolt->getParent() != openPanel_.get()) continue;
    bolt->setTag(kBoltScrewed);
    bolts_.emplace_back(bolt);
  }
  // Another number of bolts only draws a warning: the later checks compare with bolts_.size(), so
  // the cover opens after as many bolts as were found here.
  if (static_cast<int>(bolts_.size()) != kBoltCount)
    engine::logWarning("%s: %s %d", "P004_Operation_FixMachine",
                       "bolts on the cover:", static_cast<int>(bolts_.size()));
  tray_ = layoutSprite(kNodeTray);
  if (tray_ != nullptr) {
    tray_->saveCurrentPosition();
    // A fixed target, worked out once from the tray's resting place, so each bolt brings the tray
    // to the same spot: a tray at x = -200 with a visible origin of 0 stops at x = 250.
    trayTarget_ = tray_->getPosition() + engine::Vec2(visibleOrigin_.x + kTraySlide, 0.0f);
  }
  cover_ = layoutSprite(kNodeCover);
  gearLayer_ = layout_->getSubLayer(kNodeGearLayer);
  inside_ = layout_->getSubLayer(kNodeInside);
  if (inside_ != nullptr) {
    // The layout's position must be saved before the layer is parked, since openCover brings the
    // layer back to the saved one.
    inside_->saveCurrentPosition();
    inside_->setPosition(kInsideParking);
  } else {
    engine::logError("%s: %s \"%s\" %s %s", "P004_Operation_FixMachine", "no layer", kNodeInside,
                     "in", kLayoutFile);
  }
  for (int i = 0; i < kGearCount; ++i) {
    const std::string number = std::to_string(i + 1);
    gears_[static_cast<size_t>(i)] = layoutSprite(kGearPrefix + number);
    gearPlaces_[static_cast<size_t>(i)] = layoutSprite(kGearPrefix + number + kGearPlaceSuffix);
    ZRSprite* piece = layoutSprite(kGearPiecePrefix + number);
    gearPieces_[static_cast<size_t>(i)] = piece;
    // The pieces can be dragged from here on, but their resting state is saved only in openCover,
    // once they have risen.
    if (piece != nullptr) addListener(piece);
  }
  disk_ = layoutSprite(kNodeDisk);
  bottom_ = layoutSprite(kNodeBottom);
}

void P004_Operation_FixMachine::initWire() {
  for (int colour = 0; colour < kWireCount; ++colour) {
    const WireNames& names = kWires[colour];
    // Tags pair the two ends of a colour and index both arrays: red is colour 1, so its right
    // handle gets 1 * 2 + 0 = 2 and its left handle 1 * 2 + 1 = 3.
    const int rightTag = colour * 2 + kStretchRight;
    const int leftTag = colour * 2 + kStretchLeft;
    handles_[static_cast<size_t>(rightTag)] = layoutSprite(names.rightHandle);
    handles_[static_cast<size_t>(leftTag)] = layoutSprite(names.leftHandle);
    wires_[static_cast<size_t>(rightTag)] = layoutSprite(names.rightWire);
    wires_[static_cast<size_t>(leftTag)] = layoutSprite(names.leftWire);
    // The full width is read before the loop below crops the wire. The right wire's width serves
    // both halves of the colour, so the two pictures are taken to be equally wide.
    if (ZRSprite* wire = wires_[static_cast<size_t>(rightTag)].get())
      fullWidths_[static_cast<size_t>(colour)] = wire->getContentSize().width;
    for (int tag : {rightTag, leftTag}) {
      ZRSprite* handle = handles_[static_cast<size_t>(tag)].get();
      if (handle == nullptr) continue;
      handle->setTag(tag);
      addWireListener(handle);
      // An invisible touch area on the cut end; its sparks show all the same.
      handle->setCascadeOpacityEnabled(false);
      handle->setOpacity(0);
      handle->saveCurrentOpacity();
      // The wire shows cut where its handle is.
      if (ZRSprite* wire = wires_[static_cast<size_t>(tag)].get())
        showWirePart(wire, stretchFromHandle(wire, tag % 2, handle->getPosition()),
                     fullWidths_[static_cast<size_t>(colour)], tag % 2);
    }
  }
}

void P004_Operation_FixMachine::addWireListener(ZRSprite* handle) {
  handle->noClickMoveEffect();
  // The handle slides along x only, so a stretch can be measured as a difference of x positions.
  handle->setTouchSwallowsTouches(true);
  handle->setHorizontalMove(true);
  handle->setVerticalMove(false);
  handle->setOnTouchAble(engine::weakly(this, &P004_Operation_FixMachine::onTouchWireBegin));
  handle->setOnWillMoveTo(engine::weakly(this, &P004_Operation_FixMachine::onTouchWireMoveing));
  handle->setOnMoveEnded(engine::weakly(this, &P004_Operation_FixMachine::onTouchWireEnd));
}

// ---------------------------------------------------------------- the screwdriver and the bolts

void P004_Operation_FixMachine::shakeScrew(float dt) {
  // screwdriver_ still points to the sprite after openCover has removed it from the scene, so a
  // null test alone would not be enough here.
  if (screwdriver_ == nullptr || !screwdriver_->isRunning() || !screwdriver_->isVisible()) return;
  // The previous shake is stopped by its tag, which leaves other actions of the screwdriver
  // running and keeps two shakes from adding up.
  screwdriver_->stopActionByTag(kScrewShakeActionTag);
  if (engine::Action* shake = PBase::shakeNode(screwdriver_.get(), kScrewShakeDistance))
    shake->setTag(kScrewShakeActionTag);
}

// Both halves are needed: the pending call would start a new shake, and the tagged action is one
// already under way.
void P004_Operation_FixMachine::stopShakeScrew() {
  if (isScheduled(kShakeScrewKey)) unschedule(kShakeScrewKey);
  if (screwdriver_ != nullptr) screwdriver_->stopActionByTag(kScrewShakeActionTag);
}

void P004_Operation_FixMachine::scheduleScrewShake() {
  // Safe to capture this: scheduled on this node, which unschedules it when it goes.
  scheduleOnce([this](float dt) { shakeScrew(dt); }, kScrewShakeDelay, kShakeScrewKey);
}

bool P004_Operation_FixMachine::isScrewShakeScheduled() const {
  return isScheduled(kShakeScrewKey);
}

bool P004_Operation_FixMachine::onTouchToolBegin(engine::Node* node, ZRTouchEvent* event) {
  Common::sound.play(kSoundTouch);
  if (node != nullptr && node == screwdriver_.get()) {
    stopShakeScrew();
    screwdriver_->stopAllActions();
    // Without an event the screwdriver's own position stands in for the finger. With a finger at
    // (500, 200) the screwdriver goes to (500 - 120, 200 + 140) = (380, 340).
    const engine::Vec2 finger = event != nullptr ? event->location : screwdriver_->getPosition();
    screwdriver_->runAction(
        engine::MoveTo::create(kScrewdriverToFingerSeconds, finger + kScrewdriverFromFinger));
    if (!bolts_.empty()) {
      ZRSprite* bolt =
          bolts_[static_cast<size_t>(ZRUtils::randomInt(static_cast<int>(bolts_.size())))].get();
      // A bolt taken out has tag 0, so if the random pick falls on one, this touch shows no arrow.
      if (bolt->getTag() == kBoltScrewed)
        beginHealGuideLisiteningWithPosition(convertToNodeSpace(PBase::getWorldPosition(bolt)));
    }
  }
  return true;
}

bool P004_Operation_FixMachine::onTouchToolMoveing(engine::Node* node, ZRTouchEvent* event) {
  if (node == nullptr || isScrewdriverGone(node)) return true;
  // The glide towards the finger, or any other action still running, would pull against the drag.
  node->stopAllActions();
  if (node == screwdriver_.get()) {
    dealWithScrew();
    return true;
  }
  // A node that is neither the screwdriver nor one of the pieces matches nothing here and simply
  // moves.
  for (const engine::RefPtr<ZRSprite>& piece : gearPieces_)
    if (piece.get() == node) dealWithGear(piece.get());
  return true;
}

void P004_Operation_FixMachine::onTouchToolEnd(engine::Node* node, ZRTouchEvent* event) {
  // The finger still on the screwdriver when the cover comes off must not keep it from going.
  if (node == nullptr || isScrewdriverGone(node)) return;
  node->stopAllActions();
  if (node == screwdriver_.get()) {
    // Letting go starts the 2 s wait again, so the screwdriver shakes only after it has been left
    // alone that long.
    scheduleScrewShake();
    stopHealSpriteGuide();
    return;
  }
  // A piece is sent back whether or not it found its gear; one that did has already been hidden by
  // dealWithGear.
  for (const engine::RefPtr<ZRSprite>& piece : gearPieces_)
    if (piece.get() == node) restoreToolStatus(node, kPieceRestoreSeconds, true);
}

// boltsRemoved_ goes up when a bolt starts to turn, so this is already true while the last bolt is
// still on its way to the tray. The test for an empty list keeps 0 == 0 from counting as done.
bool P004_Operation_FixMachine::isScrewdriverGone(engine::Node* node) const {
  return node == screwdriver_.get() && !bolts_.empty() &&
         boltsRemoved_ == static_cast<int>(bolts_.size());
}

void P004_Operation_FixMachine::dealWithScrew() {
  if (screwdriver_ == nullptr) return;
  // Held: a bolt's end may open the cover, which lets go of the bolts.
  const std::vector<engine::RefPtr<ZRSprite>> bolts = bolts_;
  for (const engine::RefPtr<ZRSprite>& bolt : bolts) {
    // unscrewBolt sets isBusy_, so this ends the loop after the first hit: one move takes out at
    // most one bolt, even if the tip touches two.
    if (isBusy_) return;
    if (!screwdriver_->isVisible() || !bolt->isVisible()) continue;
    if (!PBase::isOneCollideWithAnotherOne(screwdriver_.get(), bolt.get(), kBoltReach)) continue;
    unscrewBolt(bolt.get());
  }
}

void P004_Operation_FixMachine::unscrewBolt(ZRSprite* bolt) {
  stopHealSpriteGuide();
  // Set before any animation starts and cleared in onBoltAway, so that a second bolt cannot call
  // for the tray while it is in use.
  isBusy_ = true;
  // With the screwed-in tag gone, onTouchToolBegin no longer points the arrow at this bolt.
  bolt->setTag(0);
  ++boltsRemoved_;
  Common::sound.play(kSoundMoveIn);

  // The tray slides in under the bolt; the bolt turns out, jumps onto it and both slide away.
  engine::Vec2 onTray = bolt->getPosition();
  if (tray_ != nullptr) {
    tray_->setVisible(true);
    tray_->setOpacity(255);
    tray_->stopAllActions();
    tray_->runAction(engine::MoveTo::create(kBoltStepSeconds, trayTarget_));
    // The tray and the bolt may have different parents, so the target goes through world space
    // into the bolt's own space. Without a tray or a parent, the bolt jumps on the spot instead.
    if (tray_->getParent() != nullptr && bolt->getParent() != nullptr)
      onTray = bolt->getParent()->convertToNodeSpace(
          tray_->getParent()->convertToWorldSpace(trayTarget_));
  }
  const engine::Vec2 away(-kTraySlide, 0.0f);
  engine::RefPtr<ZRSprite> tray = tray_;
  engine::RefPtr<ZRSprite> held(bolt);
  // The steps take 0.3 s each: turn, jump, slide away and a pause, 1.2 s in all before onBoltAway.
  // The tray arrives while the bolt turns, and both leave together at 0.6 s by the same distance,
  // so the bolt appears to ride on it.
  bolt->runAction(engine::Sequence::create(
      engine::CallFunc::create([] { Common::sound.play(kSoundScrew); }),
      engine::RotateBy::create(kBoltStepSeconds, kBoltTurn),
      engine::CallFunc::create([held] { held->loadSpriteTexture(kBoltLooseFile, false, true); }),
      engine::JumpTo::create(kBoltStepSeconds, onTray, kBoltJumpHeight, 1),
      engine::CallFunc::create([tray, away] {
        if (tray != nullptr) tray->runAction(engine::MoveBy::create(kBoltStepSeconds, away));
      }),
      engine::MoveBy::create(kBoltStepSeconds, away), engine::DelayTime::create(kBoltStepSeconds),
      engine::CallFunc::create(
          engine::weakly(this, &P004_Operation_FixMachine::onBoltAway, held.get()))));
}

void P004_Operation_FixMachine::onBoltAway(ZRSprite* bolt) {
  bolt->setVisible(false);
  if (screwdriver_ != nullptr) screwdriver_->setVisible(true);
  // Must be cleared after the last bolt too, or dealWithGear would refuse every piece.
  isBusy_ = false;
  if (boltsRemoved_ == static_cast<int>(bolts_.size())) openCover();
}

void P004_Operation_FixMachine::openCover() {
  // The inside comes in; the gear pieces rise on their disk and wait to be picked up.
  if (inside_ != nullptr) inside_->restoreSavedPosition(0.0f);
  const engine::Vec2 rise(0.0f, kPiecesRise);
  if (disk_ != nullptr) {
    disk_->setVisible(true);
    disk_->runAction(engine::MoveBy::create(kPiecesRiseSeconds, rise));
  }
  for (const engine::RefPtr<ZRSprite>& piece : gearPieces_) {
    if (piece == nullptr) continue;
    engine::RefPtr<ZRSprite> held = piece;
    // The disk and the pieces move by the same distance in the same time, so the pieces stay where
    // they lie on it. Saving waits for the end of the rise; saved earlier, a dropped piece would
    // go back to its place 230 points lower.
    piece->runAction(
        engine::Sequence::create(engine::MoveBy::create(kPiecesRiseSeconds, rise),
                                 engine::CallFunc::create([held] { saveToolStatus(held.get()); })));
  }
  Common::sound.play(kSoundMoveIn);
  stopShakeScrew();
  stopHealSpriteGuide();
  // The screwdriver and the cover go.
  const float coverHeight = cover_ != nullptr ? cover_->getContentSize().height : 0.0f;
  for (ZRSprite* gone : {screwdriver_.get(), cover_.get()}) {
    if (gone == nullptr) continue;
    gone->setClickAble(false);
    gone->setMoveAble(false);
    gone->setVisible(false);
    // Stops a running glide or shake first, so that the move below and the removal after it are
    // the only actions left.
    gone->stopAllActions();
    gone->runAction(
        engine::Sequence::create(engine::MoveTo::create(kPiecesRiseSeconds, {0.0f, -coverHeight}),
                                 engine::RemoveSelf::create(true)));
  }
  if (tray_ != nullptr) tray_->setVisible(false);
  for (const engine::RefPtr<ZRSprite>& bolt : bolts_)
    bolt->setVisible(false);
}

// ---------------------------------------------------------------- the gears

void P004_Operation_FixMachine::dealWithGear(ZRSprite* piece) {
  if (piece == nullptr || isBusy_) return;
  ZRSprite* gear = nullptr;
  for (const engine::RefPtr<ZRSprite>& candidate : gears_) {
    // A gear not yet in place is hidden, so visibility marks the free ones. Once its gear shows, a
    // piece finds no match and cannot be counted twice.
    if (candidate != nullptr && candidate->getTag() == piece->getTag() && !candidate->isVisible()) {
      gear = candidate.get();
      break;
    }
  }
  if (gear == nullptr || !PBase::isOneCollideWithAnotherOne(piece, gear, kGearReach)) return;
  Common::sound.play(kSoundCorrect);
  isBusy_ = true;
  piece->setVisible(false);
  gear->setVisible(true);
  gear->setOpacity(255);
  // The 0.2 s pause runs on the dialog, not on the piece, whose actions are stopped when the
  // finger moves or lifts.
  runAction(engine::Sequence::create(
      engine::DelayTime::create(kGearBusySeconds),
      engine::CallFunc::create(
          engine::weakly(this, [](P004_Operation_FixMachine* fix) { fix->isBusy_ = false; }))));
  ++gearsPlaced_;
  // The clean-up below runs once, with the third gear: the axle pictures hide and the empty disk
  // drops 500 points before it is removed.
  if (gearsPlaced_ != kGearCount) return;
  for (const engine::RefPtr<ZRSprite>& place : gearPlaces_)
    if (place != nullptr) place->setVisible(false);
  if (disk_ != nullptr)
    disk_->runAction(
        engine::Sequence::create(engine::MoveBy::create(kPiecesRiseSeconds, {0.0f, kDiskDrop}),
                                 engine::RemoveSelf::create(true)));
  rotateGear();
}

void P004_Operation_FixMachine::rotateGear() {
  // Called after the last gear and after every joined wire, in whatever order the player works;
  // the call that finds both counts full goes on, and isRepaired_ stops a later one.
  if (wiresJoined_ < kWireCount || gearsPlaced_ < kGearCount || isRepaired_) return;
  isRepaired_ = true;
  // The first and the third gear turn one way, the middle one the other.
  for (int i = 0; i < kGearCount; ++i)
    PBase::rotateNode(gears_[static_cast<size_t>(i)].get(), i != 1);
  Common::sound.play(kSoundGear);
  // Safe to capture this: scheduled on this node, which unschedules it when it goes.
  scheduleOnce(
      [this](float) {
        if (layout_ != nullptr)
          ZRUtils::playParticle(kMagicParticleFile, layout_.get(), kZOrderEffect, true, false,
                                layout_->convertToNodeSpace(visibleCenter_), 1.0f, 0.0f);
        Common::sound.play(kSoundFinish);
      },
      kMagicDelay, kMagicKey);
  // Safe to capture this: scheduled on this node, which unschedules it when it goes.
  scheduleOnce([this](float) { close(-1); }, kMagicDelay + kCloseDelay, kCloseKey);
}

// ---------------------------------------------------------------- the wires

bool P004_Operation_FixMachine::onTouchWireBegin(engine::Node* node, ZRTouchEvent* event) {
  // A null node becomes tag -1, for which getHandle and getWire return null, so one test below
  // covers it. Comparing the handle with the node also rejects a stranger that happens to carry a
  // tag from 0 to 5.
  const int tag = node != nullptr ? node->getTag() : -1;
  ZRSprite* handle = getHandle(tag);
  ZRSprite* wire = getWire(tag);
  if (handle == nullptr || handle != node || wire == nullptr) return false;
  handle->setMoveAble(true);
  // The tag's last bit is the direction: tag 3 is red's left end, since 3 % 2 = 1 and 3 / 2 = 1.
  dealWithWireTouchBegin(wire, tag % 2, handle->getPosition());
  if (!Common::sound.isPlaying(kSoundElectricity)) Common::sound.play(kSoundElectricity);
  // One spark at a time, at the cut end being stretched.
  if (spark_ != nullptr) spark_->removeFromParentAndCleanup(true);
  spark_ = engine::ParticleSystemQuad::create(kWires[colourOf(tag)].spark);
  if (spark_ != nullptr) {
    const engine::Size size = handle->getContentSize();
    spark_->setPosition({size.width * 0.5f, size.height * 0.5f});
    spark_->setScale(1.0f);
    spark_->setVisible(true);
    // As a child of the handle, centred on it, the spark follows the cut end without being moved
    // itself.
    handle->addChild(spark_.get());
  }
  isWireTouched_ = true;
  return true;
}

bool P004_Operation_FixMachine::onTouchWireMoveing(engine::Node* node, ZRTouchEvent* event) {
  const int tag = node != nullptr ? node->getTag() : -1;
  ZRSprite* handle = getHandle(tag);
  ZRSprite* partner = getHandle(partnerTagOf(tag));
  ZRSprite* wire = getWire(tag);
  if (handle == nullptr || handle != node || partner == nullptr || wire == nullptr ||
      event == nullptr)
    return false;
  // A finger that has slid off the cut end lets go of the wire until it comes back.
  engine::Vec2 finger = event->location;
  // The bounding box is in the handle's parent space, so the touch is converted to that space
  // before the two are compared.
  if (event->touch != nullptr && handle->getParent() != nullptr)
    finger = handle->getParent()->convertToNodeSpace(event->touch->getLocation());
  if (!handle->getBoundingBox().containsPoint(finger)) {
    Common::sound.stop(kSoundElectricity);
    stopSpark();
    return false;
  }
  // Sliding off only stops the particles and keeps the node, so the same spark starts again when
  // the finger comes back.
  if (spark_ != nullptr && !spark_->isActive()) spark_->resetSystem();
  if (!Common::sound.isPlaying(kSoundElectricity)) Common::sound.play(kSoundElectricity);
  // A wire only stretches towards its partner.
  const float dx = event->worldDelta.x;
  const int direction = tag % 2;
  // Returning false keeps the handle where it is, so a pull backwards neither moves it nor
  // shortens the wire. A right stretch needs dx above 0; a left one also lets 0 through.
  if (direction == kStretchRight && dx <= 0.0f) return false;
  if (direction == kStretchLeft && dx > 0.0f) return false;
  dealWithWireTouchMove(wire, handle, partner, dx, getFullWidth(colourOf(tag)), direction);
  return true;
}

void P004_Operation_FixMachine::onTouchWireEnd(engine::Node* node, ZRTouchEvent* event) {
  // A wire let go short of its partner stays as far as it was stretched, to be taken again.
  Common::sound.stop(kSoundElectricity);
  stopSpark();
  isWireTouched_ = true;
}

void P004_Operation_FixMachine::dealWithWireTouchBegin(ZRSprite* wire, int direction,
                                                       const engine::Vec2& handlePosition) {
  // stretchLength_ is shared by all the wires, so each touch measures it anew from the handle; the
  // value left by another wire would make this one jump.
  stretchLength_ = stretchFromHandle(wire, direction, handlePosition);
  wire->saveCurrentPosition();
  isWireTouched_ = false;
}

void P004_Operation_FixMachine::dealWithWireTouchMove(ZRSprite* wire, ZRSprite* handle,
                                                      ZRSprite* partner, float dx, float fullWidth,
                                                      int direction) {
  // A right-stretching handle starts left of its partner, so its gap is negative and grows: -150
  // is still apart, -12 is above -20 and joins. For a left-stretching one the gap shrinks from
  // above, and 12 is below 20. A handle that has passed its partner counts as joined too.
  const float gap = PBase::getWorldPosition(handle).x - PBase::getWorldPosition(partner).x;
  bool joined = false;
  if (direction == kStretchRight) {
    stretchLength_ += dx;
    joined = gap > -kWireJoinReach;
  } else {
    // Moves to the left have a negative dx, so subtracting it lengthens the wire: 90 - (-7) = 97.
    stretchLength_ -= dx;
    joined = gap < kWireJoinReach;
  }
  // The upper bound is kept at 0 or more because std::clamp requires that it is not below the
  // lower one.
  stretchLength_ = std::clamp(stretchLength_, 0.0f, std::max(fullWidth, 0.0f));
  if (!joined) {
    showWirePart(wire, stretchLength_, fullWidth, direction);
    return;
  }
  // Both ends are switched off, since dragging the partner afterwards would join and count the
  // same colour again.
  for (ZRSprite* end : {handle, partner}) {
    end->setClickAble(false);
    end->setMoveAble(false);
  }
  if (layout_ != nullptr)
    ZRUtils::playParticle(kJoinParticleFile, layout_.get(), kZOrderEffect, true, false,
                          layout_->convertToNodeSpace(PBase::getWorldPosition(handle)), 1.0f, 0.0f);
  Common::sound.play(kSoundCorrect);
  ++wiresJoined_;
  stopSpark();
  Common::sound.stop(kSoundElectricity);
  // The rest of the wire shows at once.
  stretchLength_ = fullWidth;
  showWirePart(wire, fullWidth, fullWidth, kStretchRight);
  // showWirePart was called as for a right stretch, which anchors the wire at its left edge. A
  // wire fixed at its right end needs the right anchor back, or it would be drawn to the wrong
  // side of that end.
  wire->setAnchorPoint(direction == kStretchRight ? engine::Vec2(0.0f, 0.5f)
                                                  : engine::Vec2(1.0f, 0.5f));
  rotateGear();
}

// Both directions give a positive length while the handle is on the wire's open side: a wire at x
// = 100 with its handle at 160 shows 60, and a left one at x = 500 with its handle at 430 shows
// 70.
float P004_Operation_FixMachine::stretchFromHandle(ZRSprite* wire, int direction,
                                                   const engine::Vec2& handlePosition) {
  return direction == kStretchRight ? handlePosition.x - wire->getPositionX()
                                    : wire->getPositionX() - handlePosition.x;
}

void P004_Operation_FixMachine::showWirePart(ZRSprite* wire, float length, float fullWidth,
                                             int direction) {
  engine::Texture2D* texture = wire->getTexture();
  const float height =
      texture != nullptr ? texture->getContentSize().height : wire->getContentSize().height;
  if (direction == kStretchRight) {
    wire->setTextureRect({0.0f, 0.0f, length, height});
    wire->setAnchorPoint({0.0f, 0.5f});
  } else {
    // The left wire keeps the end of its picture: with a full width of 300 and a length of 70 the
    // cut starts at x = 230. The right anchor holds that edge still while the open end grows to
    // the left.
    wire->setTextureRect({fullWidth - length, 0.0f, length, height});
    wire->setAnchorPoint({1.0f, 0.5f});
  }
  wire->setVisible(true);
}

// The node and the pointer stay, which lets onTouchWireMoveing restart the same spark.
void P004_Operation_FixMachine::stopSpark() {
  if (spark_ != nullptr) spark_->stopSystem();
}

// ---------------------------------------------------------------- closing

void P004_Operation_FixMachine::close(int type) {
  // The delayed close and a close by the player can both arrive; the flag keeps the sound and the
  // callback to one time.
  if (isClosed_) return;
  isClosed_ = true;
  // Holds the dialog until this method returns, because members are still read after the modal
  // close, which may drop other references.
  engine::RefPtr<P004_Operation_FixMachine> keep(this);
  // Nothing the repair started goes on behind a closing dialog.
  stopShakeScrew();
  stopHealSpriteGuide();
  if (isScheduled(kMagicKey)) unschedule(kMagicKey);
  if (isScheduled(kCloseKey)) unschedule(kCloseKey);
  if (screwdriver_ != nullptr) screwdriver_->stopAllActions();
  stopSpark();
  Common::sound.stop(kSoundElectricity);
  Common::sound.play(kSoundClose);
  GVModalDialog::close(-1);
  if (onRepairClosed_) {
    // The callback is moved out before it is called, so it no longer depends on the member while
    // it runs. It gets false if the dialog closes before rotateGear has set the flag.
    RepairClosedCallback callback = std::move(onRepairClosed_);
    callback(isRepaired_);
  }
}

// ---------------------------------------------------------------- look-ups

ZRSprite* P004_Operation_FixMachine::getGear(int index) const {
  return index >= 0 && index < kGearCount ? gears_[static_cast<size_t>(index)].get() : nullptr;
}

ZRSprite* P004_Operation_FixMachine::getGearPiece(int index) const {
  return index >= 0 && index < kGearCount ? gearPieces_[static_cast<size_t>(index)].get() : nullptr;
}

ZRSprite* P004_Operation_FixMachine::getGearPlace(int index) const {
  return index >= 0 && index < kGearCount ? gearPlaces_[static_cast<size_t>(index)].get() : nullptr;
}

// Tags outside 0 to 5 give null, and the wire callbacks rely on that for the -1 of a null node.
ZRSprite* P004_Operation_FixMachine::getHandle(int tag) const {
  return tag >= 0 && tag < kWireCount * 2 ? handles_[static_cast<size_t>(tag)].get() : nullptr;
}

ZRSprite* P004_Operation_FixMachine::getWire(int tag) const {
  return tag >= 0 && tag < kWireCount * 2 ? wires_[static_cast<size_t>(tag)].get() : nullptr;
}

// An unknown colour gives 0, which dealWithWireTouchMove clamps to a wire of no length.
float P004_Operation_FixMachine::getFullWidth(int colour) const {
  return colour >= 0 && colour < kWireCount ? fullWidths_[static_cast<size_t>(colour)] : 0.0f;
}
