// CosplayTest: the dress-up level on the headless harness (CareLevelTest) and what a child does
// in it: a tab chosen, an item tapped or dragged onto the dog or her puppy, a worn item tapped
// again, the camera pressed.
#pragma once

#include <string>

#include "app/game_data_manager.h"
#include "engine/base/rect.h"
#include "engine/platform/key_value_store.h"
#include "game/levels/cosplay/p008_cosplay.h"
#include "tests/game/levels/care_level_fixture.h"

namespace game_testing {

class CosplayTest : public CareLevelTest<P008_Cosplay> {
 protected:
  using C = P008_Cosplay;

 public:
  /// Taps tab 1-6 and lets its rest pass.
  void chooseTab(int tab) {
    tap(middle(level_->getTabClick(tab)));
    stepSeconds(0.4);
  }
  /// Taps item 1-6 and lets its flight and the dog's joy pass.
  void tapItem(int item, double settle = 1.0) {
    tap(middle(level_->getItemClick(item)));
    stepSeconds(settle);
  }
  /// Drags item 1-6 by its centre to `to` (world) and lets go; then `settle` seconds.
  void dragItem(int item, engine::Vec2 to, double settle = 1.0) {
    engine::Node* click = level_->getItemClick(item);
    finger_ = middle(click);
    fingerId_ = 0;
    touchBegan(0, finger_);
    step();
    moveTo(click, to);
    release();
    stepSeconds(settle);
  }
  /// The world centre of the place of the dog (type 0) or the puppy (1).
  engine::Vec2 placeOf(P008DogType type) const {
    const engine::Rect r = level_->getRectByType(type);
    return {r.getMidX(), r.getMidY()};
  }
  /// The stored outfit of the current dog grown or as a puppy.
  static std::string storedOutfit(bool puppy) {
    return engine::KeyValueStore::shared().getStringForKey(
        GameDataManager::getDressUpKey(kDogName, puppy), "");
  }
  void tapButton(const char* name) {
    tap(middle(level_->getSceneJson()->getSubNode(name)));
    step();
  }
};

}  // namespace game_testing
