// PreBearingTest: the pre-bearing level on the care levels' fixture, started past her entrance
// (the lights up) unless asked otherwise, a swipe besides the care levels' moves, and each of
// the six tasks done the way a child does them.
#pragma once

#include <string>

#include <algorithm>
#include <vector>

#include "game/levels/pre_bearing/p005_medicine_dialog.h"
#include "game/levels/pre_bearing/p005_pre_bearing.h"
#include "tests/game/levels/care_level_fixture.h"

namespace game_testing {

class PreBearingTest : public CareLevelTest<P005_PreBearing> {
 public:
  using L = P005_PreBearing;
  /// The level in a running scene, entered; with `lightsUp`, past her entrance (its tools free).
  P005_PreBearing* start(bool lightsUp = true) {
    P005_PreBearing* level = CareLevelTest::start();
    if (lightsUp && level != nullptr) stepSeconds(3.2);
    return level;
  }
  P005MedicineDialog* dialog() const { return level_->getMedicineDialog(); }
  bool isDone(const std::string& name) const { return level_->isMedicalRecordDone(name); }

  // ---- a finger on a tool, beyond the care levels' ----

  /// Presses `at` and holds it long enough for a pick-up move.
  void pressAt(engine::Vec2 at, int id = 0) {
    finger_ = at;
    fingerId_ = id;
    touchBegan(id, finger_);
    stepSeconds(0.15);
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
  /// The three medicines of the recipe poured, and the bottle to the end of its pour (a level
  /// without its dialog has the medicine ready at the bottle's tap).
  void mixMedicine() {
    if (openDialog() == nullptr) return;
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
};

}  // namespace game_testing
