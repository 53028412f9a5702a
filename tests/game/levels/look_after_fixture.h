// LookAfterTest: the look-after level on the headless harness with the placeholder pack, started
// without its introduction, and the moves a child makes: a tool picked up and dragged until its
// centre is over a point, a shaver rubbed on one spot, a tap held for a while.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/scene.h"
#include "framework/layout/zr_layer_json.h"
#include "game/levels/look_after/p001_claw_dialog.h"
#include "game/levels/look_after/p001_lens_dialog.h"
#include "game/levels/look_after/p001_look_after.h"
#include "game/p122_prepare.h"
#include "tests/game/p_base_fixture.h"

namespace game_testing {

class LookAfterTest : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    // A message file without the level's key: the level starts without its introduction.
    P122_Prepare::m_messages = {{"P000", "no introduction"}};
  }

  // The helpers are public so that tables of cases (lambdas) can use them.
 public:
  using HeadlessTest::director;
  using HeadlessTest::keyPress;
  using HeadlessTest::step;
  using HeadlessTest::stepSeconds;
  using HeadlessTest::tap;
  using HeadlessTest::touchBegan;
  using HeadlessTest::touchCancelled;
  using HeadlessTest::touchEnded;
  using HeadlessTest::touchMoved;

  /// The level in a running scene, entered, its bones placed.
  P001_LookAfter* start() {
    engine::Scene* scene = P001_LookAfter::createScene(nullptr);
    EXPECT_NE(scene, nullptr);
    if (scene == nullptr) return nullptr;
    level_ = nullptr;
    for (const engine::RefPtr<engine::Node>& child : scene->getChildren())
      if (auto* found = dynamic_cast<P001_LookAfter*>(child.get())) level_ = found;
    director()->replaceScene(scene);
    stepFrames(2);
    return level_.get();
  }
  P001_LookAfter* level() const { return level_.get(); }
  ZRSprite* tool(int tag) const { return level_->getTool(tag); }
  ZRSprite* layoutSprite(const std::string& name) const {
    return level_->getSceneJson()->getSubSprite(name);
  }
  static engine::Vec2 world(engine::Node* node) { return PBase::getWorldPosition(node); }

  // ---- a finger on a tool ----

  /// Presses the tool's centre and holds it long enough for its pick-up move.
  void press(engine::Node* node, int id = 0) {
    finger_ = world(node);
    fingerId_ = id;
    touchBegan(id, finger_);
    stepSeconds(0.15);
  }
  /// Moves the held finger so that `node` ends with its centre at `target` (world), in `moves`
  /// moves one frame apart, and one point further: the tool's reactions look at where it is
  /// when a move begins (a move that goes nowhere is not one).
  void moveTo(engine::Node* node, engine::Vec2 target, int moves = 12) {
    moveOnto(node, nullptr, target, moves);
  }
  /// The same onto a node that may move meanwhile (a spot on the dog as she jumps): the finger
  /// follows it, ending with `node`'s centre at `target`'s place plus `offset`.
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
  void release() {
    touchEnded(fingerId_, finger_);
    step();
  }
  /// Picks the tool up, drags its centre onto `target` and lets go; then `settle` seconds.
  void dragTool(engine::Node* node, engine::Vec2 target, double settle = 1.0) {
    press(node);
    moveTo(node, target);
    release();
    stepSeconds(settle);
  }
  /// The same onto a node (followed while it moves).
  void dragOnto(engine::Node* node, engine::Node* target, double settle = 1.0) {
    press(node);
    moveOnto(node, target, {});
    release();
    stepSeconds(settle);
  }
  /// Small moves back and forth of the held finger, one frame apart.
  void wiggle(int moves) {
    for (int i = 0; i < moves; ++i) {
      finger_.x += (i % 2 == 0) ? 2.0f : -2.0f;
      touchMoved(fingerId_, finger_);
      step();
    }
  }
  /// A tap held down `seconds`.
  void holdTap(engine::Vec2 at, double seconds) {
    touchBegan(5, at);
    stepSeconds(seconds);
    touchEnded(5, at);
    step();
  }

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

  /// The tool's task record.
  const MedicalRecord* record(const std::string& name) const {
    for (const MedicalRecord& r : level_->getMedicalRecords())
      if (r.name == name) return &r;
    return nullptr;
  }
  /// Whether a sound file of the table was started since the history was last cleared.
  bool played(const std::string& file) { return timesPlayed(file) > 0; }

  engine::RefPtr<P001_LookAfter> level_;
  engine::Vec2 finger_;
  int fingerId_ = 0;
};

}  // namespace game_testing
