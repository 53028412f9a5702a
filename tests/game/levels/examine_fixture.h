// ExamineTest: the examination level on the headless harness (CareLevelTest) and its six
// examinations done the way a child does them: each instrument (or what it holds) dragged onto
// its place on the dog and let go, the thermometer's read-out waited for and tapped away.
#pragma once

#include <string>

#include "game/levels/examine/p002_examine.h"
#include "game/levels/examine/p002_examine_thermo.h"
#include "tests/game/levels/care_level_fixture.h"

namespace game_testing {

class ExamineTest : public CareLevelTest<P002_Examine> {
 protected:
  using E = P002_Examine;

 public:
  ZRSkeletonAnimation* dog() const { return level_->getDog(); }
  engine::Vec2 bone(const char* name) const { return dog()->getBoneWorldPosition(name); }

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
};

}  // namespace game_testing
