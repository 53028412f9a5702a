// BathRoomTest: the bath level on the headless harness with the placeholder pack, started without
// its introduction, and the moves a child makes with its tools: a tool picked up and dragged
// until a point of it (its centre, or a working point) is over a place on the dog, rubbed there,
// let go; and each task done whole that way.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/scene.h"
#include "framework/layout/zr_layer_json.h"
#include "game/levels/bath_room/p006_bath_room.h"
#include "game/p122_prepare.h"
#include "game/physics_playground.h"
#include "tests/game/p_base_fixture.h"

namespace game_testing {

class BathRoomTest : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    // A message file without the level's key: the level starts without its introduction.
    P122_Prepare::m_messages = {{"P000", "no introduction"}};
  }

  // The helpers are public so that tables of cases (lambdas) can use them.
 public:
  using L = P006_BathRoom;
  using HeadlessTest::director;
  using HeadlessTest::keyPress;
  using HeadlessTest::step;
  using HeadlessTest::stepFrames;
  using HeadlessTest::stepSeconds;
  using HeadlessTest::tap;
  using HeadlessTest::touchBegan;
  using HeadlessTest::touchCancelled;
  using HeadlessTest::touchEnded;
  using HeadlessTest::touchMoved;

  /// The level in a running scene, entered, its bones placed.
  P006_BathRoom* start() {
    engine::Scene* scene = P006_BathRoom::createScene(nullptr);
    EXPECT_NE(scene, nullptr);
    if (scene == nullptr) return nullptr;
    level_ = nullptr;
    for (const engine::RefPtr<engine::Node>& child : scene->getChildren())
      if (auto* found = dynamic_cast<P006_BathRoom*>(child.get())) level_ = found;
    director()->replaceScene(scene);
    stepFrames(2);
    return level_.get();
  }
  P006_BathRoom* level() const { return level_.get(); }
  ZRSprite* tool(int tag) const { return level_->getTool(tag); }
  ZRSprite* layoutSprite(const std::string& name) const {
    return level_->getSceneJson()->getSubSprite(name);
  }
  static engine::Vec2 world(engine::Node* node) { return PBase::getWorldPosition(node); }
  /// Where a tool's child of `tag` (its working point) is from the tool, in world space.
  static engine::Vec2 pointOf(engine::Node* tool, int tag) {
    engine::Node* child = tool->getChildByTag(tag);
    return child != nullptr ? world(child) - world(tool) : engine::Vec2();
  }

  // ---- a finger on a tool ----

  /// Presses the node's centre and holds it a little.
  void press(engine::Node* node, int id = 0) {
    finger_ = world(node);
    fingerId_ = id;
    touchBegan(id, finger_);
    stepSeconds(0.15);
  }
  /// Moves the held finger so that `node` ends with its centre at `target`'s place plus `offset`
  /// (a node that may move meanwhile, or none: then `offset` is the place), in `moves` moves one
  /// frame apart and one point further: the tool's reactions look at where it is when a move
  /// begins.
  void moveOnto(engine::Node* node, engine::Node* target, engine::Vec2 offset, int moves = 12) {
    const engine::Vec2 grip = world(node) - finger_;
    const engine::Vec2 from = finger_;
    for (int i = 1; i <= moves; ++i) {
      const engine::Vec2 end = (target != nullptr ? world(target) : engine::Vec2()) + offset - grip;
      finger_ = from + (end - from) * (static_cast<float>(i) / static_cast<float>(moves));
      touchMoved(fingerId_, finger_);
      step();
    }
    finger_.x += 1.0f;
    touchMoved(fingerId_, finger_);
    step();
  }
  void moveTo(engine::Node* node, engine::Vec2 place, int moves = 12) {
    moveOnto(node, nullptr, place, moves);
  }
  void release() {
    touchEnded(fingerId_, finger_);
    step();
  }
  /// Small moves back and forth of the held finger, one frame apart, until `done` holds (or
  /// `moves` moves).
  void rub(int moves, const std::function<bool()>& done = nullptr) {
    for (int i = 0; i < moves && !(done && done()); ++i) {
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

  /// The record named `name`, or null.
  const MedicalRecord* record(const std::string& name) const {
    for (const MedicalRecord& r : level_->getMedicalRecords())
      if (r.name == name) return &r;
    return nullptr;
  }
  /// Whether a sound file of the table was started since the history was last cleared.
  bool played(const std::string& file) { return timesPlayed(file) > 0; }

  engine::RefPtr<P006_BathRoom> level_;
  engine::Vec2 finger_;
  int fingerId_ = 0;
};

}  // namespace game_testing
