// The pre-bearing level's tool reactions: a tool picked up, dragged over what it treats and put
// down; the tasks it does there (ointment, towel, comb, spoon, injection, the wrap); the syringe
// pushed by a swipe; the dog's completions; a tool back at rest.
#include <cmath>

#include "app/common.h"
#include "engine/actions/actions.h"
#include "engine/base/weakly.h"
#include "framework/draw/zr_sprite_shader_gray.h"
#include "framework/gv_call_back_block.h"
#include "framework/layout/zr_layer_json.h"
#include "framework/utils/zr_utils.h"
#include "game/levels/pre_bearing/p005_pre_bearing.h"

namespace {

// A null base gives -1. The callers here test for null first, so the -1 is a fallback for a switch
// with no matching case.
int toolTag(ZRBase* base) {
  return base != nullptr ? static_cast<int>(base->getUserTag()) : -1;
}

/// `opacity` times `factor`, cut to a whole value.
uint8_t faded(uint8_t opacity, float factor) {
  // Cutting rather than rounding makes each fade with a factor under 1 lower any opacity above
  // zero. With a factor of 0.9, 4 becomes 3.6 and then 3, while rounding would leave it at 4 for
  // good.
  return static_cast<uint8_t>(std::trunc(static_cast<float>(opacity) * factor));
}

}  // namespace

// ---------------------------------------------------------------- picking a tool up

void P005_PreBearing::pickUp(ZRSprite* tool) {
  // Shared start of each accepted pick-up. It also turns movement back on for a tool that an
  // earlier task had locked with setMoveAble(false).
  tool->setLocalZOrder(kZOrderToolInHand);
  tool->setMoveAble(true);
  tool->setClickAble(true);
  // Ends whatever still runs on the tool, so it does not fight the finger. It has to come before
  // the moves that onTouchToolBegin starts, or it would cancel them too.
  tool->stopAllActions();
  setToolInHand(tool);
  stopToolSpriteGuide();
  Common::sound.play("General:sfx_03");
}

// Shows where the tool is to be used. The tool's user string is its record name, so a finished
// task gives no hint; the target's position goes through world space into this layer's space.
void P005_PreBearing::guideTo(ZRSprite* tool, engine::Node* target) {
  if (target == nullptr || isMedicalRecordDone(tool->getUserString())) return;
  setHealGuidePosition(convertToNodeSpace(getWorldPosition(target)));
}

// Called when the grey cloth is touched. It prompts a single tool, the first in the order of
// guideRecords_ that is visible and not done.
void P005_PreBearing::pointAtWhatIsLeft() {
  // The grey cloth waits for the others: the hand shows the first of them still to use.
  for (const GuideRecord& guide : guideRecords_) {
    if (guide.tool == nullptr || guide.tool.get() == cloth_.get() || !guide.tool->isVisible())
      continue;
    // The bottle has no record of its own to test here: it counts as finished when the spoon's
    // record is done, or when there is no spoon.
    if (guide.name == kGuideBottle ? spoon_ == nullptr || isMedicalRecordDone(kRecordSpoon)
                                   : isMedicalRecordDone(guide.name))
      continue;
    promptFirstHealTool(guide.tool.get(), kPositionAbove);
    return;
  }
  // Reached when no entry above qualified. Once the medicine is mixed the bottle is hidden and the
  // spoon shown, so the spoon itself is then what is left to use.
  if (spoon_ != nullptr && spoon_->isVisible() && !isMedicalRecordDone(kRecordSpoon))
    promptFirstHealTool(spoon_.get(), kPositionAbove);
}

// Returns true when the tool is taken up. The refusals come first, then pickUp for every tool,
// then what is particular to the tag.
bool P005_PreBearing::onTouchToolBegin(engine::Node* node, ZRTouchEvent* event) {
  ZRBase* base = ZRBase::convertToZRBase(node);
  auto* tool = dynamic_cast<ZRSprite*>(node);
  if (base == nullptr || tool == nullptr || event == nullptr) return false;
  const int tag = toolTag(base);
  // Refused before anything changes: a refused touch leaves the tool and the level as they were.
  // Nothing else is taken up while the injection is under way.
  if (getMedicalRecordState(kRecordInjector) == MedicalRecord::kInUse && tag != kTagInjector)
    return false;
  if (tag == kTagCloth) {
    ZRSpriteShaderGray* grey = getClothGrey();
    // The grey cover doubles as the lock: isClothPre hides it once the other records are done, and
    // from then on the cloth can be picked up.
    if (grey != nullptr && grey->isVisible()) {
      pointAtWhatIsLeft();
      return false;
    }
  }
  // onMedicineMixed is what shows the spoon after the medicine dialog, so a touch before that must
  // not start the feeding.
  if (tag == kTagSpoon && !tool->isVisible()) return false;

  // Holds the level until the method returns, in case one of the calls below lets go of the last
  // other reference to it.
  engine::RefPtr<P005_PreBearing> keep(this);
  pickUp(tool);
  const engine::Vec2 touch = event->location;
  switch (tag) {
    case kTagOintment:
      if (jar_ != nullptr) jar_->loadSpriteTexture(kJarOpenImage, false, true);
      // The blob of ointment is hidden whenever it is back at rest, so each pick-up has to show it
      // again.
      tool->setVisible(true);
      tool->runActionMoveTo(kPickMoveSeconds, touch);
      guideTo(tool, swellings_.random());
      break;
    case kTagTowel:
      // Switches to the texture used while in hand; onTouchToolEnd takes the suffix off again, and
      // wipeMucus does so when the last patch goes.
      tool->loadSpriteTextureAddSuffix("_", "1", false);
      guideTo(tool, mucus_.random());
      break;
    case kTagComb:
      guideTo(tool, tufts_.random());
      tool->runActionMoveTo(kPickMoveSeconds, touch + kCombFromTouch);
      break;
    case kTagSpoon:
      guideTo(tool, mouthTarget_.get());
      break;
    case kTagInjector:
      guideTo(tool, injectionTarget_.get());
      break;
    case kTagCloth:
      tool->loadSpriteTextureAddSuffix("_", "1", false);
      guideTo(tool, dog_.get());
      break;
    default:
      break;
  }
  return true;
}

// ---------------------------------------------------------------- dragging it

bool P005_PreBearing::onTouchToolMoveing(engine::Node* node, ZRTouchEvent* event) {
  // Runs for each step of a drag. A false result keeps the tool from following the finger for that
  // step; true lets it move on.
  ZRBase* base = ZRBase::convertToZRBase(node);
  auto* tool = dynamic_cast<ZRSprite*>(node);
  if (base == nullptr || tool == nullptr || event == nullptr) return true;
  engine::RefPtr<P005_PreBearing> keep(this);
  switch (toolTag(base)) {
    case kTagOintment: {
      // treatSwelling hides the blob, so the rest of the same drag stops here: one pick-up treats
      // one swelling at most.
      if (isMedicalRecordDone(kRecordOintment) || !tool->isVisible()) break;
      engine::RefPtr<ZRSprite> met;
      // The loop only finds the swelling. Treating it removes it from swellings_, which must not
      // happen while that list is being walked.
      for (const engine::RefPtr<ZRSprite>& swelling : swellings_.anchors()) {
        if (isOneCollideWithOne(swelling.get(), tool, false)) {
          met = swelling;
          break;
        }
      }
      if (met == nullptr) break;
      treatSwelling(tool, met.get());
      return false;
    }
    case kTagTowel:
      wipeMucus(tool, event);
      break;
    case kTagComb:
      combHair(tool);
      break;
    case kTagSpoon: {
      // While she drinks, the finger may still be down; refusing the move keeps the spoon at her
      // mouth.
      if (getMedicalRecordState(kRecordSpoon) == MedicalRecord::kInUse) return false;
      // The spoon's tip, not its centre, has to reach the mouth, so the test uses a single point
      // offset from the sprite's position.
      const engine::Vec2 tip = getWorldPosition(tool) - kSpoonTip;
      if (mouthTarget_ != nullptr && tool->isEnabled() && !isMedicalRecordDone(kRecordSpoon) &&
          isOneCollideWithOne(tip, mouthTarget_.get(), false, 0.0f, 0.0f)) {
        feedSpoon(tool);
        // It stays where it was put, at her mouth.
        return false;
      }
      break;
    }
    case kTagInjector:
      if (getMedicalRecordState(kRecordInjector) == MedicalRecord::kInUse) return false;
      if (injectionTarget_ != nullptr && !isMedicalRecordDone(kRecordInjector) &&
          GetDistance(tool, injectionTarget_.get()) < kInjectorReach)
        placeInjector(tool);
      break;
    case kTagCloth:
      // The wrap starts when the dog's position lies within the cloth. wrapCloth disables the
      // cloth, so later steps of this drag do not wrap her a second time.
      if (dog_ != nullptr && tool->isEnabled() &&
          isOneCollideWithOne(getWorldPosition(dog_.get()), tool, false, 0.0f, 0.0f))
        wrapCloth(tool);
      break;
    default:
      break;
  }
  return true;
}

// ---------------------------------------------------------------- putting it down

void P005_PreBearing::onTouchToolEnd(engine::Node* node, ZRTouchEvent* event) {
  ZRBase* base = ZRBase::convertToZRBase(node);
  auto* tool = dynamic_cast<ZRSprite*>(node);
  if (base == nullptr || tool == nullptr) return;
  engine::RefPtr<P005_PreBearing> keep(this);
  switch (toolTag(base)) {
    case kTagOintment:
      if (jar_ != nullptr) {
        engine::RefPtr<ZRSprite> jar = jar_;
        // The jar closes a little after the release. The callback holds the jar itself and not the
        // level, so it needs nothing else to be alive.
        jar_->runAction(engine::Sequence::create(
            engine::DelayTime::create(kJarCloseDelay),
            GVCallBackBlock::create([jar] { jar->loadSpriteTexture(kJarImage, false, true); })));
      }
      break;
    case kTagTowel:
    case kTagCloth:
      tool->loadSpriteTextureRemoveSuffix("_", false);
      break;
    case kTagSpoon:
    case kTagInjector:
      // The spoon is feeding, the syringe is in place: they stay.
      if (getMedicalRecordState(base->getUserString()) == MedicalRecord::kInUse) return;
      break;
    default:
      break;
  }
  tool->setLocalZOrder(kZOrderToolAtRest);
  restoreToolStatus(tool, kRestoreSeconds, true);
}

void P005_PreBearing::onNotifyOverToolRestored(engine::Node* node) {
  engine::RefPtr<P005_PreBearing> keep(this);
  PBase::onNotifyOverToolRestored(node);
  // The blob is seen only between pick-up and rest; at rest the jar stands for it. dealUnguent
  // also calls this method directly after the last application.
  if (node != nullptr && node == ointment_.get()) ointment_->setVisible(false);
}

// ---------------------------------------------------------------- the ointment

void P005_PreBearing::treatSwelling(ZRSprite* blob, ZRSprite* swelling) {
  // Keeps the swelling alive between its removal from swellings_ and its arrival in treated_.
  engine::RefPtr<ZRSprite> held(swelling);
  stopHealSpriteGuide();
  blob->setVisible(false);
  blob->setLocalZOrder(kZOrderOintment);
  restoreToolStatus(blob, kRestoreSeconds, true);
  Common::sound.play(kSoundOintment);
  ZRSprite* mark = ZRSprite::create(kOintmentMarkImage);
  // A missing image still yields a mark, an empty sprite, so the application is counted and the
  // level can be finished.
  if (mark == nullptr) mark = ZRSprite::create();
  // The swelling keeps its ointment; the ointment finds its swelling by the bone they share
  // (holding each other would keep both alive for ever).
  mark->setName(kNameOintmentMark);
  mark->setUserString(swelling->getUserString());
  // This link is used twice later: hideTreatedSwellings hides the mark through it, and
  // onUnguentTouchWillMoveTo finds the swelling that belongs to a rubbed mark.
  swelling->setUserObject(mark);
  swelling->setName(kNameSwellingTreated);
  if (engine::Node* parent = blob->getParent()) parent->addChild(mark, kZOrderOintmentMark);
  if (dog_ != nullptr)
    dog_->bindNodeToBone(mark, swelling->getUserString(), {}, false, 0.0f, false, 1.0f);
  // Moving the swelling between the groups stops it from being hit or hinted at again, and makes
  // it one that can be rubbed away.
  swellings_.remove(swelling);
  treated_.add(swelling);
  dealUnguent(mark);
}

// Makes the mark rubbable and counts the application. The task is done by applying the ointment;
// rubbing it in afterwards is not needed for the record.
void P005_PreBearing::dealUnguent(ZRSprite* mark) {
  mark->setOnWillMoveTo(engine::weakly(this, &P005_PreBearing::onUnguentTouchWillMoveTo));
  mark->noClickMoveEffect();
  ++ointmentApplications_;
  // The test is for equality, so the record is completed on exactly one application, and any
  // beyond that number change nothing.
  if (ointmentApplications_ != kOintmentApplications || ointment_ == nullptr) return;
  completeOneStep(ointment_.get(), static_cast<engine::Node*>(nullptr), false);
  onNotifyOverToolRestored(ointment_.get());
  checkPreCloth();
}

// Drags on a mark are read as rubbing. Every path returns false, so the mark stays on its bone.
bool P005_PreBearing::onUnguentTouchWillMoveTo(engine::Node* node, ZRTouchEvent* event) {
  auto* mark = dynamic_cast<ZRSprite*>(node);
  if (mark == nullptr || event == nullptr || mark->getParent() == nullptr) return false;
  // The finger rubs only while it is on the ointment.
  const engine::Vec2 finger = mark->getParent()->convertToWorldSpace(event->location);
  if (!mark->getContentRectInWorld().containsPoint(finger)) return false;
  ZRSprite* swelling = nullptr;
  for (const engine::RefPtr<ZRSprite>& treated : treated_.anchors())
    if (treated->getUserObject() == mark) swelling = treated.get();
  // A rub either fades or removes. The one that takes the opacity below kGoneOpacity leaves a
  // faint mark, and the next one hides it together with its swelling.
  if (mark->getOpacity() >= kGoneOpacity) {
    mark->setOpacity(faded(mark->getOpacity(), kOintmentRub));
    if (swelling != nullptr) swelling->setOpacity(mark->getOpacity());
  } else {
    mark->setVisible(false);
    if (swelling != nullptr) {
      swelling->setVisible(false);
      treated_.remove(swelling);
    }
  }
  return false;
}

// ---------------------------------------------------------------- the towel and the comb

void P005_PreBearing::wipeMucus(ZRSprite* towel, ZRTouchEvent* event) {
  // The towel wipes on every other millisecond of the touch.
  if (event->elapsed % 2 != 0) return;
  // The towel is tested as a box of kTowelHalfSize around its position, not by its whole image.
  const engine::Vec2 at = getWorldPosition(towel);
  // A copy, because a patch that is wiped away is removed from mucus_ inside the loop.
  const std::vector<engine::RefPtr<ZRSprite>> patches = mucus_.anchors();
  for (const engine::RefPtr<ZRSprite>& patch : patches) {
    if (!isOneCollideWithOne(at, patch.get(), true, kTowelHalfSize.width, kTowelHalfSize.height))
      continue;
    stopHealSpriteGuide();
    Common::sound.play(kSoundWipe);
    patch->setOpacity(faded(patch->getOpacity(), kWipe));
    // A patch that is only fainter lets the loop go on, so one step can fade several overlapping
    // patches. One that vanishes ends the step.
    if (patch->getOpacity() >= kGoneOpacity) continue;
    patch->setVisible(false);
    mucus_.remove(patch.get());
    // The last patch ends the task in mid-drag: the towel is locked so that it stops following the
    // finger, then sent back. pickUp unlocks it if it is taken again.
    if (mucus_.empty()) {
      towel->setLocalZOrder(kZOrderToolAtRest);
      towel->loadSpriteTextureRemoveSuffix("_", false);
      towel->setMoveAble(false);
      towel->setClickAble(true);
      completeOneStep(towel, static_cast<engine::Node*>(nullptr), false);
      restoreToolStatus(towel, kRestoreSeconds, true);
      checkPreCloth();
    }
    return;
  }
}

void P005_PreBearing::combHair(ZRSprite* comb) {
  // A copy again, since a combed-out tuft leaves tufts_ during the loop.
  const std::vector<engine::RefPtr<ZRSprite>> tufts = tufts_.anchors();
  for (const engine::RefPtr<ZRSprite>& tuft : tufts) {
    if (!isOneCollideWithOne(comb, tuft.get(), true, kCombTeeth, {})) continue;
    stopHealSpriteGuide();
    // Strokes closer together than this count once.
    const int64_t now = ZRUtils::millisecond();
    // This returns from the whole method, and the time is stored per stroke, not per tuft. A
    // second tuft touched in the same step therefore normally meets this limit, and one stroke
    // works on one tuft.
    if (now - lastCombStrokeMs_ < kCombStrokeIntervalMs) return;
    lastCombStrokeMs_ = now;
    addParticleEffect(kCombParticleFile, inLayout(getWorldPosition(tuft.get())));
    Common::sound.play(kSoundComb);
    if (GetDistance(comb, tuft.get()) > kCombSoundReach) Common::sound.stop(kSoundComb);
    // The user tag holds the tuft's progress. If it began at 0 with a step of 1 and a limit of 3,
    // three strokes would raise it to 3 and the fourth would remove the tuft.
    if (tuft->getUserTag() < kTuftCombedOut) {
      tuft->setUserTag(tuft->getUserTag() + kTuftStroke);
      continue;
    }
    tuft->setVisible(false);
    tufts_.remove(tuft.get());
    // Unlike the towel, which reports once at the end, the comb reports a step for each tuft
    // removed.
    completeOneStep(comb, static_cast<engine::Node*>(nullptr), false);
    if (tufts_.empty()) {
      comb->setMoveAble(false);
      comb->setClickAble(true);
      comb->setLocalZOrder(kZOrderToolAtRest);
      restoreToolStatus(comb, kRestoreSeconds, true);
      checkPreCloth();
    }
    return;
  }
}

// ---------------------------------------------------------------- the spoon

void P005_PreBearing::feedSpoon(ZRSprite* spoon) {
  stopHealSpriteGuide();
  // Set before the animation starts, because onDogAnimationCompleted ignores the end of a drink
  // unless the spoon is in use. It also makes onTouchToolEnd leave the spoon in place.
  setMedicalRecordState(kRecordSpoon, MedicalRecord::kInUse);
  spoon->setEnabled(false, true);
  spoon->setMoveAble(false);
  spoon->setClickAble(true);
  // The mouth's position is converted to the space of the spoon's parent before the offset is
  // added, as the two may have different parents.
  spoon->setPosition(getNodePosition(mouthTarget_.get(), spoon->getParent()) + kSpoonAtMouth);
  if (dog_ != nullptr) dog_->playAnimation(kAniDrink, false, kTrackDrink);
  Common::sound.play(kSoundDrink);
  spoon->loadSpriteTextureAddSuffix("_", "1", false);
  // Without her the drink is over at once.
  if (dog_ == nullptr || dog_->getAnimation(kAniDrink) == nullptr) onDogAnimationCompleted(2);
}

void P005_PreBearing::onDogAnimationCompleted(int trackIndex) {
  engine::RefPtr<P005_PreBearing> keep(this);
  if (trackIndex == kTrackIdle && dog_ != nullptr) {
    static constexpr const char* kIdles[] = {kAniIdle, kAniSpecial1, kAniSpecial2};
    // Played without looping, so its end comes back here and draws the next of the three; the same
    // one may come twice running.
    dog_->playAnimation(kIdles[ZRUtils::randomInt(3)], false, kTrackIdle);
  } else if (trackIndex == kTrackDrink && spoon_ != nullptr &&
             getMedicalRecordState(kRecordSpoon) == MedicalRecord::kInUse) {
    // The drink is over: her head is hers again.
    if (dog_ != nullptr) dog_->stopAnimation(kTrackDrink);
    completeOneStep(spoon_.get(), static_cast<engine::Node*>(nullptr), false);
    restoreToolStatus(spoon_.get(), kRestoreSeconds, true);
    checkPreCloth();
  }
}

// ---------------------------------------------------------------- the injection

void P005_PreBearing::placeInjector(ZRSprite* injector) {
  // Swaps the dragged tool for the syringe on the dog. The in-use state then bars the other tools
  // and the medicine bottle until onSyringeDone.
  stopHealSpriteGuide();
  setMedicalRecordState(kRecordInjector, MedicalRecord::kInUse);
  injector->setVisible(false);
  injector->setMoveAble(false);
  injector->setClickAble(true);
  syringeSoundCount_ = 0;
  if (syringe_ != nullptr) syringe_->setVisible(true);
}

bool P005_PreBearing::onSyringeWillMoveTo(engine::Node* node, ZRTouchEvent* event) {
  if (syringe_ == nullptr || event == nullptr || !syringe_->isVisible()) return false;
  // Only a downward swipe pushes the plunger. It sets the time scale to 1, and the animation runs
  // on by itself; the syringe is never moved.
  if (!event->isDragOutDown(30.0f, 50.0f, 10.0f)) return false;
  syringe_->setTimeScale(1.0f);
  // A swipe reports many steps, so the sound is not started over itself, and the count reset by
  // placeInjector caps it for each injection.
  if (!Common::sound.isPlaying(kSoundInjector) && syringeSoundCount_ < kSyringeSoundsPerInjection) {
    ++syringeSoundCount_;
    Common::sound.play(kSoundInjector);
  }
  return false;
}

void P005_PreBearing::onSyringeDone() {
  engine::RefPtr<P005_PreBearing> keep(this);
  // Being visible marks an injection under way. Hiding the syringe first means a further
  // completion finds it hidden and does not finish the task twice.
  if (syringe_ == nullptr || !syringe_->isVisible()) return;
  syringe_->setVisible(false);
  // Starts the animation afresh and freezes it at time scale 0, so the syringe is ready for
  // another injection and waits for a swipe.
  syringe_->playAnimation(kAniInjection, false, kTrackSyringe);
  syringe_->setTimeScale(0.0f);
  if (injector_ == nullptr) return;
  injector_->setVisible(true);
  completeOneStep(injector_.get(), static_cast<engine::Node*>(nullptr), false);
  restoreToolStatus(injector_.get(), kRestoreSeconds, true);
  checkPreCloth();
}

// ---------------------------------------------------------------- the wrap

void P005_PreBearing::wrapCloth(ZRSprite* cloth) {
  // The cloth gives way to the open wrap and its two flaps. It stays hidden until foldFlap, with
  // both flaps folded, shows it again and completes its record.
  stopHealSpriteGuide();
  cloth->setEnabled(false, true);
  cloth->setVisible(false);
  Common::sound.play(kSoundWrap);
  for (ZRSprite* piece : {wrap_.get(), leftFlap_.get(), rightFlap_.get()}) {
    if (piece == nullptr) continue;
    piece->setVisible(true);
    piece->runActionFadeIn(kWrapFadeSeconds, 0.0f, false, 0, false);
  }
  runAfter(kFlapHintDelay, [this] {
    // Checked when the delay is over, not before: the player may have folded the left flap by
    // then, and its hint must not appear. foldFlap brings up the right hint in the same way.
    if (leftFlap_ == nullptr || !leftFlap_->isVisible() || leftHint_ == nullptr) return;
    leftHint_->setVisible(true);
    clothTipMove(leftHint_.get());
  });
}
