// BathRoomTest: the bath level on the care-level fixture, with the moves a child makes with its
// tools: a tool dragged until a point of it (its centre, or a working point) is over a place on
// the dog and rubbed there; and each task done whole that way.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/levels/bath_room/p006_bath_room.h"
#include "game/physics_playground.h"
#include "tests/game/levels/care_level_fixture.h"

namespace game_testing {

class BathRoomTest : public CareLevelTest<P006_BathRoom> {
 public:
  using L = P006_BathRoom;

  /// Where a tool's child of `tag` (its working point) is from the tool, in world space.
  static engine::Vec2 pointOf(engine::Node* tool, int tag) {
    engine::Node* child = tool->getChildByTag(tag);
    return child != nullptr ? world(child) - world(tool) : engine::Vec2();
  }
  /// Small moves back and forth of the held finger, one frame apart, until `done` holds (or
  /// `moves` moves).
  void rub(int moves, const std::function<bool()>& done) {
    for (int i = 0; i < moves && !done(); ++i) {
      finger_.x += (i % 2 == 0) ? 2.0f : -2.0f;
      touchMoved(fingerId_, finger_);
      step();
    }
  }

  // ---- the tasks done the way a child does them ----

  /// Soaps every patch in turn until it is covered, in one drag.
  void soapAll() {
    ZRSprite* soap = tool(L::kTagSoap);
    press(soap);
    for (const engine::RefPtr<ZRSprite>& dirt : level_->getDirts().anchors()) {
      if (level_->isSoapDone()) break;
      moveOnto(soap, dirt.get(), {}, 6);
      rub(400, [&] { return dirt->getTag() >= L::kFoamCoversDirt || level_->isSoapDone(); });
    }
    release();
    stepSeconds(1.0);
  }
  /// The cream squeezed over its spot until the tub is full of bubbles.
  void creamAll() {
    ZRSprite* cream = tool(L::kTagCream);
    press(cream);
    moveOnto(cream, level_->getCreamDot(), {});
    for (int i = 0; i < 600 && !level_->isCreamDone(); ++i)
      step();
    release();
    stepSeconds(1.0);
  }
  /// Holds the shower so that its spray covers `target`'s place (plus `offset`).
  void sprayAt(engine::Node* target, engine::Vec2 offset = {}, int moves = 4) {
    ZRSprite* shower = tool(L::kTagShower);
    const engine::Vec2 spray = world(level_->getShowerInHand()->getChildByTag(L::kTagReach)) -
                               world(level_->getShowerInHand());
    moveOnto(shower, target, offset - spray, moves);
  }
  /// Rinses every foam and bubble away, in one drag.
  void showerAll() {
    press(tool(L::kTagShower));
    for (int guard = 0; guard < 200; ++guard) {
      const auto& foams = level_->getFoams();
      const auto& bubbles = level_->getBubbles();
      ZRSprite* target =
          !foams.empty() ? foams.back().get() : (!bubbles.empty() ? bubbles.back().get() : nullptr);
      if (target == nullptr) break;
      sprayAt(target);
      stepSeconds(0.25);
      // What the spray took is out of the lists once the finger lifts: lift and go on.
      if (guard % 10 == 9) {
        release();
        stepSeconds(0.3);
        press(tool(L::kTagShower));
      }
    }
    // Over her once more, so that the drops show where they are.
    for (const engine::RefPtr<ZRSprite>& drop : level_->getDrops().anchors())
      sprayAt(drop.get(), {}, 3);
    release();
    stepSeconds(1.0);
  }
  /// Brushes her teeth until the tartar is gone, then takes the tumbler to her mouth.
  void brushAndGargle() {
    ZRSprite* brush = tool(L::kTagBrush);
    press(brush);
    stepSeconds(0.1);
    moveOnto(brush, level_->getTartarAnchor(), -pointOf(brush, L::kTagWorkingPoint), 6);
    rub(200, [&] { return level_->isGargling(); });
    release();
    stepSeconds(1.0);
    gargle();
  }
  void gargle() {
    ZRSprite* tumbler = tool(L::kTagTumbler);
    press(tumbler);
    moveOnto(tumbler, level_->getTartarAnchor(), {}, 8);
    release();
    stepSeconds(7.0);
  }
  /// Blows every drop away with the hair dryer.
  void dryAll() {
    ZRSprite* dryer = tool(L::kTagDryer);
    press(dryer);
    for (int guard = 0; guard < 20 && !level_->getDrops().empty(); ++guard)
      moveOnto(dryer, level_->getDrops().anchors().front().get(), -pointOf(dryer, L::kTagReach), 4);
    release();
    stepSeconds(1.0);
  }
  /// Dabs every drop that shows with the towel.
  void towelAll() {
    ZRSprite* towel = tool(L::kTagTowel);
    press(towel);
    for (const engine::RefPtr<ZRSprite>& drop : std::vector(level_->getDrops().anchors())) {
      if (!drop->isVisible()) continue;
      moveOnto(towel, drop.get(), L::kTowelOffset, 4);
      rub(12, [&] { return !drop->isVisible(); });
    }
    release();
    stepSeconds(1.0);
  }
};

}  // namespace game_testing
