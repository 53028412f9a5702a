// The ornament bar on the headless harness with the placeholder pack: items from the store, the
// affordability boundary, buying and toggling, the shared slots 5010-5013, the drag threshold,
// the strip's slides and the refusal of items the room has no place for.
#include "game/main_scene_ornamental_bar.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "app/game_data_manager.h"
#include "app/p_utils.h"
#include "engine/events/notification_center.h"
#include "engine/platform/key_value_store.h"
#include "engine/render/gl_program_state.h"
#include "engine/render/label.h"
#include "engine/render/sprite.h"
#include "framework/scroll/zr_scroll_layer.h"
#include "framework/zr_button.h"
#include "game/p_base.h"
#include "tests/game/game_assets_fixture.h"

namespace game_testing {
namespace {

using engine::Vec2;

/// One call of the item callback.
struct RoomCall {
  // Empty for an item that has its slot to itself, such as the one in slot 5002; for a shared slot
  // it is the picture to show, such as rug2.png in slot 5010.
  std::string image;
  bool show;
  int tag;
  bool operator==(const RoomCall&) const = default;
};

// Fixture that records both ways the bar reports to the rest of the game: three notifications in
// posted_ and the item callback in room_, in the order they came. Tests fill the store, build a
// bar with makeBar(), slide the strip out, tap, and compare these records with the stored lists
// and medals.
class OrnamentalBarTest : public GameAssetsTest {
 protected:
  void SetUp() override {
    GameAssetsTest::SetUp();
    ZRUtils::start();
    GameDataManager::getInstance()->initMainSceneData();
    for (const char* name : {"touchbegan", "touchend", "updatemedalcount"}) {
      engine::NotificationCenter::shared().addObserver(
          &observer_, [this, name](engine::Ref*) { posted_.push_back(name); }, name);
    }
  }
  void TearDown() override {
    for (const char* name : {"touchbegan", "touchend", "updatemedalcount"})
      engine::NotificationCenter::shared().removeObserver(&observer_, name);
    GameAssetsTest::TearDown();
  }

  /// Medals in the store, then a bar on the running scene, entered, recording the room calls.
  MainScene_OrnamentalBar* makeBar(int medals) {
    // The medals are set first, because the new bar works out from them which items are
    // affordable. The callback is set before the bar joins the scene, so calls made on entering
    // would be recorded too.
    GameDataManager::getInstance()->setMedalCount(medals);
    MainScene_OrnamentalBar* bar = MainScene_OrnamentalBar::create();
    if (bar == nullptr) return nullptr;
    bar->setOnClickItem([this](const std::string& image, bool show, int tag) {
      room_.push_back({image, show, tag});
    });
    scene()->addChild(bar);
    step();
    return bar;
  }

  /// Slides the strip out and waits for it to settle.
  void slideOut(MainScene_OrnamentalBar* bar) {
    bar->moveOutOrn(0.0f);
    stepSeconds(0.2);
  }

  static Vec2 worldOf(engine::Node* node) {
    return node->getParent()->convertToWorldSpace(node->getPosition());
  }
  /// The centre of an item cell, world space.
  static Vec2 centreOf(engine::Node* item) {
    return item->convertToWorldSpace(
        {item->getContentSize().width / 2, item->getContentSize().height / 2});
  }
  // Matches any part of a name and returns the first hit, or null, so the part must be
  // distinctive: "price" alone would fit both "priceNum" and "priceBar".
  static engine::Node* childNamed(engine::Node* item, const std::string& part) {
    for (const auto& child : item->getChildren()) {
      if (child->getName().find(part) != std::string::npos) return child.get();
    }
    return nullptr;
  }
  /// Whether the item's picture draws with the grey program.
  static bool isGray(engine::Node* item) {
    auto* picture = dynamic_cast<engine::Sprite*>(childNamed(item, ".png"));
    // Compares program addresses, which relies on PUtils handing out one shared grey program. An
    // item without a picture counts as not grey.
    return picture != nullptr && picture->getGLProgramState() != nullptr &&
           picture->getGLProgramState()->getGLProgram() == PUtils::getGrayProgram();
  }
  static std::string stored(const char* key) {
    return engine::KeyValueStore::shared().getStringForKey(key, "");
  }
  static std::string item(int number) { return "layer_ornamental_" + std::to_string(number); }

  struct Observer : engine::Ref {};
  Observer observer_;
  std::vector<std::string> posted_;
  std::vector<RoomCall> room_;
};

// The two stored lists are indexed by item number. An item shows its price until it is owned and
// its mark while it is in use, so item 1, owned but not in use, shows neither.
TEST_F(OrnamentalBarTest, ItemsFollowTheStore) {
  engine::KeyValueStore::shared().setStringForKey("OrnamentPurchaseStatus",
                                                  "1,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
  engine::KeyValueStore::shared().setStringForKey("OrnamentInUseStatus",
                                                  "1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
  MainScene_OrnamentalBar* bar = makeBar(0);
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->getStrip()->getItemCount(), 21);
  struct Case {
    int number;
    bool owned, inUse, markVisible, priceVisible;
    int tag;
    const char* image;
  };
  // The slot is not simply 5001 plus the item number: item 2 has slot 5003, but item 10 has 5010
  // and item 19 has 5013, because some slots are shared.
  const Case cases[] = {
      {0, true, true, true, false, 5001, "bone.png"},
      {1, true, false, false, false, 5002, "ball.png"},
      {2, false, false, false, true, 5003, "bowl.png"},
      {10, false, false, false, true, 5010, "rug2.png"},
      {19, false, false, false, true, 5013, "wallpaper2.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    engine::Node* node = bar->getItem(item(c.number));
    ASSERT_NE(node, nullptr);
    OrnItemInfo* info = MainScene_OrnamentalBar::getItemInfo(node);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->owned, c.owned);
    EXPECT_EQ(info->inUse, c.inUse);
    EXPECT_EQ(info->tag, c.tag);
    EXPECT_EQ(info->image, c.image);
    EXPECT_EQ(childNamed(node, "identify")->isVisible(), c.markVisible);
    EXPECT_EQ(childNamed(node, "priceNum")->isVisible(), c.priceVisible);
    EXPECT_EQ(childNamed(node, "priceBar")->isVisible(), c.priceVisible);
    auto* price = dynamic_cast<engine::Label*>(childNamed(node, "priceNum"));
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(price->getTextColor(), (engine::Color4B{0, 0, 0, 255}));
  }
  EXPECT_EQ(MainScene_OrnamentalBar::getItemInfo(bar->getItem("layer_ornbar")), nullptr);
}

TEST_F(OrnamentalBarTest, AffordabilityBoundary) {
  // "frame" (item 8) costs 5 medals.
  struct Case {
    int medals;
    bool affordable;
  };
  // The comparison includes equality: 5 medals buy an item of price 5, and 4 do not.
  for (const Case& c : {Case{5, true}, Case{4, false}, Case{6, true}}) {
    SCOPED_TRACE(c.medals);
    MainScene_OrnamentalBar* bar = makeBar(c.medals);
    ASSERT_NE(bar, nullptr);
    engine::Node* frame = bar->getItem(item(8));
    OrnItemInfo* info = MainScene_OrnamentalBar::getItemInfo(frame);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->price, 5);
    EXPECT_EQ(info->affordable, c.affordable);
    EXPECT_EQ(isGray(frame), !c.affordable);
    bar->removeFromParent();
  }
}

TEST_F(OrnamentalBarTest, UnaffordableItemWobblesAndTheNurseAsksOnce) {
  MainScene_OrnamentalBar* bar = makeBar(4);
  ASSERT_NE(bar, nullptr);
  slideOut(bar);
  engine::Node* frame = bar->getItem(item(8));
  tap(centreOf(frame));
  EXPECT_NE(frame->getActionByTag(PBase::kRotateShakeActionTag), nullptr);
  EXPECT_EQ(timesPlayed("sound/nurse_more.mp3"), 1);
  stepSeconds(0.5);
  tap(centreOf(frame));  // the voice is still playing: not started again
  EXPECT_EQ(timesPlayed("sound/nurse_more.mp3"), 1);
  EXPECT_EQ(GameDataManager::getInstance()->getMedalCount(), 4);
  EXPECT_EQ(stored("OrnamentPurchaseStatus"), "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
  EXPECT_TRUE(room_.empty());
  // Each tap posts its pair even when the item is refused; "updatemedalcount" is absent because no
  // medals were spent.
  EXPECT_EQ(posted_,
            (std::vector<std::string>{"touchbegan", "touchend", "touchbegan", "touchend"}));
}

// Three taps take one item through its states: bought and put in use, taken out, put back. The
// medals go from 3 to 2 at the first tap and then stay, and the buying sound plays once.
TEST_F(OrnamentalBarTest, PurchaseThenToggle) {
  MainScene_OrnamentalBar* bar = makeBar(3);
  ASSERT_NE(bar, nullptr);
  slideOut(bar);
  engine::Node* ball = bar->getItem(item(1));  // 1 medal, slot 5002
  tap(centreOf(ball));
  EXPECT_EQ(GameDataManager::getInstance()->getMedalCount(), 2);
  EXPECT_EQ(timesPlayed("sound/MainScene_buy.mp3"), 1);
  EXPECT_EQ(posted_, (std::vector<std::string>{"touchbegan", "touchend", "updatemedalcount"}));
  EXPECT_EQ(stored("OrnamentPurchaseStatus"), "0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
  EXPECT_EQ(stored("OrnamentInUseStatus"), "0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
  // This list has 13 entries, one for each room slot instead of each item. Slot 5002 is index 1,
  // which here happens to equal the item number; for a shared slot they part, as items 9 and 10
  // both use index 9.
  EXPECT_EQ(stored("OrnamentLockStatus"), "0,1,0,0,0,0,0,0,0,0,0,0,0");
  EXPECT_TRUE(childNamed(ball, "identify")->isVisible());
  EXPECT_FALSE(childNamed(ball, "priceNum")->isVisible());

  tap(centreOf(ball));  // owned and in use: out of the room
  EXPECT_EQ(stored("OrnamentInUseStatus"), "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
  EXPECT_EQ(stored("OrnamentLockStatus"), "0,0,0,0,0,0,0,0,0,0,0,0,0");
  EXPECT_FALSE(childNamed(ball, "identify")->isVisible());
  tap(centreOf(ball));  // owned, not in use: back in, for nothing
  EXPECT_EQ(stored("OrnamentLockStatus"), "0,1,0,0,0,0,0,0,0,0,0,0,0");
  EXPECT_EQ(GameDataManager::getInstance()->getMedalCount(), 2);
  EXPECT_EQ(timesPlayed("sound/MainScene_buy.mp3"), 1);
  EXPECT_EQ(room_, (std::vector<RoomCall>{{"", true, 5002}, {"", false, 5002}, {"", true, 5002}}));

  // The refresh after the purchase greys what the rest no longer buys ("lamp" costs 3).
  EXPECT_TRUE(isGray(bar->getItem(item(4))));
}

// Starts with items 9 and 12 owned and in use, in slots 5010 and 5011. Buying item 10 for slot
// 5010 must end item 9's use, since the slot shows one picture, but keep its ownership, so that a
// later tap can bring it back.
TEST_F(OrnamentalBarTest, SharedSlotKeepsOneItemInUse) {
  engine::KeyValueStore::shared().setStringForKey("OrnamentPurchaseStatus",
                                                  "0,0,0,0,0,0,0,0,0,1,0,0,1,0,0,0,0,0,0,0");
  engine::KeyValueStore::shared().setStringForKey("OrnamentInUseStatus",
                                                  "0,0,0,0,0,0,0,0,0,1,0,0,1,0,0,0,0,0,0,0");
  MainScene_OrnamentalBar* bar = makeBar(10);
  ASSERT_NE(bar, nullptr);
  slideOut(bar);
  // Buying "rug2" takes "rug1" (same slot 5010) out of use; "curtain1" (5011) stays.
  engine::Node* rug2 = bar->getItem(item(10));
  // Moves the strip 700 points to the left by hand, to bring cells further along within reach of a
  // tap.
  bar->getStrip()->setPositionX(bar->getStrip()->getPositionX() - 700.0f);
  tap(centreOf(rug2));
  EXPECT_EQ(stored("OrnamentPurchaseStatus"), "0,0,0,0,0,0,0,0,0,1,1,0,1,0,0,0,0,0,0,0");
  EXPECT_EQ(stored("OrnamentInUseStatus"), "0,0,0,0,0,0,0,0,0,0,1,0,1,0,0,0,0,0,0,0");
  EXPECT_FALSE(childNamed(bar->getItem(item(9)), "identify")->isVisible());
  EXPECT_TRUE(childNamed(rug2, "identify")->isVisible());
  EXPECT_TRUE(childNamed(bar->getItem(item(12)), "identify")->isVisible());
  // Putting "rug1" back in the slot takes "rug2" out again, and names its picture.
  tap(centreOf(bar->getItem(item(9))));
  EXPECT_EQ(stored("OrnamentInUseStatus"), "0,0,0,0,0,0,0,0,0,1,0,0,1,0,0,0,0,0,0,0");
  // Each change sends one call, with show true and the new picture. The replaced item gets no call
  // with show false, as its slot stays filled.
  EXPECT_EQ(room_, (std::vector<RoomCall>{{"rug2.png", true, 5010}, {"rug1.png", true, 5010}}));
  // Index 9 is slot 5010. Slot 5011 at index 10 is still 0 although "curtain1" is in use: the test
  // wrote that use straight into the item list, and no tap touched this slot.
  EXPECT_EQ(stored("OrnamentLockStatus"), "0,0,0,0,0,0,0,0,0,1,0,0,0");
}

// A move of 4 points still counts as a tap and one of 5 as a drag, sideways or down. Item 0 costs
// 1 medal, so a tap takes 5 medals to 4 and a drag leaves 5.
TEST_F(OrnamentalBarTest, DragAcrossTheStripNeverBuys) {
  struct Case {
    Vec2 move;
    bool buys;
  };
  const Case cases[] = {
      {{4.0f, 0.0f}, true}, {{5.0f, 0.0f}, false}, {{0.0f, -5.0f}, false}, {{-60.0f, 0.0f}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.move.x + c.move.y);
    engine::KeyValueStore::shared().setStringForKey("OrnamentPurchaseStatus",
                                                    "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
    // The first row buys item 0. The store is rewritten before the manager is reset, so that it
    // starts this row from the fresh list and not from what the last row left.
    GameDataManager::getInstance()->reset();
    GameDataManager::getInstance()->initMainSceneData();
    MainScene_OrnamentalBar* bar = makeBar(5);
    ASSERT_NE(bar, nullptr);
    slideOut(bar);
    stepSeconds(0.2);  // the strip's scrolling resumes
    const Vec2 start = centreOf(bar->getItem(item(0)));
    touchBegan(0, start);
    step();
    touchMoved(0, start + c.move);
    step();
    // Read while the finger is still down: the move itself has already decided whether the release
    // will buy.
    EXPECT_EQ(bar->isTap(), c.buys);
    touchEnded(0, start + c.move);
    step();
    EXPECT_EQ(GameDataManager::getInstance()->getMedalCount(), c.buys ? 4 : 5);
    bar->removeFromParent();
    stepSeconds(1.0);
  }
}

// The flag and the strip's position change at different times: isStripRetracted() turns at the
// press, while the position arrives when the slide ends. Scrolling is paused while the strip is in
// and has resumed once it has settled outside.
TEST_F(OrnamentalBarTest, StripSlidesWithTheBox) {
  MainScene_OrnamentalBar* bar = makeBar(0);
  ASSERT_NE(bar, nullptr);
  ZRScrollLayer* strip = bar->getStrip();
  EXPECT_FLOAT_EQ(strip->getPositionX(), MainScene_OrnamentalBar::kStripInX);
  EXPECT_TRUE(bar->isStripRetracted());
  EXPECT_TRUE(strip->isScrollPaused());
  EXPECT_FLOAT_EQ(strip->getContentSize().width, director()->getVisibleSize().width);

  ZRButton* box = bar->getBoxButton();
  ASSERT_NE(box, nullptr);
  const int opens = timesPlayed("sound/General_open.mp3");
  tap(worldOf(box));
  EXPECT_EQ(timesPlayed("sound/General_open.mp3"), opens + 1);
  EXPECT_FALSE(bar->isStripRetracted());
  // Stops in the middle of the slide, so the next press meets a running one and must not turn it
  // round.
  stepSeconds(0.2);
  // Pressed again mid-slide: the running slide out finishes.
  tap(worldOf(box));
  stepSeconds(0.5);
  EXPECT_FLOAT_EQ(strip->getPositionX(), MainScene_OrnamentalBar::kStripOutX);
  EXPECT_FALSE(strip->isScrollPaused());

  tap(worldOf(box));
  EXPECT_TRUE(bar->isStripRetracted());
  EXPECT_FLOAT_EQ(bar->getStripX(), MainScene_OrnamentalBar::kStripOutX);
  stepSeconds(0.6);
  EXPECT_FLOAT_EQ(strip->getPositionX(), MainScene_OrnamentalBar::kStripInX);
}

TEST_F(OrnamentalBarTest, MedalsJustWonSlideTheStripOutUnlessTheBoxIsPressed) {
  // Set once for both rounds: the second bar has to start its own delayed slide too, so the first
  // must leave the flag set.
  GameDataManager::getInstance()->setIsShowMedalAni(true);
  for (bool pressBox : {false, true}) {
    SCOPED_TRACE(pressBox);
    MainScene_OrnamentalBar* bar = makeBar(1);
    ASSERT_NE(bar, nullptr);
    EXPECT_NE(bar->getActionByTag(MainScene_OrnamentalBar::kAutoSlideOutActionTag), nullptr);
    EXPECT_NE(bar->getBoxButton()->getActionByTag(ZRButton::kTagJump), nullptr);
    if (pressBox) {
      // Pressing the box cancels the waiting automatic slide. Once opened and closed by hand, the
      // strip must stay in when the original delay has passed.
      tap(worldOf(bar->getBoxButton()));  // slides out now, by hand
      stepSeconds(0.6);
      tap(worldOf(bar->getBoxButton()));  // and back in
    }
    stepSeconds(2.6);
    EXPECT_EQ(bar->getActionByTag(MainScene_OrnamentalBar::kAutoSlideOutActionTag), nullptr);
    EXPECT_FLOAT_EQ(bar->getStrip()->getPositionX(), pressBox
                                                         ? MainScene_OrnamentalBar::kStripInX
                                                         : MainScene_OrnamentalBar::kStripOutX);
    bar->removeFromParent();
  }
}

// An item needs a number from 0 to 19 in its name and a slot from 5001 to 5013; failing either is
// logged on refresh. The item with the bad slot has no info, is drawn grey and ignores a tap, even
// with 10 medals at hand.
TEST_F(OrnamentalBarTest, ItemsOutsideTheRoomAreRefused) {
  EXPECT_EQ(MainScene_OrnamentalBar::itemNumberOf("layer_ornamental_0"), 0);
  EXPECT_EQ(MainScene_OrnamentalBar::itemNumberOf("layer_ornamental_19"), 19);
  // Parsing is strict: 20 is one past the end, and a sign, a leading zero, a trailing letter,
  // missing digits or another prefix also give -1.
  for (const char* name : {"layer_ornamental_20", "layer_ornamental_-1", "layer_ornamental_",
                           "layer_ornamental_07", "layer_ornamental_1x", "layer_ornbar", ""})
    EXPECT_EQ(MainScene_OrnamentalBar::itemNumberOf(name), -1) << name;

  MainScene_OrnamentalBar* bar = makeBar(10);
  ASSERT_NE(bar, nullptr);
  slideOut(bar);
  engine::Node* renamed = bar->getItem(item(0));
  renamed->setName("layer_ornamental_20");
  engine::Node* retagged = bar->getItem(item(1));
  // The slot number is the text of this label, and 5014 is one past the last slot.
  // updateScrollLayer() then has to read the items again for both changes to be noticed.
  dynamic_cast<engine::Label*>(childNamed(retagged, "Label_tag"))->setString("5014");
  bar->updateScrollLayer();
  EXPECT_TRUE(logContains("not a decoration item (0-19), refused: layer_ornamental_20"));
  EXPECT_TRUE(logContains("no room slot 5001-5013, refused: layer_ornamental_1"));
  EXPECT_EQ(MainScene_OrnamentalBar::getItemInfo(retagged), nullptr);
  EXPECT_TRUE(isGray(retagged));

  tap(centreOf(retagged));
  EXPECT_EQ(GameDataManager::getInstance()->getMedalCount(), 10);
  EXPECT_TRUE(room_.empty());
  EXPECT_EQ(stored("OrnamentPurchaseStatus"), "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
}

}  // namespace
}  // namespace game_testing
