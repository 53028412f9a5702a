// The room level's furniture: preparing each piece and its tap area, placing, restyling and
// removing each kind, and what a tap on a placed piece does (the lamp's light, the toy's hop,
// the pendant's swing, the quilt folded and spread).
#include <cstdio>
#include <iterator>

#include "app/common.h"
#include "engine/actions/delay_time.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/move_by.h"
#include "engine/actions/scale_to.h"
#include "engine/actions/sequence.h"
#include "engine/base/log.h"
#include "engine/base/weakly.h"
#include "engine/events/touch.h"
#include "engine/scene/layer_color.h"
#include "framework/layout/zr_layer_json.h"
#include "framework/zr_action_set_enabled.h"
#include "game/anchored_place.h"
#include "game/levels/room/p003_room.h"

namespace {

constexpr const char* kOwner = "P003_Room";
/// The lamp's light over the room: white at this alpha (0-255).
constexpr uint8_t kLightOverlayAlpha = 50;
/// The toy's hop: up, down past its place, back.
constexpr float kHopUp = 25.0f;
constexpr float kHopDown = -30.0f;
// The three moves add up to nothing: 25 up, 30 down to 5 below the place, then 5 back. Changing
// one needs a matching change in another, or the toy ends its hop off its place.
constexpr float kHopBack = 5.0f;
constexpr float kHopUpSeconds = 0.1f;
constexpr float kHopDownSeconds = 0.15f;
constexpr float kHopBackSeconds = 0.1f;
/// The pendant skeleton hangs this far below its picture's place (style 3, the others).
constexpr float kPendantDropStyle3 = -15.0f;
constexpr float kPendantDrop = -54.0f;
/// A released quilt settles to its new height in this time.
constexpr float kQuiltSettleSeconds = 0.2f;

/// Hides the piece and marks it as not yet furnished.
void prepareHidden(ZRSprite* piece) {
  if (piece == nullptr) return;
  piece->setVisible(false);
  // A tag of 0 means that no style has been shown yet. The change methods write the style number
  // here and compare with it when the same kind is chosen again.
  piece->setUserTag(0.0f);
  piece->setUserString(P003_Room::kNotDecorated);
}

}  // namespace

// ---------------------------------------------------------------- preparing the pieces

void P003_Room::initLampLayer() {
  prepareHidden(getFurniture(NurseryRoom::kLamp));
  prepareHidden(layoutSprite(kLampLight));
  // The tap area is a node apart from the lamp, so it can be touched while the lamp is hidden;
  // doLampClick ignores taps until the lamp shows.
  if (ZRBase* area = ZRBase::convertToZRBase(layoutNode(kLampArea))) {
    area->noClickMoveEffect();
    area->setOnClick(engine::weakly(this, &P003_Room::doLampClick));
  }
}

void P003_Room::initToyLayer() {
  ZRSprite* toy = getFurniture(NurseryRoom::kToy);
  prepareHidden(toy);
  // doToyClick returns the toy to this position before each hop, so it has to be saved before the
  // first one runs.
  if (toy != nullptr) toy->saveCurrentPosition();
  if (ZRBase* area = ZRBase::convertToZRBase(layoutNode(kToyArea))) {
    area->noClickMoveEffect();
    area->setOnClick(engine::weakly(this, &P003_Room::doToyClick));
  }
}

void P003_Room::initCarpetLayer() {
  prepareHidden(getFurniture(NurseryRoom::kCarpet));
}

void P003_Room::initBedLayer() {
  prepareHidden(getFurniture(NurseryRoom::kBed));
  // The bed is drawn by two sprites. The front one has no kind of its own and follows the bed's
  // style and visibility in doInfanetteChange.
  prepareHidden(layoutSprite(kBedFront));
  prepareHidden(getFurniture(NurseryRoom::kMattress));
  prepareHidden(getFurniture(NurseryRoom::kPendant));
  ZRSprite* quilt = getFurniture(NurseryRoom::kQuilt);
  prepareHidden(quilt);
  if (quilt != nullptr) quilt->saveCurrentScale();
  if (ZRBase* area = ZRBase::convertToZRBase(layoutNode(kPendantArea))) {
    area->noClickMoveEffect();
    area->setOnClick(engine::weakly(this, &P003_Room::doPendantClick));
  }
  // The quilt is folded and spread by dragging above or below the middle of its area.
  AnchoredPlace::keep(layoutNode(kQuiltArea));
  if (ZRBase* area = ZRBase::convertToZRBase(layoutNode(kQuiltArea))) {
    // doQuiltTouchEnd puts the area back here when a drag ends.
    area->saveCurrentPosition();
    area->setClickAble(true);
    area->setMoveAble(true);
    area->noClickMoveEffect();
    // The begin callback decides whether a drag is taken, the move callback passes it to
    // quiltFold_, and the end callback lets the quilt settle at the height quiltFold_ returns.
    area->bindTouchCallbacks(this, &P003_Room::doQuiltTouchBegin, &P003_Room::doQuiltTouchMove,
                             &P003_Room::doQuiltTouchEnd);
  }
}

// ---------------------------------------------------------------- pictures by style

std::string P003_Room::styledFileName(const std::string& file, int style, int bedPart) {
  // "carpet1.png" loses "1.png"; the bed's "infanette1_1.png" loses "1_1.png".
  const size_t cut = bedPart == 0 ? 5 : 7;
  // For a name shorter than the part to cut, the unsigned subtraction below would wrap round, so
  // the name is logged and returned unchanged; an empty name goes this way too. A name of exactly
  // the cut length passes and leaves an empty stem.
  if (file.size() < cut) {
    engine::logError("%s: %s '%s' %s", kOwner, "the picture", file.c_str(),
                     "has no style number to change");
    return file;
  }
  // snprintf shortens a result of more than 255 characters to fit and still ends it with a null.
  char name[256];
  // With style 3, "carpet1.png" becomes "carpet" and then "carpet3.png"; with style 2 and bed part
  // 2, "infanette1_2.png" becomes "infanette2_2.png". The cut has a fixed length, so the style and
  // part in the old name must be one digit each.
  const std::string stem = file.substr(0, file.size() - cut);
  if (bedPart == 0) {
    std::snprintf(name, sizeof name, "%s%d.png", stem.c_str(), style);
  } else {
    std::snprintf(name, sizeof name, "%s%d_%d.png", stem.c_str(), style, bedPart);
  }
  return name;
}

// A bedPart of 0 is for pieces with a single picture; 1 and 2 pick the bed and its front. The new
// name is built from the picture now on the sprite, so everything before the number carries over.
void P003_Room::showStyle(ZRSprite* sprite, int style, int bedPart) {
  if (sprite == nullptr) return;
  sprite->loadSpriteTexture(styledFileName(sprite->getSpriteFileName(), style, bedPart), false,
                            true);
}

// ---------------------------------------------------------------- each kind of piece

void P003_Room::doOthersChange(ZRSprite* sprite, int type, int style) {
  // An unknown kind is refused before type serves as an index into selectedStyles_.
  if (NurseryRoom::kindInfo(type) == nullptr) return;
  // The choice is recorded before the sprite is checked, so it is kept even when the layout has no
  // sprite for this kind.
  auto& selected = selectedStyles_[static_cast<size_t>(type)];
  selected = style;
  if (sprite == nullptr) return;
  // Both tests are needed, because a piece put away keeps its old style in the tag. With style 2
  // showing, choosing 2 hides the piece and choosing 3 swaps the picture; with style 2 hidden,
  // choosing 2 must place it again.
  if (sprite->isVisible() && style == static_cast<int>(sprite->getUserTag())) {
    selected = NurseryRoom::kNoPiece;
    sprite->setVisible(false);
    playPutOffEffect();
    return;
  }
  sprite->setVisible(true);
  showStyle(sprite, style, 0);
  sprite->setUserTag(static_cast<float>(style));
  playPutOnEffect(sprite);
}

// Places, restyles or takes away the bed, with isBedPlaced_ telling whether one stands in the
// room. Restyling leaves the mattress, quilt and pendant as they are, while taking the bed away
// also clears the recorded choice of all three.
void P003_Room::doInfanetteChange(int style) {
  auto& selected = selectedStyles_[NurseryRoom::kBed];
  selected = style;
  ZRSprite* bed = getFurniture(NurseryRoom::kBed);
  ZRSprite* front = layoutSprite(kBedFront);
  if (isBedPlaced_ && bed != nullptr && style == static_cast<int>(bed->getUserTag())) {
    // Everything lying on the bed goes with it.
    selected = NurseryRoom::kNoPiece;
    isBedPlaced_ = false;
    bed->setVisible(false);
    if (front != nullptr) front->setVisible(false);
    if (ZRSprite* mattress = getFurniture(NurseryRoom::kMattress)) mattress->setVisible(false);
    selectedStyles_[NurseryRoom::kMattress] = NurseryRoom::kNoPiece;
    if (ZRSprite* quilt = getFurniture(NurseryRoom::kQuilt)) {
      // A ScaleTo started by doQuiltTouchEnd would go on writing the scale, so it is stopped
      // before the folded height is set.
      quilt->stopAllActions();
      quilt->setVisible(false);
      quilt->setScaleY(kQuiltFoldedScale);
    }
    selectedStyles_[NurseryRoom::kQuilt] = NurseryRoom::kNoPiece;
    if (ZRSprite* pendant = getFurniture(NurseryRoom::kPendant)) pendant->setVisible(false);
    // The swing is stopped separately because its action runs on the tap area, which stays in the
    // layout when the skeleton goes.
    stopPendantSwing();
    removePendantSkeleton();
    selectedStyles_[NurseryRoom::kPendant] = NurseryRoom::kNoPiece;
    playPutOffEffect();
    return;
  }
  isBedPlaced_ = true;
  if (bed == nullptr) return;
  bed->setVisible(true);
  showStyle(bed, style, 1);
  if (front != nullptr) {
    front->setVisible(true);
    showStyle(front, style, 2);
  }
  bed->setUserTag(static_cast<float>(style));
  playPutOnEffect(bed);
}

// When the lamp sprite exists, each change leaves the light off: a lit lamp of style 1 swapped for
// style 2 starts dark, with the overlay gone and the light sprite hidden.
void P003_Room::doLampChange(int style) {
  auto& selected = selectedStyles_[NurseryRoom::kLamp];
  selected = style;
  ZRSprite* lamp = getFurniture(NurseryRoom::kLamp);
  ZRSprite* light = layoutSprite(kLampLight);
  if (lamp == nullptr) return;
  if (lamp->isVisible() && style == static_cast<int>(lamp->getUserTag())) {
    selected = NurseryRoom::kNoPiece;
    lamp->setVisible(false);
    if (light != nullptr) light->setVisible(false);
    removeLightOverlay();
    playPutOffEffect();
    return;
  }
  removeLightOverlay();
  lamp->setVisible(true);
  showStyle(lamp, style, 0);
  if (light != nullptr) {
    // The light of the new lamp, off until the lamp is tapped.
    showStyle(light, style, 0);
    light->setVisible(false);
  }
  lamp->setUserTag(static_cast<float>(style));
  playPutOnEffect(lamp);
}

// The user tag of the hanging skeleton tells which style is placed. Choosing that style again
// removes the skeleton and records kNoPiece; choosing another removes it and builds a new one.
void P003_Room::doPendantChange(int style) {
  auto& selected = selectedStyles_[NurseryRoom::kPendant];
  selected = style;
  ZRSprite* pendant = getFurniture(NurseryRoom::kPendant);
  // The static picture only marks the place; the skeleton is what shows.
  if (pendant != nullptr) pendant->setVisible(false);
  if (pendantSkeleton_ != nullptr) {
    stopPendantSwing();
    if (static_cast<int>(pendantSkeleton_->getUserTag()) == style) {
      removePendantSkeleton();
      selected = NurseryRoom::kNoPiece;
      playPutOffEffect();
      return;
    }
    removePendantSkeleton();
  }
  // The skeleton is hung beside the picture, so without the picture or its parent there is nowhere
  // to put it. The choice has been recorded by then.
  if (pendant == nullptr || pendant->getParent() == nullptr) return;
  showStyle(pendant, style, 0);
  pendant->setUserTag(static_cast<float>(style));
  // Styles count from 1 and the array from 0, so style 1 reads entry 0 and the highest accepted
  // style equals the array's size. Other numbers end here, with the picture hidden and no skeleton
  // made.
  if (style < 1 || style > static_cast<int>(std::size(kPendantSkeletons))) return;
  const std::string base = kPendantSkeletons[style - 1];
  ZRSkeletonAnimation* skeleton =
      ZRSkeletonAnimation::createWithFile(base + ".json", base + ".atlas");
  if (skeleton == nullptr) {
    // The pendant stays out of the room; its picture stands in so the choice still shows.
    engine::logError("%s: %s %s", kOwner, "no pendant skeleton", (base + ".json").c_str());
    pendant->setVisible(true);
    playPutOnEffect(pendant);
    return;
  }
  skeleton->setName(kPendantSkeletonName);
  // The drop is added to the picture's position: with the picture at y 400, the style 3 skeleton
  // goes to 385 and the others to 346.
  skeleton->setPosition(pendant->getPosition() +
                        engine::Vec2{0.0f, style == 3 ? kPendantDropStyle3 : kPendantDrop});
  // doPendantClick reads this tag to pick the animation, and doPendantChange reads it to recognise
  // a repeated choice.
  skeleton->setUserTag(static_cast<float>(style));
  // Sharing the picture's parent keeps the copied position in the same coordinates.
  pendant->getParent()->addChild(skeleton, pendant->getLocalZOrder() + 1);
  pendantSkeleton_ = skeleton;
  playPutOnEffect(skeleton);
}

// Does nothing unless a swing is running. Stopping the sequence cuts off its last step, the one
// that enables the area again, so that is done by hand here; otherwise the next pendant could not
// be tapped.
void P003_Room::stopPendantSwing() {
  engine::Node* area = layoutNode(kPendantArea);
  if (area == nullptr || area->getActionByTag(kTagPendantSwing) == nullptr) return;
  area->stopActionByTag(kTagPendantSwing);
  if (ZRBase* base = ZRBase::convertToZRBase(area)) base->setEnabled(true);
  Common::sound.stop("P003:lamp");
}

// The pointer is cleared together with the node, because the pendant methods take a non-null
// pointer to mean that a skeleton hangs in the room.
void P003_Room::removePendantSkeleton() {
  if (pendantSkeleton_ == nullptr) return;
  pendantSkeleton_->removeFromParent();
  pendantSkeleton_ = nullptr;
}

void P003_Room::removeLightOverlay() {
  if (sceneJson_ != nullptr) sceneJson_->removeChildByTag(kTagLightOverlay);
}

// ---------------------------------------------------------------- taps on the furniture

void P003_Room::doLampClick(engine::Node* node, ZRTouchEvent* event) {
  ZRSprite* lamp = getFurniture(NurseryRoom::kLamp);
  ZRSprite* light = layoutSprite(kLampLight);
  if (lamp == nullptr || !lamp->isVisible() || light == nullptr || sceneJson_ == nullptr) return;
  // The visibility of the light sprite is the on/off state, so each accepted tap flips it.
  const bool on = !light->isVisible();
  light->setVisible(on);
  Common::sound.stop("General:light");
  Common::sound.play("General:light");
  // When the light goes on, this keeps a second overlay from piling up under the same tag; when it
  // goes off, this is the step that clears the room's light.
  removeLightOverlay();
  if (on) {
    if (engine::LayerColor* overlay = engine::LayerColor::create(
            {255, 255, 255, kLightOverlayAlpha}, windowSize_.width, windowSize_.height)) {
      overlay->setName(kLightOverlayName);
      overlay->setPosition({0.0f, 0.0f});
      sceneJson_->addChild(overlay, kZOrderLightOverlay, kTagLightOverlay);
    }
  }
  // The area is disabled for kTapPause, so a quick second tap does not flip the light straight
  // back.
  node->runAction(engine::Sequence::create(ZRActionSetEnabled::create(false, false),
                                           engine::DelayTime::create(kTapPause),
                                           ZRActionSetEnabled::create(true, false)));
}

void P003_Room::doToyClick(engine::Node* node, ZRTouchEvent* event) {
  ZRSprite* toy = getFurniture(NurseryRoom::kToy);
  if (toy == nullptr || !toy->isVisible()) return;
  // A hop that ends where it began, even if it starts mid-hop.
  toy->stopAllActions();
  // MoveBy is relative, so the hop has to start from the saved place: a toy stopped 10 units up
  // would otherwise end the new hop 10 units up.
  toy->restoreSavedPosition(0.0f);
  toy->runAction(
      engine::Sequence::create(engine::MoveBy::create(kHopUpSeconds, {0.0f, kHopUp}),
                               engine::MoveBy::create(kHopDownSeconds, {0.0f, kHopDown}),
                               engine::MoveBy::create(kHopBackSeconds, {0.0f, kHopBack})));
  Common::sound.play("P003:toy");
  // This comes to 0.1 + 0.15 + 0.1 = 0.35 seconds, so the area stays disabled for the hop and for
  // kTapPause after it.
  const float hop = kHopUpSeconds + kHopDownSeconds + kHopBackSeconds;
  node->runAction(engine::Sequence::create(ZRActionSetEnabled::create(false, false),
                                           engine::DelayTime::create(hop + kTapPause),
                                           ZRActionSetEnabled::create(true, false)));
}

// Needs the skeleton: while the static picture stands in for it, a tap does nothing.
void P003_Room::doPendantClick(engine::Node* node, ZRTouchEvent* event) {
  if (pendantSkeleton_ == nullptr) return;
  const int style = static_cast<int>(pendantSkeleton_->getUserTag());
  const char* animation = style == 3 ? kPendantAnimationStyle3 : kPendantAnimation;
  engine::skeleton::TrackEntry* entry = pendantSkeleton_->playAnimation(animation, false);
  // Without a track entry or its animation the delay is 0 and the area is enabled again at once.
  // Otherwise it stays disabled for one full run of the animation.
  const float duration = entry != nullptr && entry->getAnimation() != nullptr
                             ? entry->getAnimation()->getDuration()
                             : 0.0f;
  engine::Action* swing = engine::Sequence::create(ZRActionSetEnabled::create(false, false),
                                                   engine::DelayTime::create(duration),
                                                   ZRActionSetEnabled::create(true, false));
  // stopPendantSwing looks for this tag on the pendant area to end the swing early.
  swing->setTag(kTagPendantSwing);
  node->runAction(swing);
  Common::sound.play("P003:lamp");
}

// Returning true accepts the drag. It is refused while the area is disabled or no quilt shows, so
// quiltFold_ is not started without a visible quilt.
bool P003_Room::doQuiltTouchBegin(engine::Node* node, ZRTouchEvent* event) {
  ZRBase* area = ZRBase::convertToZRBase(node);
  ZRSprite* quilt = getFurniture(NurseryRoom::kQuilt);
  if (area == nullptr || !area->isEnabled() || quilt == nullptr || !quilt->isVisible())
    return false;
  quiltFold_.begin(quilt);
  return true;
}

bool P003_Room::doQuiltTouchMove(engine::Node* node, ZRTouchEvent* event) {
  ZRBase* area = ZRBase::convertToZRBase(node);
  ZRSprite* quilt = getFurniture(NurseryRoom::kQuilt);
  // Checked again at each move, since the quilt can be hidden or the area disabled after the drag
  // began.
  if (area == nullptr || !area->isEnabled() || quilt == nullptr || !quilt->isVisible())
    return false;
  quiltFold_.moveOver(quilt, node, event);
  // The area itself never moves.
  return false;
}

void P003_Room::doQuiltTouchEnd(engine::Node* node, ZRTouchEvent* event) {
  if (ZRBase* area = ZRBase::convertToZRBase(node)) area->restoreSavedPosition(0.0f);
  ZRSprite* quilt = getFurniture(NurseryRoom::kQuilt);
  if (quilt == nullptr) return;
  // The value returned is a vertical scale; passing the current X scale beside it leaves the width
  // alone.
  const float height = quiltFold_.end(quilt);
  quilt->runAction(engine::ScaleTo::create(kQuiltSettleSeconds, quilt->getScaleX(), height));
}
