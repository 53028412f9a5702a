// The bath level's tool reactions: a tool picked up, dragged over the dog (soaping, squeezing the
// cream, showering, brushing, drinking from the tumbler, drying) and put down.
#include "game/levels/bath_room/p006_bath_room.h"

#include <algorithm>

#include "app/common.h"
#include "engine/actions/actions.h"
#include "engine/base/weakly.h"
#include "engine/render/particle_system.h"
#include "framework/layout/zr_layer_json.h"
#include "framework/utils/zr_utils.h"

namespace {

/// Seconds the brush takes to the touch when picked up.
constexpr float kBrushPickSeconds = 0.1f;
/// The brush's way to the tumbler once the tartar is gone, and the tumbler's arrival.
constexpr float kBrushAwaySeconds = 0.2f;
// Used twice in finishBrushing(): as the pause before the tumbler slides in and again between the
// slide and the bobbing.
constexpr float kTumblerWaitSeconds = 0.2f;
constexpr float kTumblerSlideSeconds = 0.2f;
/// The tumbler's bobbing while it waits: up, down twice as far, up again.
constexpr float kBobHeight = 10.0f;
constexpr float kBobSeconds = 0.1f;
// One bob takes 0.1 + 0.2 + 0.1 = 0.4 seconds, so 1000 of them last about 400 seconds; after that
// the tumbler stands still but can still be taken.
constexpr unsigned kBobTimes = 1000;
/// Seconds the tumbler takes back to its place when let go away from her mouth.
constexpr float kTumblerBackSeconds = 0.2f;
/// The gargle: drinking, the tumbler gone, the water spat out and falling, the brush back.
constexpr float kDrinkSeconds = 1.2f;
constexpr float kGargleSeconds = 1.5f;
constexpr float kSpitSeconds = 0.2f;
constexpr float kSpitFallSeconds = 0.3f;
constexpr engine::Vec2 kSpitFall{0.0f, -150.0f};
constexpr float kBrushBackDelay = 0.2f;
constexpr float kAfterGargleSeconds = 2.0f;
/// Washed foam and bubbles shrink away in this long.
constexpr float kWashSeconds = 0.2f;
/// A blown drop waits, then flies off while it fades.
constexpr float kBlowDelay = 0.2f;
constexpr float kBlowSeconds = 0.5f;
// Negative on both axes: a blown drop drifts to the left and downwards.
constexpr engine::Vec2 kBlowAway{-100.0f, -150.0f};
/// The towel loses its picture in hand this long after being let go.
constexpr float kTowelPictureDelay = 0.2f;
/// The mix from her open mouth back to idling, seconds.
constexpr float kMouthShutSeconds = 0.2f;

/// The tumbler's bobbing while it waits to be taken.
engine::Repeat* bobbing() {
  // The three moves add up to nothing (+10, -20, +10), so each round ends where it began and the
  // tumbler does not creep away however often it repeats. The middle move has twice the time for
  // twice the way, which keeps the speed even. Keep both properties when changing the steps.
  return engine::Repeat::create(
      engine::Sequence::create(
          engine::MoveBy::create(kBobSeconds, {0.0f, kBobHeight}),
          engine::MoveBy::create(2.0f * kBobSeconds, {0.0f, -2.0f * kBobHeight}),
          engine::MoveBy::create(kBobSeconds, {0.0f, kBobHeight})),
      kBobTimes);
}

// Does nothing for a null effect, so callers can pass a particle member without testing it first;
// the same holds for stop().
void restart(engine::ParticleSystem* particle) {
  if (particle != nullptr) particle->resetSystem();
}

void stop(engine::ParticleSystem* particle) {
  if (particle != nullptr) particle->stopSystem();
}

}  // namespace

// ---------------------------------------------------------------- picking a tool up

bool P006_BathRoom::onTouchToolBegin(engine::Node* node, ZRTouchEvent* event) {
  // A node that is null or not a ZRSprite gives null here and the touch is refused.
  auto* tool = dynamic_cast<ZRSprite*>(node);
  if (tool == nullptr || event == nullptr) return false;
  const int tag = node->getTag();
  // Refused before anything changes: a refused touch leaves the tool as it was (place,
  // z-order, flags, its running prompt).
  if (isGargling_ && tag != kTagTumbler) return false;
  // Holds a reference to the level until the function returns, so nothing called below can free it
  // midway.
  engine::RefPtr<P006_BathRoom> keep(this);

  node->setLocalZOrder(kZOrderToolInHand);
  tool->setMoveAble(true);
  tool->setClickAble(true);
  // Ends whatever still moves the tool, such as its way back or the tumbler's bobbing, which would
  // pull against the finger. It has to come before the switch below, where the brush starts a new
  // move of its own.
  node->stopAllActions();
  setToolInHand(tool);
  // These three do not change picture on being picked up: the shower is hidden and showerInHand_
  // shown instead, the tumbler keeps its look, and the cream changes only once it is over its spot
  // in onTouchToolMoveing().
  if (tag != kTagShower && tag != kTagTumbler && tag != kTagCream)
    tool->loadSpriteTextureAddSuffix("_", "1", false);
  stopToolSpriteGuide();
  Common::sound.play("General:sfx_03");

  // Where the heal guide arrow points while the tool is held (only while its record is open).
  engine::Vec2 guide;
  // Gives null for an empty list. Otherwise the random number is used directly as an index, so it
  // must stay between 0 and size - 1.
  auto randomOf = [](const std::vector<engine::RefPtr<ZRSprite>>& list) -> ZRSprite* {
    if (list.empty()) return nullptr;
    return list[static_cast<size_t>(ZRUtils::randomInt(static_cast<int>(list.size())))].get();
  };
  switch (tag) {
    case kTagSoap:
      guide = getWorldPosition(dirts_.random());
      break;
    case kTagCream:
      guide = getWorldPosition(creamDot_.get());
      break;
    case kTagShower:
      // The shower itself is only hidden and stays the tool being dragged; showerInHand_ is what
      // is seen and what carries the spray. Its place is set before it is saved, because
      // onTouchToolEnd() sends it back to the saved one.
      tool->setVisible(false);
      if (showerInHand_ != nullptr) {
        showerInHand_->setPosition(tool->getPosition());
        showerInHand_->saveCurrentPosition();
        showerInHand_->setVisible(true);
      }
      // Foam comes first as a target, since the shower's record depends on it; the cream's bubbles
      // are pointed at only when no foam is left.
      if (ZRSprite* foam = randomOf(foams_)) {
        guide = getWorldPosition(foam);
      } else {
        guide = getWorldPosition(randomOf(bubbles_));
      }
      Common::sound.play(kSoundWater);
      restart(sprayParticle_.get());
      break;
    case kTagBrush:
      tool->runActionMoveTo(kBrushPickSeconds, event->location);
      // Her mouth opens only while there is still brushing to do. onTouchToolEnd() takes her back
      // to idling when the brush is let go.
      if (!isMedicalRecordDone(kRecordBrush)) {
        guide = getWorldPosition(tartarAnchor_.get());
        if (dog_ != nullptr) dog_->playAnimation(kAniAh, false, 0);
      }
      break;
    case kTagDryer:
      if (!isMedicalRecordDone(kRecordDryer)) guide = getWorldPosition(drops_.random());
      Common::sound.play(kSoundWind);
      restart(dryerParticle_.get());
      break;
    case kTagTowel:
      guide = getWorldPosition(drops_.random());
      break;
    default:
      break;
  }
  // A zero vector stands for "no target": it is what remains for the tumbler, or for a brush or
  // dryer whose record is done. The targets are gathered in world coordinates, so they are
  // converted to the level's own space last.
  if (!isMedicalRecordDone(tool->getUserString()) && guide != engine::Vec2())
    setHealGuidePosition(convertToNodeSpace(guide));
  return true;
}

// ---------------------------------------------------------------- dragging it

bool P006_BathRoom::onTouchToolMoveing(engine::Node* node, ZRTouchEvent* event) {
  // In this method false is returned where the tool's work ends in the middle of the drag: the
  // soap is put away, the tartar is gone, or the tumbler has reached her mouth. Otherwise the
  // result is true, even for a null node or event.
  auto* tool = dynamic_cast<ZRSprite*>(node);
  if (tool == nullptr || event == nullptr) return true;
  engine::RefPtr<P006_BathRoom> keep(this);
  engine::RefPtr<ZRSprite> held(tool);
  // Tools stay below the top of the window, where the menu is.
  if (engine::Node* parent = node->getParent()) {
    // The limit is a height in the window while the touch location is in the parent's space, so
    // the comparison is made in world coordinates. The capped point is written back to the event,
    // so that later readers, such as the shower's case, use it too.
    engine::Vec2 world = parent->convertToWorldSpace(event->location);
    const float top = windowSize_.height - kToolTopMargin;
    if (world.y > top) {
      world.y = top;
      event->location = parent->convertToNodeSpace(world);
    }
  }

  switch (node->getTag()) {
    case kTagSoap: {
      // A copy: the soap's end may change the lists.
      const std::vector<engine::RefPtr<ZRSprite>> dirts = dirts_.anchors();
      // There is no stop at the first hit: soap that touches two patches at once can foam both in
      // the same move.
      for (const engine::RefPtr<ZRSprite>& dirt : dirts) {
        if (!isOneCollideWithOne(dirt.get(), tool, false)) continue;
        Common::sound.play(kSoundSoap);
        if (static_cast<int>(foams_.size()) >= kFoamLimit) {
          // As foamy as she gets. A patch that still shows keeps taking foam: with the soap
          // put away before every patch is covered, its task could never be done.
          if (!isSoapDone_) {
            // The tag counts the foams a patch has taken, and addBubbles() holds it at
            // kFoamCoversDirt once covered. Covered patches are skipped, so foam above the limit
            // goes only to those that still block isSoapDone_.
            if (dirt->getTag() >= kFoamCoversDirt) continue;
          } else {
            // The shower's turn.
            restoreToolStatus(tool, kRestoreSeconds, true);
            tool->setMoveAble(false);
            Common::sound.stop(kSoundSoap);
            setToolSpriteShakeEnableTrue(kRecordShower);
            return false;
          }
        }
        // Foam is added only on moves whose elapsed time is an exact multiple of kFoamEveryMs,
        // zero included. This thins the foam out, as moves that fall between two multiples add
        // none.
        if (event->elapsed % kFoamEveryMs == 0) {
          stopHealSpriteGuide();
          addBubbles(dirt.get());
        }
      }
      break;
    }
    case kTagCream: {
      const bool isOverSpot =
          creamDot_ != nullptr &&
          creamDot_->getContentRectInWorld().containsPoint(getWorldPosition(tool));
      // Both conditions are needed to squeeze: the cream's own position must lie inside the spot,
      // and the tub must not hold more than kBubbleLimit bubbles. Failing either one ends a
      // squeeze that is running.
      if (isOverSpot && static_cast<int>(bubbles_.size()) <= kBubbleLimit) {
        stopHealSpriteGuide();
        tool->loadSpriteTextureAddSuffix("_", "1", false);
        // Pins the cream over the spot while it is squeezed; the repeating action below makes the
        // bubbles without further moves.
        tool->setMoveAble(false);
        tool->setClickAble(true);
        restart(creamParticle_.get());
        // Drops an earlier squeeze before starting the next, or two would run side by side and
        // fill the tub at double speed.
        stopActionByTag(kCreamActionTag);
        // The callback comes before the delay, so the first bubble does not wait for
        // kCreamInterval. The action ends after kCreamRepeat rounds, when the cream is let go, or
        // from inside addPaopaos() once there are enough bubbles.
        engine::Action* squeeze = runAction(engine::Repeat::create(
            engine::Sequence::create(engine::CallFunc::create(engine::weakly(
                                         this,
                                         [](P006_BathRoom* level) {
                                           level->addPaopaos();
                                           Common::sound.play(kSoundBubble);
                                           if (static_cast<int>(level->bubbles_.size()) >
                                               kBubblesForRising)
                                             level->isBubblesRiseOff_ = false;
                                         })),
                                     engine::DelayTime::create(kCreamInterval)),
            kCreamRepeat));
        // The tag is the only handle kept on the squeeze: stopActionByTag() finds it by this here,
        // in addPaopaos() and in onTouchToolEnd().
        if (squeeze != nullptr) squeeze->setTag(kCreamActionTag);
      } else {
        stopActionByTag(kCreamActionTag);
      }
      break;
    }
    case kTagShower:
      // Has to precede sprayOver(), because the spray area tested there is a child of
      // showerInHand_ and moves along with it.
      if (showerInHand_ != nullptr) showerInHand_->setPosition(event->location);
      playDogOnce(kAniWater);
      sprayOver();
      break;
    case kTagBrush:
      if (!brushOver(tool)) return false;
      break;
    case kTagDryer:
      blowOver(tool);
      break;
    case kTagTowel:
      dabOver(tool);
      break;
    case kTagTumbler:
      // The tumbler does something only between the end of brushing and the gargle. gargle()
      // clears the flag at once, so further moves over her mouth cannot start it twice.
      if (isGargling_ && isOneCollideWithAnotherOne(tool, tartarAnchor_.get(), kGargleReach)) {
        stopHealSpriteGuide();
        gargle();
        return false;
      }
      break;
    default:
      break;
  }
  return true;
}

// Tests everything against the child tagged kTagReach, the area the water covers, and does nothing
// without it. Bubbles and foam that are hit are handed to washAway(); drops are only made visible
// here and are left for the towel or dryer.
void P006_BathRoom::sprayOver() {
  engine::Node* spray =
      showerInHand_ != nullptr ? showerInHand_->getChildByTag(kTagReach) : nullptr;
  if (spray == nullptr) return;
  // Copies: washing changes the lists.
  const std::vector<engine::RefPtr<ZRSprite>> bubbles = bubbles_;
  const std::vector<engine::RefPtr<ZRSprite>> foams = foams_;
  for (const engine::RefPtr<ZRSprite>& bubble : bubbles) {
    // A washed sprite stays in its list while it shrinks, until dealDelePao() runs. Without the
    // first test each further move would wash it again and restart its shrinking.
    if (isBeingWashed(bubble.get()) || !isOneCollideWithOne(bubble.get(), spray, false)) continue;
    stopHealSpriteGuide();
    washAway(bubble.get(), false);
  }
  for (const engine::RefPtr<ZRSprite>& foam : foams) {
    if (isBeingWashed(foam.get()) || !isOneCollideWithOne(foam.get(), spray, false)) continue;
    washAway(foam.get(), true);
  }
  // The first spray leaves water drops on her, seen where it has reached.
  if (!hasDrops_) {
    // Done once per level, even if this first spray hits nothing. The drops start hidden, and the
    // loop below shows those within reach, in this same call and in later ones.
    hasDrops_ = true;
    initDiseases(kDropCount, drops_, kDropBoneCount, kDropBonePrefix, 1.0f, kDropImage);
    for (const engine::RefPtr<ZRSprite>& drop : drops_.anchors()) {
      drop->setName(kNameDrop);
      drop->setVisible(false);
    }
  }
  for (const engine::RefPtr<ZRSprite>& drop : drops_.anchors())
    if (!drop->isVisible() && isOneCollideWithOne(drop.get(), spray, false)) drop->setVisible(true);
}

// True from washAway() until dealDelePao() empties removal_. Sprites are compared by identity, not
// by name or place.
bool P006_BathRoom::isBeingWashed(const ZRSprite* sprite) const {
  return std::any_of(removal_.begin(), removal_.end(),
                     [sprite](const engine::RefPtr<ZRSprite>& s) { return s.get() == sprite; });
}

// Marks the sprite as washed and shrinks it; only a foam reports back, to checkShowerFinish(). The
// dealDelePao() called there clears all of removal_, so others still shrinking leave their lists
// early. The rinse still cannot finish too soon, because a patch is marked washed only when the
// foam that covered it has reported. Bubbles wait for the next foam's report or for the shower to
// be put down.
void P006_BathRoom::washAway(ZRSprite* sprite, bool isFoam) {
  removal_.emplace_back(sprite);
  if (isFoam && dog_ != nullptr) dog_->removeBindNode(sprite);
  // Ends a fade-in that may still be running, so that only the shrinking below acts on the sprite.
  sprite->stopAllActions();
  // The callback holds this reference, so the foam and the patch it refers to can still be read
  // after the lists have let go of it.
  engine::RefPtr<ZRSprite> washed(sprite);
  sprite->runAction(engine::Sequence::create(
      engine::ScaleTo::create(kWashSeconds, 0.0f),
      engine::CallFunc::create(engine::weakly(this,
                                              [washed, isFoam](P006_BathRoom* level) {
                                                if (isFoam) level->checkShowerFinish(washed.get());
                                              })),
      engine::RemoveSelf::create()));
}

// Each move on the tartar multiplies its opacity by kTartarPerStroke, so the fade slows down as it
// goes and ends at the threshold kTartarGone rather than at zero. The anchor's user tag says
// whether tartar is left. False is returned only when this stroke finished the job.
bool P006_BathRoom::brushOver(ZRSprite* brush) {
  engine::Node* head = brush->getChildByTag(kTagWorkingPoint);
  ZRSprite* tartar = tartarAnchor_.get();
  if (head == nullptr || tartar == nullptr || dog_ == nullptr) return true;
  const bool isHit = isOneCollideWithOne(head, tartar, false);
  const bool hasTartar = tartar->getUserTag() != 0.0f;
  // With more than kBrushFoamLimit foams on her the tartar does not fade, though the particles and
  // the sound below still start.
  if (isHit && hasTartar && static_cast<int>(foams_.size()) <= kBrushFoamLimit) {
    stopHealSpriteGuide();
    const int opacity = dog_->getSlotOpacity(kTartar);
    dog_->setSlotOpacity(kTartar, static_cast<int>(static_cast<float>(opacity) * kTartarPerStroke));
    if (dog_->getSlotOpacity(kTartar) <= kTartarGone) {
      finishBrushing();
      return false;
    }
  }
  // The particles restart once per contact, not on each move. The sound has a flag of its own that
  // stays set when contact is lost, so it starts once per pick-up.
  if (isHit && hasTartar && !isBrushing_) {
    isBrushing_ = true;
    restart(brushParticle_.get());
    if (!isBrushSoundOn_) {
      Common::sound.play(kSoundBrush);
      isBrushSoundOn_ = true;
    }
  }
  // Contact ends by distance, not at the first missed hit, so short gaps between strokes do not
  // make the particles flicker.
  if (isBrushing_ && GetDistance(head, tartar) > kBrushReach) {
    stop(brushParticle_.get());
    isBrushing_ = false;
  }
  return true;
}

// With a tumbler the brush's record is not completed here: the brush goes away, the tumbler comes
// in, and gargle() completes it. Needs tartarAnchor_ and dog_, which brushOver() has checked.
void P006_BathRoom::finishBrushing() {
  ZRSprite* brush = tools_[kTagBrush].get();
  ZRSprite* tumbler = tools_[kTagTumbler].get();
  tartarAnchor_->setUserTag(0.0f);
  dog_->setSlotOpacity(kTartar, 0);
  stop(brushParticle_.get());
  isBrushing_ = false;
  if (tumbler == nullptr) {
    // Without the tumbler the brushing alone counts.
    completeOneStep(brush, tartarAnchor_.get(), true);
    brush->setMoveAble(false);
    restoreToolStatus(brush, kRestoreSeconds, true);
    return;
  }
  brush->setMoveAble(false);
  brush->stopAllActions();
  brush->runAction(engine::Sequence::create(
      engine::MoveTo::create(kBrushAwaySeconds, tumbler->getPosition()), engine::Hide::create()));
  tumbler->setVisible(true);
  // From here onTouchToolBegin() refuses all tools but the tumbler, until gargle() clears the
  // flag.
  isGargling_ = true;
  // Worked out before the slide starts, so that a tumbler taken and let go halfway still returns
  // to the full waiting place.
  tumblerRestPosition_ = tumbler->getPosition() + kTumblerSlide;
  tumbler->stopAllActions();
  tumbler->runAction(engine::Sequence::create(
      engine::DelayTime::create(kTumblerWaitSeconds),
      engine::MoveBy::create(kTumblerSlideSeconds, kTumblerSlide),
      engine::CallFunc::create([] { Common::sound.play("General:sfx_02_1"); }),
      engine::DelayTime::create(kTumblerWaitSeconds), bobbing()));
}

// Called while the gargle is still to come. Bobbing starts only after the way back, since it moves
// relative to wherever the tumbler then is.
void P006_BathRoom::tumblerWait() {
  ZRSprite* tumbler = tools_[kTagTumbler].get();
  if (tumbler == nullptr) return;
  // Let go away from her mouth (or outside the window), it goes back to where it waited.
  tumbler->stopAllActions();
  tumbler->setLocalZOrder(kZOrderToolAtRest);
  tumbler->runAction(engine::Sequence::create(
      engine::MoveTo::create(kTumblerBackSeconds, tumblerRestPosition_), bobbing()));
}

// The tumbler's own action sequence times the whole scene. Counted from the start: hidden and
// parked at 1.2 seconds, water shown at 1.2 + 1.5 = 2.7, spat out at 2.9 and falling until 3.2,
// brush back and its record completed at 3.1. Stopping the tumbler's actions before then would
// leave that record open.
void P006_BathRoom::gargle() {
  ZRSprite* tumbler = tools_[kTagTumbler].get();
  isGargling_ = false;
  tumbler->setMoveAble(false);
  if (dog_ != nullptr) dog_->playAnimation(kAniGargle, false, 0);
  // The callbacks below share this reference, so the sprite outlives the function. Creating it may
  // fail; each use tests for that, and the gargle then goes on without water.
  engine::RefPtr<ZRSprite> water = ZRSprite::create(kGargleWaterImage);
  if (water != nullptr) {
    water->setVisible(false);
    water->setName(kNameGargleWater);
    // The tartar's anchor serves as the place of her mouth. The point is converted because the
    // water is added to the layout, not to the dog.
    water->setPosition(inLayout(getWorldPosition(tartarAnchor_.get())));
    sceneJson_->addChild(water.get(), kZOrderFoam);
  }
  tumbler->stopAllActions();
  tumbler->runAction(engine::Sequence::create(
      engine::DelayTime::create(kDrinkSeconds), engine::Hide::create(),
      engine::Place::create(kTumblerParking), engine::DelayTime::create(kGargleSeconds),
      engine::CallFunc::create([water] {
        if (water != nullptr) water->setVisible(true);
      }),
      engine::DelayTime::create(kSpitSeconds), engine::CallFunc::create([water] {
        if (water == nullptr) return;
        water->loadSpriteTexture(kSpitWaterImage, false, true);
        water->runAction(engine::Sequence::create(
            engine::MoveBy::create(kSpitFallSeconds, kSpitFall), engine::RemoveSelf::create()));
      }),
      engine::DelayTime::create(kBrushBackDelay),
      engine::CallFunc::create(engine::weakly(this,
                                              [](P006_BathRoom* level) {
                                                ZRSprite* brush = level->tools_[kTagBrush].get();
                                                brush->loadSpriteTextureRemoveSuffix("_", false);
                                                brush->setVisible(true);
                                                level->completeOneStep(
                                                    brush, level->tartarAnchor_.get(), true);
                                                level->restoreToolStatus(brush, kRestoreSeconds,
                                                                         true);
                                              })),
      engine::DelayTime::create(kAfterGargleSeconds)));
}

// Blows away each drop the air touches and completes the record when the list is empty. Visibility
// is not tested, so drops still hidden, or already dried by the towel, have to be blown out of the
// list as well.
void P006_BathRoom::blowOver(ZRSprite* dryer) {
  engine::Node* air = dryer->getChildByTag(kTagReach);
  if (air == nullptr) return;
  // A copy: blown drops leave the list.
  const std::vector<engine::RefPtr<ZRSprite>> drops = drops_.anchors();
  for (const engine::RefPtr<ZRSprite>& drop : drops) {
    if (!isOneCollideWithOne(drop.get(), air, false)) continue;
    stopHealSpriteGuide();
    playDogOnce(kAniWind);
    // Blown once: it leaves the list at once, so a second move cannot blow it again.
    if (dog_ != nullptr) dog_->removeBindNode(drop.get());
    drops_.remove(drop.get());
    drop->setName(kNameDropGone);
    // Waits 0.2 seconds, then moves and fades together for 0.5, and is hidden after 0.7. The drop
    // is already off the list, so the record does not wait for this.
    drop->runAction(engine::Sequence::create(
        engine::DelayTime::create(kBlowDelay),
        engine::Spawn::create(engine::MoveBy::create(kBlowSeconds, kBlowAway),
                              engine::FadeOut::create(kBlowSeconds)),
        engine::Hide::create()));
    if (drops_.empty()) {
      MedicalRecord* record = findMedicalRecord(kRecordDryer);
      // The towel can complete this same record through checkWater(), so it is counted only while
      // still open.
      if (record == nullptr || record->done || record->remaining <= 0) continue;
      completeOneStep(dryer, drop.get(), true);
      restoreToolStatus(dryer, kRestoreSeconds, true);
      Common::sound.stop(kSoundWind);
      dryer->setClickAble(true);
      dryer->setMoveAble(false);
    }
  }
}

// Each dab scales a visible drop's opacity by kDropPerDab, and at kDropDry or below the drop is
// hidden. Unlike blown drops, dried ones stay in the list, which is why checkWater() looks at
// visibility. It is called after the loop, so the list is walked to its end before the towel is
// put away.
void P006_BathRoom::dabOver(ZRSprite* towel) {
  bool hasDried = false;
  for (const engine::RefPtr<ZRSprite>& drop : drops_.anchors()) {
    if (!drop->isVisible() ||
        !isOneCollideWithOne(drop.get(), towel, true, kTowelOffset, engine::Vec2()))
      continue;
    stopHealSpriteGuide();
    const int opacity = static_cast<int>(static_cast<float>(drop->getOpacity()) * kDropPerDab);
    drop->setOpacity(static_cast<uint8_t>(opacity));
    if (opacity <= kDropDry) {
      drop->setVisible(false);
      drop->setName(kNameDropGone);
      hasDried = true;
    }
  }
  // Only a drop dried now can be the last one: a towel with nothing to dry counts nothing.
  if (hasDried) checkWater();
}

// ---------------------------------------------------------------- putting it down

void P006_BathRoom::onTouchToolEnd(engine::Node* node, ZRTouchEvent* event) {
  auto* tool = dynamic_cast<ZRSprite*>(node);
  if (tool == nullptr) return;
  engine::RefPtr<P006_BathRoom> keep(this);
  engine::RefPtr<ZRSprite> held(tool);
  const int tag = node->getTag();
  // The tumbler skips the common clean-up below. Once gargle() has begun, its sequence hides and
  // parks the tumbler, so nothing may be done to it here.
  if (tag == kTagTumbler) {
    if (isGargling_) tumblerWait();
    return;
  }
  if (tag == kTagTowel) {
    // The delayed callback keeps its own reference to the towel, as this function has long
    // returned when it runs.
    runAfter(kTowelPictureDelay, [held] { held->loadSpriteTextureRemoveSuffix("_", false); });
  } else if (tag != kTagShower) {
    tool->loadSpriteTextureRemoveSuffix("_", false);
  }
  switch (tag) {
    case kTagSoap:
      Common::sound.stop(kSoundSoap);
      break;
    case kTagCream:
      stop(creamParticle_.get());
      stopActionByTag(kCreamActionTag);
      break;
    case kTagShower:
      if (showerInHand_ != nullptr) {
        showerInHand_->restoreSavedPosition(kShortRestoreSeconds);
        showerInHand_->setVisible(false);
      }
      tool->setVisible(true);
      // Takes washed sprites off the lists now, even those still shrinking. Their actions go on,
      // so checkShowerFinish() may yet complete the rinse after the shower is down.
      dealDelePao();
      Common::sound.stop(kSoundWater);
      stop(sprayParticle_.get());
      break;
    case kTagBrush:
      if (dog_ != nullptr) {
        // The mix has to be set before idling is played, or her mouth would not close gradually.
        dog_->setAnimationMix(kAniAh, kAniIdle, kMouthShutSeconds);
        dog_->playAnimation(kAniIdle, false, 0);
      }
      stop(brushParticle_.get());
      isBrushing_ = false;
      // Cleared only on letting go, so the next pick-up plays the brushing sound again.
      isBrushSoundOn_ = false;
      Common::sound.stop(kSoundBrush);
      break;
    case kTagDryer:
      Common::sound.stop(kSoundWind);
      stop(dryerParticle_.get());
      break;
    case kTagTowel:
      Common::sound.play(kSoundTowel);
      break;
    default:
      break;
  }
  node->setLocalZOrder(kZOrderToolAtRest);
  restoreToolStatus(tool, kShortRestoreSeconds, false);
}
