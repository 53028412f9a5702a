// LookAfterTest: the look-after level on the headless harness (CareLevelTest) and its tasks done
// the way a child does them: the food poured, the tufts shaved, the bugs found and squashed, the
// radio played, the claws clipped, the wished fruit fed.
#pragma once

#include <string>
#include <vector>

#include "game/levels/look_after/p001_claw_dialog.h"
#include "game/levels/look_after/p001_lens_dialog.h"
#include "game/levels/look_after/p001_look_after.h"
#include "tests/game/levels/care_level_fixture.h"

namespace game_testing {

class LookAfterTest : public CareLevelTest<P001_LookAfter> {
 public:
  // ---- the tasks done the way a child does them ----

  void feed() { dragTool(tool(P001_LookAfter::kTagDogFood), world(level_->getBowl()), 4.0); }
  /// Rubs every tuft off, one after the other, in one drag.
  void shaveAll() {
    ZRSprite* shaver = tool(P001_LookAfter::kTagShaver);
    press(shaver);
    while (!level_->getFurs().empty()) {
      ZRSprite* tuft = level_->getFurs().anchors().front().get();
      moveOnto(shaver, tuft, {20.0f, -60.0f}, 6);
      wiggle(60);
    }
    release();
    stepSeconds(1.0);
  }
  /// Takes the lens onto the first bug spot and lets go: the lens dialog, or null.
  P001LensDialog* openLensDialog() {
    ZRSprite* lens = tool(P001_LookAfter::kTagLens);
    press(lens);
    moveOnto(lens, level_->getBugSpots().anchors().front().get(), {});
    release();
    return level_->getLensDialog();
  }
  /// Finds a spot with the lens and squashes its three bugs.
  void findAndSquash() {
    openLensDialog();
    stepSeconds(0.8);
    squashAllBugs();
    stepSeconds(1.0);
  }
  void squashAllBugs() {
    for (int guard = 0; guard < 10 && level_->getLensDialog() != nullptr; ++guard) {
      P001LensDialog* dialog = level_->getLensDialog();
      if (dialog->getLiveBugCount() == 0) {
        stepSeconds(0.2);
        continue;
      }
      ZRSprite* bug = dialog->getLiveBugs().front();
      // A still bug: wait for hops to end.
      stepSeconds(0.7);
      holdTap(world(bug), 0.1);
      stepSeconds(0.7);
    }
  }
  void playRadio() {
    dragTool(tool(P001_LookAfter::kTagRadio),
             world(level_->getBowl()) + P001_LookAfter::kRadioOffsetFromBowl, 0.5);
    tap(world(level_->getRadioAnimation()));
    stepSeconds(4.0);
  }
  void clipClaws() {
    ZRSprite* claw = level_->getClawAnchors().anchors().front().get();
    dragOnto(tool(P001_LookAfter::kTagClipper), claw, 1.5);
    cutAllClaws();
    stepSeconds(1.0);
  }
  void cutAllClaws() {
    for (int guard = 0; guard < 10 && level_->getClawDialog() != nullptr; ++guard) {
      P001ClawDialog* dialog = level_->getClawDialog();
      if (dialog->getClaws().empty()) {
        stepSeconds(0.3);
        continue;
      }
      ZRSprite* clipper = dialog->getClipper();
      engine::Node* blade = clipper->getChildByTag(P001ClawDialog::kBladeTag);
      const engine::Vec2 bladeFromClipper = world(blade) - world(clipper);
      press(clipper);
      moveTo(clipper, world(dialog->getClaws().front().get()) - bladeFromClipper, 8);
      release();
      stepSeconds(0.9);
    }
  }
  void openTray() {
    tap(world(level_->getBasket()));
    stepSeconds(0.5);
  }
  /// The fruit of the tray with the wished fruit's picture, or one without when `wished` is
  /// false.
  ZRSprite* fruit(bool wished) {
    for (int i = 1; i <= P001_LookAfter::kFruitCount; ++i) {
      ZRSprite* candidate = layoutSprite("fruit" + std::to_string(i));
      const bool isWished =
          candidate->getSpriteFileName() == level_->getWishedFruit()->getSpriteFileName();
      if (isWished == wished) return candidate;
    }
    return nullptr;
  }
  void feedFruit(bool wished) { dragTool(fruit(wished), world(level_->getMouth()), 3.0); }
  void feedWishedFruit() {
    openTray();
    feedFruit(true);
  }
};

}  // namespace game_testing
