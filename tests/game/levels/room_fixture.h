// RoomTest: the room level on the headless harness with the placeholder pack, started without its
// introduction, and the moves a child makes: a category button tapped, a swatch tapped, a piece
// tapped, the quilt dragged.
#pragma once

#include <string>

#include "engine/events/touch.h"
#include "engine/scene/scene.h"
#include "framework/layout/zr_layer_json.h"
#include "framework/scroll/zr_scroll_layer.h"
#include "game/levels/room/p003_room.h"
#include "game/p122_prepare.h"
#include "tests/game/p_base_fixture.h"

namespace game_testing {

class RoomTest : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    // A message file without the level's key: the level starts without its introduction.
    P122_Prepare::m_messages = {{"P000", "no introduction"}};
  }

 public:
  using HeadlessTest::director;
  using HeadlessTest::keyPress;
  using HeadlessTest::logContains;
  using HeadlessTest::step;
  using HeadlessTest::stepFrames;
  using HeadlessTest::stepSeconds;
  using HeadlessTest::store;
  using HeadlessTest::tap;
  using HeadlessTest::touchBegan;
  using HeadlessTest::touchCancelled;
  using HeadlessTest::touchEnded;
  using HeadlessTest::touchMoved;

  /// The level in a running scene, entered, its bar slid in.
  P003_Room* start() {
    engine::Scene* scene = P003_Room::createScene(nullptr);
    EXPECT_NE(scene, nullptr);
    if (scene == nullptr) return nullptr;
    level_ = nullptr;
    for (const engine::RefPtr<engine::Node>& child : scene->getChildren())
      if (auto* found = dynamic_cast<P003_Room*>(child.get())) level_ = found;
    director()->replaceScene(scene);
    stepFrames(2);
    stepSeconds(P003_Room::kBarInSeconds + 0.1);
    return level_.get();
  }
  P003_Room* level() const { return level_.get(); }
  engine::Node* node(const std::string& name) const { return level_->layoutNode(name); }
  ZRSprite* piece(int type) const { return level_->getFurniture(type); }
  static engine::Vec2 world(engine::Node* node) {
    if (node == nullptr) return {};
    // The middle of what the finger sees.
    if (ZRBase* base = ZRBase::convertToZRBase(node)) {
      const engine::Rect box = base->getContentRectInWorld();
      return {box.getMidX(), box.getMidY()};
    }
    return PBase::getWorldPosition(node);
  }

  /// A tap on a node's middle, and a frame for what it does.
  void tapOn(engine::Node* target) {
    ASSERT_NE(target, nullptr);
    tap(world(target));
    step();
  }
  /// The category of `type` made current through its button.
  void chooseCategory(int type) { tapOn(node(P003Item::nameOf(type))); }
  /// The tap area of swatch `style` in the column now showing.
  engine::Node* swatchArea(int style) const {
    const char* key = level_->getCurrentItem()->getKey();
    return level_->getItemColumn()->getChildByName("swatch_" + std::string(key) + "_" +
                                                   std::to_string(style));
  }
  /// Chooses the category and taps its swatch `style`, then waits out the swatch's pause.
  void furnish(int type, int style) {
    if (level_->getCurrentItem() == nullptr || level_->getCurrentItem()->getType() != type)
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

 private:
  engine::RefPtr<P003_Room> level_;
};

}  // namespace game_testing
