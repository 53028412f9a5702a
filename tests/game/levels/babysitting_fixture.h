// BabysittingTest: the babysitting level on the headless harness, and the moves a child makes
// with each tool: the tissue rubbed on the puppy's mouth, a fruit taken from the tray, the spoon
// dipped in the powder, the bottle brought to the mouth, the toy tapped, the cradle pushed.
#pragma once

#include <string>
#include <vector>

#include "framework/scroll/zr_scroll_layer.h"
#include "game/levels/babysitting/p007_babysitting.h"
#include "tests/game/levels/care_level_fixture.h"

namespace game_testing {

class BabysittingTest : public CareLevelTest<P007_Babysitting> {
 protected:
  using B = P007_Babysitting;

 public:
  /// The level in a running scene, entered, past its first hint; the steps the puppy reports
  /// are recorded.
  B* start() {
    B* level = CareLevelTest::start(B::kFirstHintDelay + 0.1);
    if (level != nullptr && level->getBaby() != nullptr) {
      engine::WeakRef<B> weak(level);
      level->getBaby()->setOnCallBack([this, weak](P007Step s) {
        steps.push_back(s);
        if (B* l = weak.get()) l->doStepEvent(s);
      });
    }
    return level;
  }
  P007Baby* baby() const { return level()->getBaby(); }
  ZRLayer* mouth() const { return baby()->getMouthArea(); }

  // ---- a finger on a tool ----

  void press(engine::Node* node, int id = 0) {
    finger_ = middle(node);
    fingerId_ = id;
    touchBegan(id, finger_);
    step();
  }
  /// Moves the held finger by `by` in `moves` moves one frame apart.
  void moveBy(engine::Vec2 by, int moves = 12) {
    const engine::Vec2 from = finger_;
    for (int i = 1; i <= moves; ++i) {
      finger_ = from + by * (static_cast<float>(i) / static_cast<float>(moves));
      touchMoved(fingerId_, finger_);
      step();
    }
  }
  /// Moves the held finger so that `tool`'s middle ends over `target`'s middle.
  void moveOnto(engine::Node* tool, engine::Node* target, int moves = 12) {
    moveBy(middle(target) - middle(tool), moves);
  }
  /// Small moves back and forth of the held finger, one frame apart.
  void wiggle(int moves) {
    for (int i = 0; i < moves; ++i) {
      finger_.x += (i % 2 == 0) ? 3.0f : -3.0f;
      touchMoved(fingerId_, finger_);
      step();
    }
  }
  void release() {
    touchEnded(fingerId_, finger_);
    step();
  }

  // ---- the routine's moves ----

  /// The tissue rubbed on the mouth until it is clean (or `moves` moves), then let go.
  void wipe(int moves = 70) {
    engine::Node* tissue = node(B::kPaperArea);
    press(tissue);
    stepSeconds(0.15);
    moveOnto(tissue, mouth());
    wiggle(moves);
    release();
    stepSeconds(1.0);
  }
  void openTray() {
    tapOn(node(B::kFoodButton));
    stepSeconds(0.2);
  }
  /// Fruit `number` from the open tray to the mouth, held there `hold` frames, let go.
  void feed(int number, int hold = 10) {
    ZRSprite* food = level()->getFood(number);
    press(food);
    moveOnto(food, mouth());
    wiggle(hold);
    release();
  }
  /// The spoon dipped in the powder: the bottle fills with milk.
  void makeMilk() {
    engine::Node* spoon = node(B::kSpoonArea);
    press(spoon);
    moveOnto(node(B::kPowderInSpoon), node(B::kPowderArea));
    wiggle(4);
    release();
    stepSeconds(2.5);
  }
  /// The bottle brought to the mouth and held there, then let go.
  void giveMilk(int hold = 10) {
    engine::Node* bottle = node(B::kFeederArea);
    press(bottle);
    moveOnto(bottle, mouth());
    wiggle(hold);
    release();
  }
  /// Taps the toy until the puppy has played (at most three times).
  void playWithToy() {
    for (int i = 0; i < B::kToyMaxTaps && baby()->isDrinkFinish(); ++i) {
      tapOn(node(B::kToy));
      stepSeconds(1.4);
    }
  }
  /// A push on the cradle: pressed in the middle, pushed up by `distance`, held `hold` seconds.
  void rock(float distance = 150.0f, double hold = 0.2) {
    press(node(B::kBedArea));
    moveBy({0.0f, distance}, 10);
    stepSeconds(hold);
    release();
    stepSeconds(4.5);
  }
  /// The routine up to the toy: wiped, fed, wiped, given milk.
  void routineToToy() {
    wipe();
    stepSeconds(2.5);
    openTray();
    feed(baby()->getWantFood());
    stepSeconds(4.0);
    wipe();
    makeMilk();
    giveMilk();
    stepSeconds(3.0);
  }
  /// The whole routine up to the sleeping puppy (the lamp left on).
  void routineToSleep() {
    routineToToy();
    playWithToy();
    rock(150.0f, 2.0);
  }

  /// The steps the puppy reported since start().
  std::vector<P007Step> steps;

 protected:
  engine::Vec2 finger_;
  int fingerId_ = 0;
};

}  // namespace game_testing
