// P001ClawDialog: building the dialog, the clipper's cuts and the end once every claw is off.
#include "game/levels/look_after/p001_claw_dialog.h"

#include <algorithm>

#include "app/common.h"
#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/base/rect.h"
#include "engine/base/weakly.h"
#include "framework/layout/zr_layer_json.h"
#include "framework/utils/zr_utils.h"
#include "game/levels/look_after/p001_look_after.h"

// Runs the claw cutting from the opened layout to the report back to the level. Building collects
// the claws of the current dog's paw and hooks the clipper's touch callbacks; each drag then tests
// the blade against the claws left. A hit takes the claw off the list at once, lets it fall and
// holds the clipper still while it snips. When a fall ends and the list is empty, the dialog
// finishes and the level is told. The level is held weakly, so it may be gone by then.
engine::RefPtr<P001ClawDialog> P001ClawDialog::open(P001_LookAfter* level) {
  auto dialog = engine::RefPtr<P001ClawDialog>::adopt(new P001ClawDialog());
  if (!dialog->build(level)) return nullptr;
  return dialog;
}

// Fails only for a null level or a dialog that does not open. A missing clipper or paw layer is
// logged and the build still succeeds.
bool P001ClawDialog::build(P001_LookAfter* level) {
  if (level == nullptr) return false;
  level_ = level;
  // The back key closes the dialog: the clipper comes back and a claw can be touched again.
  if (!dialog_.open(level, P001_LookAfter::kClawDialogFile, {},
                    engine::weakly(level, &P001_LookAfter::onClawDialogDone, false)))
    return false;
  ZRLayerJson* layout = dialog_.getLayout();

  clipper_ = layout->getSubSprite(kClipperNode);
  if (clipper_ != nullptr) {
    // The layout position is saved before the clipper is moved below the screen, because it is the
    // target of the entrance.
    clipper_->saveCurrentPosition();
    clipper_->setPositionY(kClipperStartY);
    // The zero-length fades hide and show the clipper at once. It waits unseen for 0.8 s and then
    // rises for 0.4 s, so it is in place after 1.2 s.
    clipper_->runAction(engine::Sequence::create(
        engine::FadeOut::create(0.0f), engine::DelayTime::create(kClipperEntranceDelay),
        engine::FadeIn::create(0.0f),
        engine::MoveTo::create(kClipperEntranceSeconds, clipper_->getSavedPosition())));
    clipper_->noClickMoveEffect();
    clipper_->setRelativeMove(true);
    // Bound weakly because the dialog owns the clipper; a strong reference back from its callbacks
    // would keep both alive for good.
    clipper_->setOnTouchAble(engine::weakly(this, &P001ClawDialog::onClipperTouchAble));
    clipper_->setOnWillMoveTo(engine::weakly(this, &P001ClawDialog::onClipperWillMoveTo));
    clipper_->setOnMoveEnded(engine::weakly(this, &P001ClawDialog::onClipperMoveEnd));
  } else {
    engine::logError("%s: %s \"%s\" %s %s", "P001ClawDialog", "no node", kClipperNode, "in",
                     P001_LookAfter::kClawDialogFile);
  }

  ZRLayer* paw = layout->getSubLayer(level->getClawLayerName());
  if (paw != nullptr) {
    paw->setVisible(true);
    for (const engine::RefPtr<engine::Node>& child : paw->getChildren()) {
      auto* claw = dynamic_cast<ZRSprite*>(child.get());
      // Every sprite in the layer except the paw picture counts as a claw.
      if (claw == nullptr || claw->getTag() == kPawTag) continue;
      claw->loadSpriteTexture(kClawImage, false, true);
      claws_.emplace_back(claw);
    }
  } else {
    engine::logError("%s: %s \"%s\" %s %s", "P001ClawDialog", "no claw layer",
                     level->getClawLayerName().c_str(), "in", P001_LookAfter::kClawDialogFile);
  }
  if (claws_.empty() || clipper_ == nullptr) {
    // Nothing can be cut: the claws count as done in the next frame.
    level->runAfter(0.0f, engine::weakly(this, &P001ClawDialog::onClawFallen));
  }
  return true;
}

bool P001ClawDialog::onClipperTouchAble(engine::Node* node, ZRTouchEvent* event) {
  return true;
}

bool P001ClawDialog::onClipperWillMoveTo(engine::Node* node, ZRTouchEvent* event) {
  if (clipper_ == nullptr || !clipper_->isEnabled()) return true;
  engine::Node* blade = clipper_->getChildByTag(kBladeTag);
  if (blade == nullptr) return true;
  const engine::Rect edge = ZRUtils::calculateAABBInWorld(blade);
  for (const engine::RefPtr<ZRSprite>& claw : claws_) {
    if (!edge.intersectsRect(ZRUtils::calculateAABBInWorld(claw.get()))) continue;
    // Cutting removes the claw from claws_, the list being walked, so the loop must be left right
    // away. One move therefore cuts one claw at most.
    cutClaw(claw.get());
    return false;
  }
  return true;
}

void P001ClawDialog::cutClaw(ZRSprite* claw) {
  engine::RefPtr<P001ClawDialog> keep(this);
  // The erase further down drops the list's reference; this one keeps the claw valid until the
  // method ends.
  engine::RefPtr<ZRSprite> held(claw);
  claw->stopAllActions();
  // The claw waits 0.2 s, falls and fades for 0.3 s and rests 0.3 s, so onClawFallen runs 0.8 s
  // after the cut.
  claw->runAction(engine::Sequence::create(
      engine::DelayTime::create(kClawFallDelay),
      engine::Spawn::create(engine::MoveBy::create(kClawFallSeconds, {0.0f, -kClawFall}),
                            engine::FadeTo::create(kClawFallSeconds, 0)),
      engine::DelayTime::create(kClawGoneSeconds),
      engine::CallFunc::create(engine::weakly(this, &P001ClawDialog::onClawFallen))));

  ZRSprite* clipper = clipper_.get();
  // The snips run on the clipper itself, so it outlives them.
  auto picture = [clipper](const char* file) {
    return engine::CallFunc::create(
        [clipper, file] { clipper->loadSpriteTexture(file, false, true); });
  };
  // Four pictures with three pauses of 0.2 s: the clipper can move again after 0.6 s, before the
  // cut claw has reported its fall.
  clipper->runAction(engine::Sequence::create(
      picture(kClipperOpenImage), engine::CallFunc::create([] { Common::sound.play(kSoundClip); }),
      engine::DelayTime::create(kSnipSeconds), picture(kClipperClosedImage),
      engine::DelayTime::create(kSnipSeconds), picture(kClipperOpenImage),
      engine::DelayTime::create(kSnipSeconds), picture(kClipperClosedImage),
      engine::CallFunc::create([clipper] {
        Common::sound.stop(kSoundClip);
        clipper->setMoveAble(true);
      })));
  // Taken off at the cut, not after the fall, so the same claw cannot be cut twice. If the last
  // claw is cut 0.7 s after the one before, the earlier claw's callback at 0.8 s already finds the
  // list empty and ends the dialog.
  std::erase_if(claws_, [claw](const engine::RefPtr<ZRSprite>& c) { return c.get() == claw; });
  // Holds the clipper in place until the last step of the snip sequence allows moving again.
  clipper->setMoveAble(false);
}

void P001ClawDialog::onClawFallen() {
  if (!claws_.empty()) return;
  // The level may let go of this dialog while it handles the report below.
  engine::RefPtr<P001ClawDialog> keep(this);
  // Two claws cut one after the other both end here: only the first closes the dialog.
  if (!dialog_.finish()) return;
  if (clipper_ != nullptr) {
    clipper_->setMoveAble(false);
    clipper_->runAction(engine::FadeTo::create(kClipperFadeSeconds, 0));
  }
  if (P001_LookAfter* level = level_.get()) level->onClawDialogDone(true);
}
