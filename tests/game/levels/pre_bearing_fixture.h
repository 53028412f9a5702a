// PreBearingTest: the pre-bearing level on the headless harness with the placeholder pack,
// started without its introduction and past her entrance (the lights up), and the moves a child
// makes: a tool picked up and dragged onto a point or a node, small moves over one spot, a swipe,
// and each of the six tasks done that way.
#pragma once

#include <string>

#include "engine/scene/scene.h"
#include "framework/layout/zr_layer_json.h"
#include "game/levels/pre_bearing/p005_medicine_dialog.h"
#include "game/levels/pre_bearing/p005_pre_bearing.h"
#include "game/p122_prepare.h"
#include "tests/game/p_base_fixture.h"

namespace game_testing {

class PreBearingTest : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    // A message file without the level's key: the level starts without its introduction.
    P122_Prepare::m_messages = {{"P000", "no introduction"}};
  }

  // The helpers are public so that tables of cases (lambdas) can use them.
 public:
  using L = P005_PreBearing;
  using HeadlessTest::director;
  using HeadlessTest::keyPress;
  using HeadlessTest::step;
  using HeadlessTest::stepSeconds;
  using HeadlessTest::tap;
  using HeadlessTest::touchBegan;
  using HeadlessTest::touchCancelled;
  using HeadlessTest::touchEnded;
  using HeadlessTest::touchMoved;

  /// The level in a running scene, entered; with `lightsUp`, past her entrance.
  P005_PreBearing* start(bool lightsUp = true) {
    engine::Scene* scene = P005_PreBearing::createScene(nullptr);
    EXPECT_NE(scene, nullptr);
    if (scene == nullptr) return nullptr;
    level_ = nullptr;
    for (const engine::RefPtr<engine::Node>& child : scene->getChildren())
      if (auto* found = dynamic_cast<P005_PreBearing*>(child.get())) level_ = found;
    director()->replaceScene(scene);
    stepFrames(2);
    if (lightsUp && level_ != nullptr) stepSeconds(3.2);
    return level_.get();
  }
  P005_PreBearing* level() const { return level_.get(); }
  ZRSprite* tool(int tag) const { return level_->getTool(tag); }
  ZRSprite* layoutSprite(const std::string& name) const {
    return level_->getSceneJson()->getSubSprite(name);
  }
  P005MedicineDialog* dialog() const { return level_->getMedicineDialog(); }
  static engine::Vec2 world(engine::Node* node) { return PBase::getWorldPosition(node); }
  const MedicalRecord* record(const std::string& name) const {
    return level_->getMedicalRecord(name);
  }
  bool isDone(const std::string& name) const { return level_->isMedicalRecordDone(name); }
  /// Whether a sound file of the table was started since SetUp.
  bool played(const std::string& file) { return timesPlayed(file) > 0; }

  // ---- a finger on a tool ----

  /// Presses the node's centre (or `at`) and holds it long enough for a pick-up move.
  void press(engine::Node* node, int id = 0) { pressAt(world(node), id); }
  void pressAt(engine::Vec2 at, int id = 0) {
    finger_ = at;
    fingerId_ = id;
    touchBegan(id, finger_);
    stepSeconds(0.15);
  }
  /// Moves the held finger so that `node` ends with its centre at `target`'s place plus
  /// `offset` (world; `target` may move meanwhile), in `moves` moves one frame apart, and one
  /// point further: a tool's reactions look at where it is when a move begins (with no moves,
  /// that last one alone).
  void moveOnto(engine::Node* node, engine::Node* target, engine::Vec2 offset = {},
                int moves = 12) {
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
  void moveTo(engine::Node* node, engine::Vec2 target, int moves = 12) {
    moveOnto(node, nullptr, target, moves);
  }
  /// Moves the held finger by `delta` in `moves` moves one frame apart.
  void moveBy(engine::Vec2 delta, int moves) {
    const engine::Vec2 from = finger_;
    for (int i = 1; i <= moves; ++i) {
      finger_ = from + delta * (static_cast<float>(i) / static_cast<float>(moves));
      touchMoved(fingerId_, finger_);
      step();
    }
  }
  void release() {
    touchEnded(fingerId_, finger_);
    step();
  }
  /// Picks the tool up, drags its centre onto `target` plus `offset` and lets go; then `settle`
  /// seconds.
  void dragOnto(engine::Node* node, engine::Node* target, engine::Vec2 offset = {},
                double settle = 1.0) {
    press(node);
    moveOnto(node, target, offset);
    release();
    stepSeconds(settle);
  }
  /// Small moves back and forth of the held finger, `frames` frames apart.
  void wiggle(int moves, int frames = 1) {
    for (int i = 0; i < moves; ++i) {
      finger_.x += (i % 2 == 0) ? 2.0f : -2.0f;
      touchMoved(fingerId_, finger_);
      stepFrames(frames);
    }
  }
  /// A finger pressed on `node`, swiped by `delta` in `seconds`, lifted.
  void swipe(engine::Node* node, engine::Vec2 delta, double seconds = 0.3) {
    pressAt(world(node), 3);
    moveBy(delta, std::max(2, static_cast<int>(seconds * 60.0)));
    release();
  }

  // ---- the tasks, the way a child does them ----

  /// Ointment from the jar onto each swelling in turn.
  void ointAll() {
    while (!level_->getSwellings().empty()) {
      dragOnto(tool(L::kTagOintment), level_->getSwellings().anchors().front().get(), {}, 0.5);
    }
    stepSeconds(0.5);
  }
  /// The towel held over the patches until they are gone.
  void wipeAll() {
    press(tool(L::kTagTowel));
    for (int guard = 0; guard < 20 && !level_->getMucus().empty(); ++guard) {
      moveOnto(tool(L::kTagTowel), level_->getMucus().anchors().front().get(), {}, 4);
      wiggle(20);
    }
    release();
    stepSeconds(1.0);
  }
  /// The comb stroked over each tuft in turn, 100 ms a stroke.
  void combAll() {
    press(tool(L::kTagComb));
    for (int guard = 0; guard < 20 && !level_->getTufts().empty(); ++guard) {
      ZRSprite* tuft = level_->getTufts().anchors().front().get();
      moveOnto(tool(L::kTagComb), tuft, -L::kCombTeeth, 4);
      for (int stroke = 0; stroke < 8 && level_->getTufts().contains(tuft); ++stroke) {
        moveOnto(tool(L::kTagComb), tuft, -L::kCombTeeth, 1);
        stepFrames(6);
      }
    }
    release();
    stepSeconds(1.0);
  }
  /// Opens the medicine dialog from the bottle and lets it grow in.
  P005MedicineDialog* openDialog() {
    tap(world(level_->getBottle()));
    stepSeconds(0.8);
    return dialog();
  }
  /// Drags medicine `number` onto the funnel and lets go.
  void pour(int number) {
    P005MedicineDialog* d = dialog();
    dragOnto(d->getMedicine(number), d->getFunnel(), {}, 0.1);
  }
  /// The three medicines of the recipe poured, and the bottle to the end of its pour.
  void mixMedicine() {
    openDialog();
    for (int number : std::vector<int>(dialog()->getRecipe())) {
      pour(number);
      stepSeconds(2.0);
    }
    stepSeconds(4.0);
  }
  /// The spoon to her mouth, and her drink.
  void feedSpoon() { dragOnto(tool(L::kTagSpoon), level_->getMouthTarget(), L::kSpoonTip, 3.0); }
  /// The injector onto her hip and the syringe swiped down.
  void inject() {
    dragOnto(tool(L::kTagInjector), level_->getInjectionTarget(), {}, 0.3);
    swipe(level_->getSyringe(), {0.0f, -80.0f});
    stepSeconds(2.0);
  }
  /// The five tasks before the cloth, in the guide's order.
  void doTheFiveTasks() {
    ointAll();
    wipeAll();
    combAll();
    mixMedicine();
    feedSpoon();
    inject();
  }
  /// The cloth onto her, both flaps folded.
  void wrapAndPin() {
    dragOnto(tool(L::kTagCloth), level_->getDog(), {}, 0.5);
    swipe(layoutSprite(L::kNodeLeftFlap), {120.0f, 0.0f});
    swipe(layoutSprite(L::kNodeRightFlap), {-120.0f, 0.0f});
    stepSeconds(1.5);
  }

  engine::RefPtr<P005_PreBearing> level_;
  engine::Vec2 finger_;
  int fingerId_ = 0;
};

}  // namespace game_testing
