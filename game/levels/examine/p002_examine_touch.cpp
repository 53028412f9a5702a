// The examination level's tool reactions: an instrument picked up, dragged onto its place on the
// dog (where its work starts) and put down; an instrument back at rest.
#include "game/levels/examine/p002_examine.h"

#include "app/common.h"
#include "components/gv_toolbar.h"
#include "engine/actions/actions.h"
#include "engine/base/weakly.h"
#include "engine/scene/layer_color.h"
#include "framework/layout/zr_layer_json.h"
#include "game/levels/examine/p002_examine_thermo.h"

// ---------------------------------------------------------------- picking a tool up

bool P002_Examine::onTouchToolBegin(engine::Node* node, ZRTouchEvent* event) {
  // The tag picks the case below and later serves as an index into busy_, so a negative one must
  // be turned away before anything else runs.
  const int tag = toolTagOf(node);
  auto* tool = dynamic_cast<ZRSprite*>(node);
  // toolTouchAllowed_ turns false at the end of an accepted pick and true again in
  // onNotifyOverToolRestored, so a second tool cannot be taken while the first is still out.
  if (tag < 0 || tool == nullptr || event == nullptr || !toolTouchAllowed_) return false;
  // The gel has done its work: the tube stays where it is.
  if (tag == kTagCouplant && isCouplantUsedUp_) return false;
  // Keeps the level alive until this method returns, even if one of the calls below drops the last
  // other reference to it.
  engine::RefPtr<P002_Examine> keep(this);

  Common::sound.play(kSoundPick);
  setToolInHand(tool);
  stopToolSpriteGuide();
  // A move still running on the tool would compete with the one started below for its position.
  tool->stopAllActions();
  tool->setClickAble(true);
  tool->setMoveAble(true);
  const engine::Vec2 touch = event->location;

  switch (tag) {
    case kTagVitamin: {
      if (vitaminBg_ != nullptr) vitaminBg_->setVisible(true);
      tool->loadSpriteTexture(kVitaminPillFile, false, true);
      // The picture glides to the finger plus a fixed offset. The tool's user object gets its own
      // clone, because the original action is handed to runAction.
      engine::MoveTo* move = engine::MoveTo::create(kPickMoveSeconds, touch + kVitaminFromTouch);
      tool->setUserObject(move->clone());
      tool->runAction(move);
      tool->setLocalZOrder(kZOrderToolInHand);
      // Bone positions come in world space, so inLevel is applied before the guide is placed.
      if (dog_ != nullptr) setHealGuidePosition(inLevel(dog_->getBoneWorldPosition(kBoneMouth)));
      break;
    }
    case kTagThermometer: {
      engine::MoveTo* move =
          engine::MoveTo::create(kPickMoveSeconds, touch + kThermometerFromTouch);
      tool->setUserObject(move->clone());
      tool->runAction(move);
      tool->setLocalZOrder(kZOrderToolInHand);
      if (mouth_ != nullptr) setHealGuidePosition(inLevel(getWorldPosition(mouth_.get())));
      break;
    }
    case kTagCouplant:
      // The tube itself turns invisible but remains the node being dragged; the bottle skeleton
      // follows it and is what the player sees.
      tool->setVisible(false);
      if (gelBottle_ != nullptr) {
        gelBottle_->setVisible(true);
        gelBottle_->setTimeScale(kBottleTimeScale);
        playBottle(kAniBottleOpen, 0);
        gelBottle_->followNode(tool);
        gelBottle_->setLocalZOrder(kZOrderToolInHand);
      }
      if (dog_ != nullptr) setHealGuidePosition(inLevel(dog_->getSlotWorldPosition(kSlotCouplant)));
      tool->setLocalZOrder(kZOrderToolInHand);
      break;
    case kTagUltrasonic:
      // The probe needs the gel on her belly first: the gel is shown instead.
      if (getMedicalRecord(kRecordCouplant) != nullptr && !isMedicalRecordDone(kRecordCouplant)) {
        promptFirstHealTool(getTool(kTagCouplant), kPositionLeft);
        // Leaving here skips the line that clears toolTouchAllowed_, so the gel can be picked up
        // next.
        return false;
      }
      // The probe, the pads and the cuff share one scheme: the toolbar sprite is hidden and a
      // separate in-hand sprite follows it. Once the record is done the tool can still be picked
      // up, but the guide is not moved.
      pickInHandTool(tool, ultrasonicTool_.get(), touch, kProbeFromTool);
      if (!isMedicalRecordDone(kRecordUltrasonic) && dog_ != nullptr)
        setHealGuidePosition(inLevel(dog_->getSlotWorldPosition(kSlotCouplant)));
      break;
    case kTagElectrocardiogram:
      pickInHandTool(tool, electroTool_.get(), touch, kPadsFromTool);
      if (!isMedicalRecordDone(kRecordECG) && dog_ != nullptr)
        setHealGuidePosition(inLevel(dog_->getBoneWorldPosition(kBoneElectro)));
      break;
    case kTagSphygmomanometer:
      pickInHandTool(tool, sphygTool_.get(), touch, kCuffFromTool);
      if (!isMedicalRecordDone(kRecordSYN) && dog_ != nullptr)
        setHealGuidePosition(inLevel(dog_->getBoneWorldPosition(kBoneSphyg)));
      break;
    default:
      break;
  }
  // Reached only by an accepted pick; the early returns above leave picking open.
  toolTouchAllowed_ = false;
  return true;
}

// Swaps the toolbar sprite for its in-hand counterpart. The hidden toolbar sprite stays the
// dragged node, and the in-hand sprite trails it at `offset`. With no in-hand sprite the tool is
// still hidden and nothing follows it.
void P002_Examine::pickInHandTool(ZRSprite* tool, ZRSprite* inHand, const engine::Vec2& touch,
                                  const engine::Vec2& offset) {
  tool->setVisible(false);
  if (inHand == nullptr) return;
  inHand->stopAllActions();
  inHand->setVisible(true);
  inHand->setPosition(touch);
  // Must come after setPosition and before the move: the saved point is then the touch itself,
  // which is where returnInHandSprite sends the sprite back.
  inHand->saveCurrentPosition();
  inHand->runAction(engine::MoveTo::create(kPickMoveSeconds, touch + offset));
  inHand->setLocalZOrder(kZOrderToolInHand);
  inHand->followNode(tool, offset);
}

void P002_Examine::returnInHandSprite(ZRSprite* inHand) {
  if (inHand == nullptr) return;
  // The sprite has to stop following the tool first, or the following would work against the move
  // back to the saved position.
  inHand->followNode(nullptr);
  inHand->restoreSavedPosition(kRestoreSeconds);
}

// ---------------------------------------------------------------- dragging it

void P002_Examine::startTool(int tag) {
  // Common first step of each tool's work. The busy mark keeps onTouchToolMoveing from starting
  // the same tool again and onTouchToolEnd from putting it back in mid-work;
  // onNotifyOverToolRestored clears it.
  stopPlayDogAnimation();
  stopHealSpriteGuide();
  busy_[static_cast<size_t>(tag)] = true;
}

// Called as the tool is dragged; starts its work once it reaches its place on the dog. Each case
// first tests its own nodes and its distance or overlap, and leaves everything unchanged when the
// test fails, so the next move simply tries again.
bool P002_Examine::onTouchToolMoveing(engine::Node* node, ZRTouchEvent* event) {
  const int tag = toolTagOf(node);
  auto* tool = dynamic_cast<ZRSprite*>(node);
  if (tag < 0 || tool == nullptr || dog_ == nullptr) return true;
  // A tool at work does not start again.
  if (busy_[static_cast<size_t>(tag)]) return true;
  engine::RefPtr<P002_Examine> keep(this);

  switch (tag) {
    case kTagVitamin:
      // The distance must be strictly below the reach; a pill exactly at kVitaminReach does not
      // count yet.
      if (mouth_ == nullptr || GetDistance(tool, mouth_.get()) >= kVitaminReach) return true;
      startTool(tag);
      // The pill vanishes as the swallowing starts. onTouchToolEnd looks at both this visibility
      // and the busy mark, so letting go now does not send the tool back.
      tool->setVisible(false);
      tool->setMoveAble(false);
      dog_->playAnimation(kAniSwallow, false, kTrackSwallow);
      Common::sound.play(kSoundEat);
      return true;

    case kTagThermometer: {
      if (mouth_ == nullptr || GetDistance(tool, mouth_.get()) >= kThermometerReach) return true;
      startTool(tag);
      dog_->playAnimation(kAniThermometer, false, kTrackThermometer);
      // The mouth node gives up its binding and the thermometer is bound to the mouth bone
      // instead, so it moves along with the dog's head.
      dog_->removeBindNode(mouth_.get());
      dog_->bindNodeToBone(tool, kBoneMouth);
      // The callback is bound weakly, so an open dialog does not keep the level alive. The same
      // method is called directly when no dialog could be made, so the thermometer's work ends by
      // one path either way.
      thermoDialog_ = P002_Examine_thermo::showThermoWithHandle(
          engine::weakly(this, &P002_Examine::callBackOnThermoLayerClose));
      // Without its dialog the reading is over at once.
      if (thermoDialog_.get() == nullptr) callBackOnThermoLayerClose();
      return true;
    }

    case kTagCouplant:
      if (gelBottle_ == nullptr || coating_ == nullptr ||
          !isOneCollideWithOne(gelBottle_.get(), coating_.get(), false))
        return true;
      startTool(tag);
      tool->setMoveAble(false);
      Common::sound.play(kSoundBottle);
      // The bottle lets go of the dragged tool and stays at a fixed offset from the coating,
      // wherever the finger goes from here.
      gelBottle_->followNode(coating_.get(), kBottleFromCoating);
      playBottle(kAniBottleSqueeze, kTrackBottleSqueeze);
      // The gel is a slot of the dog's own skeleton and fades in while the bottle is squeezed.
      dog_->slotFadeIn(kSlotCouplant, kGelFadeSeconds);
      return true;

    case kTagUltrasonic:
      // Counted once: a scan that has ended (or is being counted) is not started again.
      if (ultrasonicTool_ == nullptr || coating_ == nullptr || window_ == nullptr ||
          isMedicalRecordDone(kRecordUltrasonic) || remainingOf(kRecordUltrasonic) <= 0 ||
          !isOneCollideWithOne(ultrasonicTool_.get(), coating_.get(), false))
        return true;
      tool->setMoveAble(false);
      startTool(tag);
      // The flag keeps a second start from resetting the window's animations and playing the noise
      // again.
      if (!isWindowStarted_) {
        isWindowStarted_ = true;
        isScanning_ = true;
        // From here the probe follows the coating on the dog, no longer the hidden tool under the
        // finger.
        ultrasonicTool_->followNode(coating_.get());
        window_->stopAllActions();
        window_->runAction(engine::ScaleTo::create(kWindowScaleSeconds, 1.0f));
        window_->playAnimation(kAniWindowPuppies, true, 0);
        // The two loops run together on tracks 0 and 1, so the listener below has to pass on the
        // track index for the level to tell whose loop has ended.
        window_->playAnimation(kAniWindowScan, true, 1);
        window_->setCompleteListener(engine::weakly(
            this, [](P002_Examine* level, engine::skeleton::TrackEntry* entry, int loopCount) {
              if (entry != nullptr)
                level->onBWAnimationCompleted(entry->getTrackIndex(), loopCount);
            }));
        Common::sound.play(kSoundNoise);
      }
      return true;

    case kTagElectrocardiogram: {
      if (electroTool_ == nullptr || electroAnchor_ == nullptr || ecgScreen_ == nullptr ||
          isMedicalRecordDone(kRecordECG) ||
          !isOneCollideWithOne(electroTool_.get(), electroAnchor_.get(), false))
        return true;
      startTool(tag);
      tool->setMoveAble(false);
      // The pads are pinned to their anchor before the reading starts, so further dragging does
      // not shift them.
      electroTool_->followNode(electroAnchor_.get());
      // Both callbacks are bound weakly, so a reading still under way does not hold the level.
      runReading(ecgScreen_.get(), engine::weakly(this, &P002_Examine::startTrace),
                 engine::weakly(this, &P002_Examine::onECGAnimationCompleted));
      return false;
    }

    case kTagSphygmomanometer: {
      if (sphygTool_ == nullptr || bpScreen_ == nullptr || isMedicalRecordDone(kRecordSYN) ||
          !isOneCollideWithOne(dog_->getBoneWorldPosition(kBoneSphyg), sphygTool_.get(), true,
                               kCuffHalfSize, kCuffHalfSize))
        return true;
      tool->setMoveAble(false);
      // The in-hand cuff is exchanged for the one in the dog's skeleton, which goes from its
      // present opacity to full at once and moves with her.
      sphygTool_->setVisible(false);
      dog_->setSlotOpacity(kSlotSphygmomanometer, 255);
      startTool(tag);
      runReading(bpScreen_.get(), engine::weakly(this, &P002_Examine::startPressureReading),
                 engine::weakly(this, &P002_Examine::onSYNAnimationCompleted));
      return false;
    }

    default:
      return true;
  }
}

// ---------------------------------------------------------------- putting it down

void P002_Examine::onTouchToolEnd(engine::Node* node, ZRTouchEvent* event) {
  const int tag = toolTagOf(node);
  auto* tool = dynamic_cast<ZRSprite*>(node);
  if (tag < 0 || tool == nullptr) return;
  engine::RefPtr<P002_Examine> keep(this);
  // A tool at work is not sent back by letting go; only one dropped away from its place returns to
  // the toolbar here.
  const bool busy = busy_[static_cast<size_t>(tag)];

  switch (tag) {
    case kTagVitamin:
      tool->setMoveAble(true);
      tool->setClickAble(true);
      // A pill dropped short of the mouth is visible and not busy, so it flies back. A swallowed
      // one is hidden and busy, so it is left alone.
      if (tool->isVisible() && !busy) restoreToolStatus(tool, kRestoreSeconds, true);
      break;
    case kTagThermometer:
      if (!busy) restoreToolStatus(tool, kRestoreSeconds, true);
      break;
    case kTagCouplant:
      if (!busy) {
        restoreToolStatus(tool, kRestoreSeconds, true);
        // The closing animation starts with the way back; onNotifyOverToolRestored plays it again
        // on arrival, which also covers a bottle that was at work when let go.
        playBottle(kAniBottleClose, kTrackBottleClose);
      }
      break;
    case kTagUltrasonic:
    case kTagElectrocardiogram:
    case kTagSphygmomanometer:
      // Undoes the block set when the tool started, whether or not it is still at work.
      tool->setMoveAble(true);
      tool->setClickAble(true);
      if (!busy) {
        restoreToolStatus(tool, kRestoreSeconds, true);
        // The hidden tool and its in-hand sprite travel back side by side, both in
        // kRestoreSeconds; they are exchanged again when the tool arrives.
        returnInHandSprite(getInHandSprite(tag));
      }
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------- back at rest

void P002_Examine::onNotifyOverToolRestored(engine::Node* node) {
  // Last step of a tool's round trip: it clears the busy mark, puts the toolbar look back and
  // opens picking again.
  engine::RefPtr<P002_Examine> keep(this);
  PBase::onNotifyOverToolRestored(node);
  starPlayDogAnimation();
  const int tag = toolTagOf(node);
  auto* tool = dynamic_cast<ZRSprite*>(node);
  if (tag >= 0 && tool != nullptr) {
    // Without this the tool could be picked up again but would never start its work.
    busy_[static_cast<size_t>(tag)] = false;
    switch (tag) {
      case kTagVitamin:
        if (vitaminBg_ != nullptr) vitaminBg_->setVisible(false);
        // Picking it up had changed the picture to a single pill.
        tool->loadSpriteTexture(kVitaminBottleOpenFile, false, true);
        // The bottle is back in the toolbar, ready for the next dose.
        tool->setVisible(true);
        break;
      case kTagCouplant:
        playBottle(kAniBottleClose, kTrackBottleClose);
        break;
      case kTagUltrasonic:
      case kTagElectrocardiogram:
      case kTagSphygmomanometer:
        tool->setVisible(true);
        if (ZRSprite* inHand = getInHandSprite(tag)) {
          // Repeated here because a tool that was at work did not pass through returnInHandSprite
          // when it was let go; its sprite may still be following a node on the dog.
          inHand->followNode(nullptr);
          inHand->setVisible(false);
        }
        break;
      default:
        break;
    }
  }
  // Set outside the tag check, so even a node that is not a known tool reopens picking; otherwise
  // the toolbar could stay locked.
  toolTouchAllowed_ = true;
}
