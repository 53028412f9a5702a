// The operation level's tools in hand: picking one up, what each does while it is dragged over
// the dog, the slide or the equipment, and putting it down.
#include <algorithm>

#include "app/common.h"
#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/base/weakly.h"
#include "engine/render/particle_system_quad.h"
#include "game/levels/operation/p004_operation.h"
#include "game/levels/operation/p004_operation_fix_machine.h"

namespace {

// Carries a tool from pick-up to put-down. onTouchToolBegin() takes it and pickUpTool() closes
// isToolTouchAllowed_; onTouchToolMoveing() tests it against its target and starts or continues
// the treatment on contact; onTouchToolEnd() sends it back unless a treatment still holds it, and
// onNotifyOverToolRestored() opens the gate again. Moves repeat during a drag, so busy_, the
// records and the phase flags keep a treatment from starting twice. Blood letting, transfusion,
// injection and repair finish later in callbacks, while sponge, towel and disinfectant finish
// within the drag.
constexpr const char* kShakeTowelKey = "P004_Operation::shakeTowel";
constexpr float kTowelShakeDistance = 10.0f;
constexpr float kTowelRiseSeconds = 0.5f;
constexpr float kTowelAwaySeconds = 0.5f;

/// Where a tool sits from the finger once picked up (design points).
struct PickUp {
  int tag;
  engine::Vec2 fromFinger;
};
// Added to the finger's position: with the finger at (300, 200) the blood letting tool goes to
// (255, 260). A tag without an entry, such as the towel's, gets no such move.
constexpr PickUp kPickUps[] = {
    {P004_Operation::kTagBloodLetting, {-45.0f, 60.0f}},
    {P004_Operation::kTagTransfusion, {0.0f, 50.0f}},
    {P004_Operation::kTagSponge, {-5.0f, 5.0f}},
    {P004_Operation::kTagDisinfectant, {-30.0f, -40.0f}},
    {P004_Operation::kTagIngector, {-50.0f, 55.0f}},
    {P004_Operation::kTagScrewdriver, {-45.0f, 60.0f}},
};

/// The opacity `opacity` + `step`, kept within 0 ... 255.
uint8_t stepOpacity(uint8_t opacity, int step) {
  // The sum is made in int because uint8_t would wrap: opacity 5 with step -10 gives 0 here, not
  // 251.
  return static_cast<uint8_t>(std::clamp(static_cast<int>(opacity) + step, 0, 255));
}

}  // namespace

// ---------------------------------------------------------------- touch begins

bool P004_Operation::onTouchToolBegin(engine::Node* node, ZRTouchEvent* event) {
  const int tag = toolTagOf(node);
  ZRSprite* tool = getTool(tag);
  if (tool == nullptr) return false;
  // While the towel dries her only the towel is taken, and nothing else happens.
  if (isTowelPhase_ && tag == kTagTowel) {
    // A shake still pending would otherwise start while the towel is in the player's hand.
    if (isScheduled(kShakeTowelKey)) unschedule(kShakeTowelKey);
    tool->stopAllActions();
    setHealGuidePosition(inLevel(randomPatchPosition()));
    return true;
  }
  // Closed from one pick-up until a tool has been restored, so a second tool cannot be taken
  // meanwhile. moveSponge() leaves it closed for the towel phase, which is why the towel is let
  // through above.
  if (!isToolTouchAllowed_) return false;
  return pickUpTool(tool, tag, event);
}

bool P004_Operation::pickUpTool(ZRSprite* tool, int tag, ZRTouchEvent* event) {
  setToolInHand(tool);
  Common::sound.play(kSoundPick);
  stopToolSpriteGuide();
  tool->stopAllActions();
  tool->setClickAble(true);
  tool->setMoveAble(true);
  // Without an event the tool's own position stands in for the finger, and the offset from
  // kPickUps is still added.
  const engine::Vec2 finger = event != nullptr ? event->location : tool->getPosition();

  switch (tag) {
    case kTagBloodLetting:
      // The syringe trails the tool until moveBloodLetting() ties it to the anchor on her leg
      // instead.
      if (syringe_ != nullptr) syringe_->followNode(tool, {}, true, false);
      if (dog_ != nullptr) guideTo(tag, dog_->getBoneWorldPosition(kBoneBloodLetting));
      break;
    case kTagTransfusion:
      // onTouchToolEnd() compares the texture's file name to tell whether the set has already been
      // put back, so this swap is state as well as looks.
      tool->loadSpriteTexture(kTransfusionInHandFile, false, true);
      if (dog_ != nullptr) guideTo(tag, dog_->getBoneWorldPosition(kBoneTransfusion));
      break;
    case kTagSponge:
      if (!dirt_.empty()) guideTo(tag, randomPatchPosition());
      break;
    case kTagDisinfectant:
      // The sprayer is shown in the tool's place, but the transparent tool is still what is
      // dragged and tested against sprayArea_. Both onTouchToolEnd() and finishDisinfecting() set
      // the opacity back to 255.
      tool->setOpacity(0);
      if (sprayer_ != nullptr) {
        sprayer_->setVisible(true);
        sprayer_->setLocalZOrder(kZOrderSprayer);
        sprayer_->followNode(tool, {}, true, true);
      }
      if (!bugs_.empty()) {
        const int index = ZRUtils::randomInt(static_cast<int>(bugs_.size()));
        guideTo(tag, getWorldPosition(bugs_[static_cast<size_t>(index)].get()));
      }
      break;
    case kTagIngector:
      if (injector_ != nullptr) injector_->followNode(tool, {}, true, false);
      if (dog_ != nullptr) guideTo(tag, dog_->getBoneWorldPosition(kBoneInjection));
      break;
    case kTagScrewdriver:
      if (panel_ != nullptr) guideTo(tag, getWorldPosition(panel_.get()));
      break;
    default:
      break;
  }
  // The tool jumps under the finger; the move is kept so that the guide can run it again.
  for (const PickUp& pickUp : kPickUps) {
    if (pickUp.tag != tag) continue;
    engine::Action* move = engine::MoveTo::create(kPickMoveSeconds, finger + pickUp.fromFinger);
    tool->runAction(move);
    tool->setUserObject(move);
  }
  tool->setLocalZOrder(kZOrderToolInHand);
  isToolTouchAllowed_ = false;
  return true;
}

// ---------------------------------------------------------------- moves

bool P004_Operation::onTouchToolMoveing(engine::Node* node, ZRTouchEvent* event) {
  // Handlers return false where a treatment has taken over from the dragged tool: blood letting,
  // transfusion, injection and repair. The sponge, towel and disinfectant handlers return true
  // throughout, since their work goes on under the moving finger.
  const int tag = toolTagOf(node);
  ZRSprite* tool = getTool(tag);
  if (tool == nullptr) return true;
  switch (tag) {
    case kTagBloodLetting:
      return moveBloodLetting(tool);
    case kTagTransfusion:
      return moveTransfusion(tool);
    case kTagSponge:
      return moveSponge(tool);
    case kTagTowel:
      return moveTowel(tool);
    case kTagDisinfectant:
      return moveDisinfectant(tool);
    case kTagIngector:
      return moveInjector(tool);
    case kTagScrewdriver:
      return moveScrewdriver(tool);
    default:
      return true;
  }
}

// The busy mark makes onTouchToolEnd() leave the blood letting, transfusion and screwdriver tools
// where they are when the finger lifts in mid-treatment; their completion callbacks clear it and
// bring the tool back.
void P004_Operation::startTreatment(int tag) {
  stopPlayDogAnimation();
  stopHealSpriteGuide();
  setBusy(busy_, tag, true);
}

bool P004_Operation::moveBloodLetting(ZRSprite* tool) {
  if (dog_ == nullptr || syringe_ == nullptr || bloodAnchor_ == nullptr) return true;
  // Busy is tested before the contact, because further moves over her leg would otherwise restart
  // the letting from its first frame.
  if (busy_[kTagBloodLetting] || isRecordDone(kRecordBloodLetting) ||
      !isOneCollideWithOne(dog_->getBoneWorldPosition(kBoneBloodLetting), tool, false, 0.0f, 0.0f))
    return true;
  startTreatment(kTagBloodLetting);
  // The syringe takes the tool's place on her leg and draws blood. It plays from the start
  // however a sample before ended (a check closed early leaves it frozen and emptied).
  syringe_->stopAllAnimation();
  syringe_->setTimeScale(1.0f);
  syringe_->setToSetupPose();
  syringe_->setVisible(true);
  tool->setMoveAble(false);
  tool->setVisible(false);
  syringe_->followNode(bloodAnchor_.get(), kSyringeFromAnchor, true, true);
  // The track number steers what follows: onSyringeComplete() hands kTrackLetting to
  // onBloodAniCompleted(), which raises the slide and waits for the push.
  syringe_->playAnimation(kAniLetting, false, kTrackLetting);
  Common::sound.play(kSoundPull);
  return false;
}

bool P004_Operation::moveTransfusion(ZRSprite* tool) {
  if (transfusionSet_ == nullptr || transfusionAnchor_ == nullptr) return true;
  if (isRecordDone(kRecordTransfusion) ||
      !isOneCollideWithAnotherOne(transfusionAnchor_.get(), tool, kTransfusionReach))
    return true;
  startTreatment(kTagTransfusion);
  tool->setMoveAble(false);
  // Set until onTansFusionAniCompleted() clears it, so a further move neither restarts the
  // animation nor plays the sound again.
  if (isTransfusing_) return false;
  isTransfusing_ = true;
  Common::sound.play(kSoundTransfusion);
  transfusionSet_->setVisible(true);
  transfusionSet_->playAnimation(kAniTransfusion, false, 0);
  return false;
}

bool P004_Operation::moveSponge(ZRSprite* tool) {
  if (isRecordDone(kRecordSponge) || isTowelPhase_) return true;
  // One move can rub several overlapping patches: the loop goes on after a patch and breaks off
  // only once the last one is clean.
  for (const engine::RefPtr<ZRSprite>& dirt : dirt_) {
    // A cleaned patch is hidden and therefore skipped here, so it enters cleanedCount_ once.
    if (!dirt->isVisible() || !isOneCollideWithOne(dirt.get(), tool, false)) continue;
    startTreatment(kTagSponge);
    if (!isRubSoundStarted_) {
      isRubSoundStarted_ = true;
      Common::sound.play(kSoundClean);
    }
    Common::sound.play(kSoundClean);
    // The dirt comes off and her wet fur shows through.
    dirt->setOpacity(stepOpacity(dirt->getOpacity(), -kRubStep));
    // Dirt and wet fur are paired by node tag, so the wet patch fades in as its dirt fades out.
    for (const engine::RefPtr<ZRSprite>& wet : wet_) {
      if (wet->getTag() != dirt->getTag()) continue;
      wet->setOpacity(stepOpacity(wet->getOpacity(), kRubStep));
      // Snaps a nearly full patch to 255, so that small steps do not leave it short of full when
      // its dirt is gone.
      if (wet->getOpacity() > kWetFullAbove) wet->setOpacity(255);
    }
    // A patch counts as clean at kRubGoneOpacity, before it has to reach 0.
    if (dirt->getOpacity() > kRubGoneOpacity) continue;
    dirt->setVisible(false);
    ++cleanedCount_;
    if (cleanedCount_ != static_cast<int>(dirt_.size())) continue;

    // All clean: the sponge goes back and the towel comes up to dry her.
    tool->setClickAble(false);
    tool->setMoveAble(false);
    // Only the position is restored: the step is not complete until finishTowel() credits it to
    // the sponge.
    tool->restoreSavedPosition(kRestoreSeconds);
    // Ends the rubbing for further moves of this drag, and keeps onTouchToolEnd() from restoring
    // the sponge a second time.
    isTowelPhase_ = true;
    isToolTouchAllowed_ = false;
    isRubSoundStarted_ = false;
    if (ZRSprite* towel = getTool(kTagTowel)) {
      towel->runAction(engine::Sequence::create(
          engine::MoveBy::create(kTowelRiseSeconds, {0.0f, kTowelRise}),
          engine::CallFunc::create(engine::weakly(this, [](P004_Operation* level) {
            // Saved after the rise, so that onTouchToolEnd() returns the towel to its raised place
            // and not to where it lay before.
            saveToolStatus(level->getTool(kTagTowel));
            level->scheduleTowelShake();
          }))));
    }
    break;
  }
  return true;
}

bool P004_Operation::moveTowel(ZRSprite* tool) {
  if (!isTowelPhase_) return true;
  for (const engine::RefPtr<ZRSprite>& wet : wet_) {
    if (!wet->isVisible() || !isOneCollideWithOne(wet.get(), tool, false)) continue;
    // startTreatment() without the busy mark: for the towel, onTouchToolEnd() goes by
    // isTowelPhase_ instead.
    stopPlayDogAnimation();
    stopHealSpriteGuide();
    if (!isRubSoundStarted_) {
      isRubSoundStarted_ = true;
      Common::sound.play(kSoundRub);
    }
    Common::sound.play(kSoundRub);
    wet->setOpacity(stepOpacity(wet->getOpacity(), -kRubStep));
    if (wet->getOpacity() > kRubGoneOpacity) continue;
    wet->setVisible(false);
    isRubSoundStarted_ = false;
    ++driedCount_;
    if (driedCount_ == static_cast<int>(wet_.size())) {
      finishTowel(wet.get());
      // Leaves at once, since finishTowel() has ended the phase this loop works in.
      return true;
    }
  }
  return true;
}

// Cleaning and drying are one step, recorded for the sponge; the towel is just sent away. `wet` is
// the patch dried last.
void P004_Operation::finishTowel(ZRSprite* wet) {
  ZRSprite* sponge = getTool(kTagSponge);
  ZRSprite* towel = getTool(kTagTowel);
  completeOneStep(sponge, wet, true);
  restoreToolStatus(sponge, kRestoreSeconds, true);
  // With the phase over, the touch end still to come leaves the towel alone and does not pull it
  // back from its way out.
  isTowelPhase_ = false;
  if (isScheduled(kShakeTowelKey)) unschedule(kShakeTowelKey);
  if (sponge != nullptr) {
    sponge->setClickAble(true);
    sponge->setMoveAble(true);
  }
  if (towel != nullptr) {
    // A shake or a move back still running would compete with the move away.
    towel->stopAllActions();
    towel->setMoveAble(false);
    towel->setClickAble(false);
    towel->runAction(engine::Sequence::create(
        engine::MoveTo::create(kTowelAwaySeconds, {towel->getPositionX(), kTowelAwayY}),
        engine::RemoveSelf::create(true)));
  }
  setToolInHand(nullptr);
}

// One shake per call, not a repeating one. It is set when the towel has risen and again when it is
// let go, and the key lets a pick-up or finishTowel() cancel it.
void P004_Operation::scheduleTowelShake() {
  // Safe to capture this: scheduled on this node, which unschedules it when it goes.
  scheduleOnce([this](float dt) { shakeTowel(dt); }, kTowelShakeDelay, kShakeTowelKey);
}

void P004_Operation::shakeTowel(float dt) {
  if (ZRSprite* towel = getTool(kTagTowel)) shakeNode(towel, kTowelShakeDistance);
}

bool P004_Operation::moveDisinfectant(ZRSprite* tool) {
  if (sprayer_ == nullptr || sprayArea_ == nullptr || isDisinfectantFinished_ ||
      isRecordDone(kRecordDisinfectant))
    return true;
  // Two contacts matter here: the tool against the whole spray area decides whether it sprays, and
  // the sprayer against a single bug decides whether that bug goes.
  if (!isOneCollideWithOne(sprayArea_.get(), tool, false)) {
    // Away from her the spray stops; it starts again when she is reached again.
    if (sprayParticle_ != nullptr) {
      sprayParticle_->setVisible(false);
      sprayParticle_->stopSystem();
    }
    if (Common::sound.isPlaying(kSoundSpray)) Common::sound.stop(kSoundSpray);
    isSpraying_ = false;
    return true;
  }
  startTreatment(kTagDisinfectant);
  // Sound, animation and particles start on entering the area, not on each move within it; leaving
  // clears the flag.
  if (!isSpraying_) {
    isSpraying_ = true;
    if (sprayParticle_ != nullptr) sprayParticle_->resetSystem();
    sprayer_->playAnimation(kAniSpray, false, 0);
    Common::sound.play(kSoundSpray);
  }
  if (sprayParticle_ != nullptr) {
    sprayParticle_->setVisible(true);
    sprayParticle_->setOpacity(255);
    // The particles are not tied to the sprayer, so they are placed again on each move, converted
    // from world to layout coordinates.
    sprayParticle_->setPosition(inLayout(getWorldPosition(sprayer_.get())) + kSprayFromSprayer);
  }
  // Hidden bugs are skipped, so each is counted once. With no bugs at all the loop does nothing,
  // and the test below, 0 >= 0, ends the step at the first contact.
  for (const engine::RefPtr<engine::ParticleSystemQuad>& bug : bugs_) {
    if (!bug->isVisible() || !isOneCollideWithAnotherOne(bug.get(), sprayer_.get(), kSprayReach))
      continue;
    bug->setVisible(false);
    bug->stopSystem();
    // Hides the spray for a moment after a hit; the next move within the area shows it again.
    if (sprayParticle_ != nullptr) sprayParticle_->setVisible(false);
    ++sprayedCount_;
  }
  // The last spot sprayed ends the disinfection at once, and only once.
  if (sprayedCount_ >= static_cast<int>(bugs_.size())) finishDisinfecting(tool);
  return true;
}

// Shared by the finish and by letting go. sprayedCount_ is kept, so a later pick-up goes on with
// the bugs that are left, and the tool's opacity is left to the callers.
void P004_Operation::stopSpraying() {
  isSpraying_ = false;
  Common::sound.stop(kSoundSpray);
  if (sprayer_ != nullptr) {
    sprayer_->setVisible(false);
    sprayer_->stopAllAnimation();
  }
  if (sprayParticle_ != nullptr) {
    sprayParticle_->setVisible(false);
    sprayParticle_->stopSystem();
  }
}

void P004_Operation::finishDisinfecting(ZRSprite* tool) {
  // Further moves of the same drag now return early in moveDisinfectant(), so the step is not
  // completed twice.
  isDisinfectantFinished_ = true;
  stopSpraying();
  tool->setOpacity(255);
  tool->setVisible(true);
  tool->setMoveAble(false);
  restoreToolStatus(tool, kRestoreSeconds, true);
  completeOneStep(tool, sprayer_.get(), false);
}

bool P004_Operation::moveInjector(ZRSprite* tool) {
  // dealInjectorAni() uses injector_ without a test of its own, so it relies on this one.
  if (dog_ == nullptr || injector_ == nullptr || injectionAnchor_ == nullptr) return true;
  if (busy_[kTagIngector] || isRecordDone(kRecordIngector) ||
      !isOneCollideWithOne(getWorldPosition(injectionAnchor_.get()), tool, false, 0.0f, 0.0f))
    return true;
  setBusy(busy_, kTagIngector, true);
  stopHealSpriteGuide();
  stopPlayDogAnimation();
  tool->setVisible(false);
  tool->setMoveAble(false);
  tool->setClickAble(true);
  injector_->stopAllAnimation();
  injector_->setToSetupPose();
  injector_->playAnimation(kAniInjectionIn, false, 0);
  // Loops until onInjectorComplete() sees the needle out and returns her to the idle animation.
  dog_->playAnimation(kAniUnhappy, true, 0);
  // Sets the time scale to 0 and waits for the player's downward drag. The tool stays hidden and
  // busy meanwhile; onInjectorComplete() gives it back.
  dealInjectorAni();
  return false;
}

bool P004_Operation::moveScrewdriver(ZRSprite* tool) {
  if (panel_ == nullptr || busy_[kTagScrewdriver] || isRecordDone(kRecordScrewdriver) ||
      !isOneCollideWithAnotherOne(tool, panel_.get(), kPanelReach))
    return true;
  // Marked busy before the dialog opens, so another move over the panel cannot open a second one.
  startTreatment(kTagScrewdriver);
  tool->setMoveAble(false);
  tool->setVisible(false);
  P004_Operation_FixMachine* dialog = P004_Operation_FixMachine::showFixMachine();
  if (dialog == nullptr) {
    // Without its dialog the equipment counts as repaired: the panel choice comes next.
    engine::logError("%s: %s", "P004_Operation", "the repair is skipped");
    onMachineRepairClosed(true);
    return false;
  }
  // A false result shows the screwdriver again for another try; true goes on to the panel choice
  // after a delay.
  dialog->setOnDialogClose(engine::weakly(this, &P004_Operation::onMachineRepairClosed));
  return false;
}

// ---------------------------------------------------------------- touch ends

void P004_Operation::onTouchToolEnd(engine::Node* node, ZRTouchEvent* event) {
  const int tag = toolTagOf(node);
  ZRSprite* tool = getTool(tag);
  if (tool == nullptr) return;
  switch (tag) {
    case kTagBloodLetting:
    case kTagIngector:
    case kTagScrewdriver:
      // While busy, the syringe, the injector or the dialog stands in for the tool, and its
      // callback does the restoring.
      if (!busy_[static_cast<size_t>(tag)]) restoreToolStatus(tool, kRestoreSeconds, true);
      break;
    case kTagTransfusion:
      // The resting texture means the tool is already back, as when onTansFusionAniCompleted() ran
      // before the finger lifted.
      if (busy_[kTagTransfusion] || tool->getSpriteFileName() == kTransfusionFile) break;
      tool->setMoveAble(true);
      restoreToolStatus(tool, kRestoreSeconds, true);
      tool->loadSpriteTexture(kTransfusionFile, false, true);
      break;
    case kTagSponge:
      busy_[kTagSponge] = false;
      // In the towel phase moveSponge() has already sent the sponge back.
      if (!isTowelPhase_) restoreToolStatus(tool, kRestoreSeconds, true);
      break;
    case kTagTowel:
      // When the last patch was dried in this drag, finishTowel() has already sent the towel away.
      if (!isTowelPhase_) break;
      tool->restoreSavedPosition(kRestoreSeconds);
      scheduleTowelShake();
      break;
    case kTagDisinfectant:
      tool->setMoveAble(true);
      restoreToolStatus(tool, kRestoreSeconds, true);
      tool->setOpacity(255);
      tool->setVisible(true);
      stopSpraying();
      break;
    default:
      break;
  }
  setToolInHand(nullptr);
}

void P004_Operation::onNotifyOverToolRestored(engine::Node* node) {
  PBase::onNotifyOverToolRestored(node);
  starPlayDogAnimation();
  const int tag = toolTagOf(node);
  // Both tools share the finger hint of the plunger push, so the return of either one clears the
  // hint and its schedule.
  if (tag == kTagBloodLetting || tag == kTagIngector) {
    if (syringe_ != nullptr) syringe_->setVisible(false);
    if (ZRSprite* bloodLetting = getTool(kTagBloodLetting)) {
      bloodLetting->setVisible(true);
      bloodLetting->setMoveAble(true);
    }
    hideFingerHint();
    stopPushBloodMoveGuide();
  }
  // The counterpart of the closing in pickUpTool(): from here another tool can be taken.
  isToolTouchAllowed_ = true;
}
