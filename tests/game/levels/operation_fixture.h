// OperationTest: the operation level on the care levels' fixture, and the moves a child makes
// there: a tool dragged onto its place on the dog, the slide or the equipment and let go; a plunger
// pushed down; the microscope's view steered onto a white cell with the joystick; the bolts, gears
// and wires of the repair; the six treatments done.
#pragma once

#include <string>

#include "app/game_data_manager.h"
#include "engine/platform/director.h"
#include "engine/render/particle_system_quad.h"
#include "engine/scene/scene.h"
#include "game/levels/operation/p004_operation.h"
#include "game/levels/operation/p004_operation_blood_check.h"
#include "game/levels/operation/p004_operation_fix_machine.h"
#include "game/levels/operation/p004_operation_panel_choose.h"
#include "tests/game/levels/care_level_fixture.h"

namespace game_testing {

class OperationTest : public CareLevelTest<P004_Operation> {
 protected:
  using O = P004_Operation;

  void SetUp() override {
    CareLevelTest::SetUp();
    GameDataManager::getInstance()->setIsBloodCheckOver(false);
    GameDataManager::getInstance()->setPanelNum(0);
  }
  void TearDown() override {
    level_ = nullptr;
    CareLevelTest::TearDown();
  }

  // The helpers are public so that tables of cases (lambdas) can use them.
 public:
  ZRSkeletonAnimation* dog() const { return level_->getDog(); }
  engine::Vec2 bone(const char* name) const { return dog()->getBoneWorldPosition(name); }
  /// The dialog the level opened on the running scene (tag 1000), of the kind asked for.
  template <class Dialog>
  Dialog* dialog() const {
    engine::Scene* scene = director()->getRunningScene();
    if (scene == nullptr) return nullptr;
    for (const engine::RefPtr<engine::Node>& child : scene->getChildren())
      if (auto* found = dynamic_cast<Dialog*>(child.get()); found != nullptr && found->isVisible())
        return found;
    return nullptr;
  }

  // ---- a finger on a node ----

  /// Presses the node's centre (or a point) and holds it long enough for a tool's pick-up move
  /// and the dialogs' pieces to follow.
  void press(engine::Node* node, int id = 0) { pressAt(world(node), id); }
  void pressAt(engine::Vec2 point, int id = 0) {
    finger_ = point;
    fingerId_ = id;
    touchBegan(id, finger_);
    stepSeconds(0.25);
  }
  /// One move of the held finger by `by`.
  void nudge(engine::Vec2 by) {
    finger_ = finger_ + by;
    touchMoved(fingerId_, finger_);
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
  /// Rubs the held tool to and fro over where it is, `moves` moves of 8 points.
  void rub(int moves) {
    for (int i = 0; i < moves; ++i)
      nudge({i % 2 == 0 ? 8.0f : -8.0f, 0.0f});
  }
  /// The middle of what a framework node shows, world space.
  static engine::Vec2 middle(engine::Node* node) {
    ZRBase* base = ZRBase::convertToZRBase(node);
    return base != nullptr ? base->getContentRectInWorld().center() : world(node);
  }
  /// A finger on `node` dragged straight down for `seconds` (2 points a frame), then let go.
  void pushDown(engine::Node* node, double seconds) {
    pressAt(middle(node), 0);
    const int frames = static_cast<int>(seconds * 60.0);
    for (int i = 0; i < frames; ++i)
      nudge({0.0f, -2.0f});
    release();
  }

  // ---- the blood sample and the microscope ----

  /// The blood-letting tool onto her leg and let go: the syringe draws blood and goes over the
  /// slide.
  void drawBlood() { dragOnto(tool(O::kTagBloodLetting), level_->getBloodAnchor(), {}, 2.5); }
  /// The plunger pushed down until the blood is on the slide and the microscope opens.
  void pushBlood() {
    pushDown(level_->getSyringe(), 1.4);
    stepSeconds(1.5);
  }
  P004_Operation_bloodCheck* bloodCheck() const { return dialog<P004_Operation_bloodCheck>(); }
  /// Steers the microscope's view onto `cell` with the joystick, held in the cell's direction
  /// until it is found (or 600 frames); then let go.
  void steerOnto(ZRSprite* cell) {
    P004_Operation_bloodCheck* check = bloodCheck();
    DZJoyStick* stick = check->getJoyStick();
    const engine::Vec2 centre = world(stick);
    engine::Vec2 direction = world(cell) - world(check->getView());
    direction = direction / std::max(direction.length(), 1.0f);
    touchBegan(5, centre);
    touchMoved(5, centre + direction * 40.0f);
    for (int i = 0; i < 600 && cell->getTag() != 0; ++i)
      step();
    touchEnded(5, centre + direction * 40.0f);
    step();
  }
  void findAllCells() {
    for (const engine::RefPtr<ZRSprite>& cell : bloodCheck()->getTargets())
      steerOnto(cell.get());
  }
  void tapCloseButton() {
    tap(world(bloodCheck()->getCloseButton()));
    stepSeconds(1.0);
  }
  void checkBlood() {
    drawBlood();
    pushBlood();
    findAllCells();
    stepSeconds(0.5);
    tapCloseButton();
  }

  // ---- the other treatments ----

  void transfuse() {
    dragOnto(tool(O::kTagTransfusion), level_->getTransfusionAnchor(), {}, 0.2);
    stepSeconds(3.8);
  }
  /// The sponge over every dirty patch until it is gone, then the towel over every wet one.
  void washAndDry() {
    ZRSprite* sponge = tool(O::kTagSponge);
    press(sponge);
    for (const engine::RefPtr<ZRSprite>& dirt : level_->getDirtPatches()) {
      if (!dirt->isVisible()) continue;
      moveOnto(sponge, dirt.get(), {});
      rub(50);
    }
    release();
    stepSeconds(3.0);
    ZRSprite* towel = tool(O::kTagTowel);
    press(towel);
    for (const engine::RefPtr<ZRSprite>& wet : level_->getWetPatches()) {
      if (!wet->isVisible()) continue;
      moveOnto(towel, wet.get(), {});
      rub(50);
    }
    release();
    stepSeconds(1.0);
  }
  /// The sprayer over every bug spot.
  void disinfect() {
    ZRSprite* spray = tool(O::kTagDisinfectant);
    press(spray);
    for (const engine::RefPtr<engine::ParticleSystemQuad>& bug : level_->getBugs())
      if (bug->isVisible()) moveOnto(spray, bug.get(), {});
    release();
    stepSeconds(1.0);
  }
  /// The injector onto her side, its plunger pushed down, the needle out.
  void inject() {
    ZRSprite* injector = tool(O::kTagIngector);
    press(injector);
    moveTo(injector, bone(O::kBoneInjection));
    release();
    stepSeconds(0.3);
    pushDown(level_->getInjector(), 1.7);
    stepSeconds(1.5);
  }

  // ---- the repair and the panel choice ----

  P004_Operation_FixMachine* repairDialog() const { return dialog<P004_Operation_FixMachine>(); }
  P004_Operation_PanelChoose* panelChoice() const { return dialog<P004_Operation_PanelChoose>(); }
  /// The screwdriver onto the equipment's front panel: the repair opens and its screwdriver
  /// comes up.
  void openRepair() {
    dragOnto(tool(O::kTagScrewdriver), level_->getPanel(), {}, 0.2);
    stepSeconds(1.8);
  }
  /// The dialog's screwdriver held on each bolt in turn until it is out; the cover comes off.
  void unscrewAll() {
    P004_Operation_FixMachine* fix = repairDialog();
    ZRSprite* screwdriver = fix->getScrewdriver();
    pressAt(middle(screwdriver));
    stepSeconds(0.2);
    for (const engine::RefPtr<ZRSprite>& bolt : fix->getBolts()) {
      moveOnto(screwdriver, bolt.get(), {});
      stepSeconds(1.4);
    }
    release();
    stepSeconds(0.5);
  }
  void placeGears() {
    P004_Operation_FixMachine* fix = repairDialog();
    for (int i = 0; i < P004_Operation_FixMachine::kGearCount; ++i)
      dragOnto(fix->getGearPiece(i), fix->getGearPlace(i), {}, 0.4);
  }
  /// A cut end of a wire (handle tag) dragged towards its partner by `distance` points, 2 a
  /// frame, then let go.
  void stretchWire(int tag, float distance) {
    ZRSprite* handle = repairDialog()->getHandle(tag);
    const float way = tag % 2 == 0 ? 2.0f : -2.0f;
    pressAt(world(handle), 0);
    for (float done = 0.0f; done < distance; done += 2.0f)
      nudge({way, 0.0f});
    release();
    stepSeconds(0.1);
  }
  void joinWires() {
    for (int colour = 0; colour < P004_Operation_FixMachine::kWireCount; ++colour)
      stretchWire(colour * 2, 100.0f);
  }
  /// The whole repair; the gears turn and the dialog closes.
  void repair() {
    openRepair();
    unscrewAll();
    placeGears();
    joinWires();
    stepSeconds(3.0);
  }
  /// The n-th panel (1 ... 9) let go on.
  void choosePanel(int n) {
    P004_Operation_PanelChoose* choice = panelChoice();
    for (const engine::RefPtr<ZRSprite>& sprite : choice->getChoices()) {
      if (sprite->getTag() != 100 + n) continue;
      tap(world(sprite.get()));
    }
    stepSeconds(1.0);
  }
  void repairAndChoosePanel(int n) {
    repair();
    stepSeconds(1.0);
    choosePanel(n);
  }

  /// Every treatment the level has, in the order of the toolbar, then the finish.
  void operateAll() {
    if (level_->hasRecord(O::kRecordBloodLetting)) checkBlood();
    if (level_->hasRecord(O::kRecordTransfusion)) transfuse();
    if (level_->hasRecord(O::kRecordSponge)) washAndDry();
    if (level_->hasRecord(O::kRecordDisinfectant)) disinfect();
    if (level_->hasRecord(O::kRecordIngector)) inject();
    if (level_->hasRecord(O::kRecordScrewdriver)) repairAndChoosePanel(3);
    stepSeconds(2.0);
  }
};

}  // namespace game_testing
