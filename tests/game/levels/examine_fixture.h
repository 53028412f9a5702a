// ExamineTest: the examination level on the headless harness with the placeholder pack, started
// without its introduction, and the moves a child makes: an instrument picked up, dragged until
// it (or what it holds) is over its place on the dog, and let go; the six examinations done.
#pragma once

#include <string>

#include "engine/scene/scene.h"
#include "framework/layout/zr_layer_json.h"
#include "game/levels/examine/p002_examine.h"
#include "game/levels/examine/p002_examine_thermo.h"
#include "game/p122_prepare.h"
#include "tests/game/p_base_fixture.h"

namespace game_testing {

class ExamineTest : public LevelTest {
 protected:
  using E = P002_Examine;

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
  using HeadlessTest::stepFrames;
  using HeadlessTest::stepSeconds;
  using HeadlessTest::tap;
  using HeadlessTest::touchBegan;
  using HeadlessTest::touchCancelled;
  using HeadlessTest::touchEnded;
  using HeadlessTest::touchMoved;
  using LevelTest::tapMenu;

  /// The level in a running scene, entered, its bones placed.
  P002_Examine* start() {
    engine::Scene* scene = P002_Examine::createScene(nullptr);
    EXPECT_NE(scene, nullptr);
    if (scene == nullptr) return nullptr;
    level_ = nullptr;
    for (const engine::RefPtr<engine::Node>& child : scene->getChildren())
      if (auto* found = dynamic_cast<P002_Examine*>(child.get())) level_ = found;
    director()->replaceScene(scene);
    stepFrames(2);
    return level_.get();
  }
  P002_Examine* level() const { return level_.get(); }
  ZRSprite* tool(int tag) const { return level_->getTool(tag); }
  ZRSkeletonAnimation* dog() const { return level_->getDog(); }
  static engine::Vec2 world(engine::Node* node) { return PBase::getWorldPosition(node); }
  engine::Vec2 bone(const char* name) const { return dog()->getBoneWorldPosition(name); }

  // ---- a finger on a tool ----

  /// Presses the tool's centre and holds it long enough for its pick-up move.
  void press(engine::Node* node, int id = 0) {
    finger_ = world(node);
    fingerId_ = id;
    touchBegan(id, finger_);
    stepSeconds(0.15);
  }
  /// Moves the held finger so that `node` ends with its centre at `target`'s world position
  /// (the target followed while it moves, none: the point itself) plus `offset`, in `moves`
  /// moves one frame apart, and one point further: the tool's reactions look at where it is
  /// when a move begins.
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
  void moveTo(engine::Node* node, engine::Vec2 target, int moves = 12) {
    moveOnto(node, nullptr, target, moves);
  }
  void release() {
    touchEnded(fingerId_, finger_);
    step();
  }
  /// Picks the tool up, drags it onto `target` (plus `offset`), lets go; then `settle` seconds.
  void dragOnto(engine::Node* node, engine::Node* target, engine::Vec2 offset = {},
                double settle = 1.0) {
    press(node);
    moveOnto(node, target, offset);
    release();
    stepSeconds(settle);
  }

  // ---- the examinations done the way a child does them ----

  /// One pill into her mouth, swallowed, the bottle back.
  void feedVitamin() { dragOnto(tool(E::kTagVitamin), level_->getMouth(), {}, 2.0); }
  void feedAllVitamins() {
    for (int i = 0; i < E::kVitaminDoses; ++i)
      feedVitamin();
  }
  /// The thermometer into her mouth: the read-out runs until it may close.
  void putThermometerIn() {
    dragOnto(tool(E::kTagThermometer), level_->getMouth(), {}, 0.2);
    stepSeconds(5.5);
  }
  /// A tap outside the read-out's card.
  void tapOutsideReadOut() {
    tap({80.0f, 80.0f});
    stepSeconds(1.0);
  }
  void takeTemperature() {
    putThermometerIn();
    tapOutsideReadOut();
  }
  void applyGel() { dragOnto(tool(E::kTagCouplant), level_->getCoating(), {}, 2.5); }
  /// The probe over the gel until the scan has ended and the probe is back.
  void scanBelly() {
    dragOnto(tool(E::kTagUltrasonic), level_->getCoating(), -E::kProbeFromTool, 5.0);
  }
  void takeElectrocardiogram() {
    dragOnto(tool(E::kTagElectrocardiogram), level_->getElectroAnchor(), -E::kPadsFromTool, 4.5);
  }
  /// The cuff on her leg (the bone "bug06"), followed while she moves, and let go.
  void putCuffOn() {
    ZRSprite* cuff = tool(E::kTagSphygmomanometer);
    press(cuff);
    for (int i = 0; i < 2; ++i)
      moveTo(cuff, bone(E::kBoneSphyg) - E::kCuffFromTool, 6);
    release();
  }
  /// The cuff on until the reading is over and the cuff is back.
  void takePressure() {
    putCuffOn();
    stepSeconds(4.5);
  }
  /// Every examination in the order of the toolbar, then the finish.
  void examineAll() {
    feedAllVitamins();
    takeTemperature();
    applyGel();
    scanBelly();
    takeElectrocardiogram();
    takePressure();
    stepSeconds(2.0);
  }

  const MedicalRecord* record(const std::string& name) const {
    for (const MedicalRecord& r : level_->getMedicalRecords())
      if (r.name == name) return &r;
    return nullptr;
  }
  bool played(const std::string& file) { return timesPlayed(file) > 0; }

  engine::RefPtr<P002_Examine> level_;
  engine::Vec2 finger_;
  int fingerId_ = 0;
};

}  // namespace game_testing
