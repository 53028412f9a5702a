// RoomTest: the room level on the headless harness, and the moves a child makes: a category
// button tapped, a swatch tapped, a piece tapped.
#pragma once

#include <string>

#include "framework/scroll/zr_scroll_layer.h"
#include "game/levels/room/p003_room.h"
#include "tests/game/levels/care_level_fixture.h"

namespace game_testing {

class RoomTest : public CareLevelTest<P003_Room> {
 public:
  /// The level in a running scene, entered, its bar slid in.
  P003_Room* start() { return CareLevelTest::start(P003_Room::kBarInSeconds + 0.1); }
  ZRSprite* piece(int type) const { return level()->getFurniture(type); }
  /// The category of `type` made current through its button.
  void chooseCategory(int type) { tapOn(node(P003Item::nameOf(type))); }
  /// The tap area of swatch `style` in the column now showing.
  engine::Node* swatchArea(int style) const {
    const char* key = level()->getCurrentItem()->getKey();
    return level()->getItemColumn()->getChildByName("swatch_" + std::string(key) + "_" +
                                                    std::to_string(style));
  }
  /// Chooses the category and taps its swatch `style`, then waits out the swatch's pause.
  void furnish(int type, int style) {
    if (level()->getCurrentItem() == nullptr || level()->getCurrentItem()->getType() != type)
      chooseCategory(type);
    engine::Node* swatch = swatchArea(style);
    ASSERT_NE(swatch, nullptr) << "no swatch " << style << " of kind " << type;
    tapOn(swatch->getChildByTag(P003_Room::kTagSwatchArea));
    stepSeconds(P003_Room::kTapPause + 0.05);
  }
  /// Every category furnished with its first style, in bar order.
  void furnishAll() {
    for (int type = 1; type <= NurseryRoom::kKindCount; ++type)
      furnish(type, 1);
  }
};

}  // namespace game_testing
