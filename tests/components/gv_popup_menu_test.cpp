// GVPopupMenu on the headless harness: the directions the rows unfold in, folding (fixed
// buttons stay beside the main button), rows with missing buttons, the main button's picture,
// auto close and removing buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/gv_popup_menu.h"
#include "engine/base/ref_ptr.h"
#include "framework/zr_button.h"
#include "tests/components/components_fixture.h"

namespace components_testing {
namespace {

using engine::Vec2;

constexpr int kCamera = 109;
constexpr int kRate = 111;
/// Main button 80 x 80 and the default gap of 10: one step is 90 points.
constexpr float kStep = 90.0f;

class GVPopupMenuTest : public ComponentsTest {
 protected:
  // addMenu names only menu.png for the main button. The menu switches to menu_opened.png by
  // itself when it opens, so that file is written too.
  void SetUp() override {
    ComponentsTest::SetUp();
    writePicture("button/menu.png", 80, 80);
    writePicture("button/menu_opened.png", 80, 80);
    for (const char* name : {"button/home.png", "button/back.png", "button/music_on.png",
                             "button/camera.png", "button/rate.png"}) {
      // The row buttons are smaller than the main button on purpose to the layout checks: a step
      // is 80 + 10 = 90 from the main size, where their own 70 would give 80.
      writePicture(name, 70, 70);
    }
  }

  /// A menu like a level's, main button at `at`, entered into the scene (so folded).
  GVPopupMenu* addMenu(Vec2 at, bool fixedMusic = false) {
    // The suffix separates a press made by touch from one reported by code or the back key, which
    // arrives with a null event.
    GVPopupMenu* menu = GVPopupMenu::create([this](engine::Node* node, ZRTouchEvent* event) {
      calls_.push_back(std::to_string(node->getTag()) + (event == nullptr ? ":no event" : ""));
    });
    // The 100 is the main button's z order, from which the folded rows count downwards.
    menu->setMainButton("button/menu.png", at.x, at.y, kGVTagMenu, 1.0f, nullptr, "", 100, 0);
    menu->addHorizontalButton("button/home.png", kGVTagHome, 1.0f, nullptr, "", 0);
    menu->addHorizontalButton("button/back.png", kGVTagBack, 1.0f, nullptr, "", 0);
    // Music is index 0 of the vertical row either way, so camera and rate keep indexes 1 and 2.
    if (fixedMusic) {
      menu->addFixedVerticalButton("button/music_on.png", kGVTagMusic, 1.0f, nullptr, "", 0);
    } else {
      menu->addVerticalButton("button/music_on.png", kGVTagMusic, 1.0f, nullptr, "", 0);
    }
    menu->addVerticalButton("button/camera.png", kCamera, 1.0f, nullptr, "", 0);
    menu->addVerticalButton("button/rate.png", kRate, 1.0f, nullptr, "", 0);
    scene_->addChild(menu, 1000);
    return menu;
  }
  // Only for tags that still have a button, since getButtonByTag returns null for the others.
  Vec2 positionOf(GVPopupMenu* menu, int tag) { return menu->getButtonByTag(tag)->getPosition(); }
};

TEST_F(GVPopupMenuTest, RowsUnfoldAwayFromTheNearestEdges) {
  struct Case {
    Vec2 main;
    float dx;  // direction of the horizontal row
    float dy;  // direction of the vertical row
  } cases[] = {
      {{100, 100}, 1, 1},
      {{1263, 668}, -1, -1},  // right half: to the left; top half: downwards
      {{1263, 100}, -1, 1},
      {{100, 668}, 1, -1},
  };
  for (const Case& c : cases) {
    // The reference keeps the menu alive through removeFromParent at the end of the round, which
    // also clears the scene for the next menu.
    engine::RefPtr<GVPopupMenu> menu = addMenu(c.main);
    EXPECT_EQ(menu->getMainSize(), (engine::Size{80, 80}));
    menu->openMenu(false);
    EXPECT_TRUE(menu->isOpened());
    // The buttons travel to their places, so the exact positions hold only once the unfolding is
    // over.
    stepSeconds(0.3);
    EXPECT_EQ(positionOf(menu.get(), kGVTagHome), (Vec2{c.main.x + c.dx * kStep, c.main.y}));
    EXPECT_EQ(positionOf(menu.get(), kGVTagBack), (Vec2{c.main.x + c.dx * 2 * kStep, c.main.y}));
    EXPECT_EQ(positionOf(menu.get(), kGVTagMusic), (Vec2{c.main.x, c.main.y + c.dy * kStep}));
    EXPECT_EQ(positionOf(menu.get(), kRate), (Vec2{c.main.x, c.main.y + c.dy * 3 * kStep}));
    for (int tag : std::vector<int>{kGVTagHome, kGVTagBack, kGVTagMusic, kCamera, kRate})
      EXPECT_TRUE(menu->getButtonByTag(tag)->isVisible()) << tag;
    menu->removeFromParent();
  }
  EXPECT_EQ(joinedCalls(), "") << "openMenu(false) tells nobody";
}

TEST_F(GVPopupMenuTest, FoldingHidesTheRowsUnderTheMainButtonButFixedOnesStay) {
  GVPopupMenu* menu = addMenu({100, 100}, true);
  // Entering folded them at once, each under the main button, the first nearest to it.
  EXPECT_FALSE(menu->getButtonByTag(kGVTagHome)->isVisible());
  EXPECT_EQ(positionOf(menu, kGVTagHome), (Vec2{100, 100}));
  // A folded button sits at 100 - 1 - index: home 99, back 98. Rate, at index 2 of its row, gets
  // 97, so the fixed music button still counts as index 0.
  EXPECT_EQ(menu->getButtonByTag(kGVTagHome)->getLocalZOrder(), 99);
  EXPECT_EQ(menu->getButtonByTag(kGVTagBack)->getLocalZOrder(), 98);
  EXPECT_EQ(menu->getButtonByTag(kRate)->getLocalZOrder(), 97);
  // The fixed vertical button of index 0 stays one step from the main button.
  EXPECT_TRUE(menu->getButtonByTag(kGVTagMusic)->isVisible());
  EXPECT_EQ(positionOf(menu, kGVTagMusic), (Vec2{100, 100 + kStep}));

  menu->toggleMenu(false);
  stepSeconds(0.3);
  menu->toggleMenu(false);
  EXPECT_FALSE(menu->isOpened());
  EXPECT_TRUE(menu->getButtonByTag(kGVTagHome)->isVisible()) << "it hides when it arrives";
  // Folding is animated as well: a button stays visible on its way back and is hidden on arrival.
  stepSeconds(0.25);
  for (int tag : std::vector<int>{kGVTagHome, kGVTagBack, kCamera, kRate}) {
    EXPECT_FALSE(menu->getButtonByTag(tag)->isVisible()) << tag;
    EXPECT_EQ(positionOf(menu, tag), (Vec2{100, 100})) << tag;
  }
  EXPECT_TRUE(menu->getButtonByTag(kGVTagMusic)->isVisible());
  EXPECT_EQ(positionOf(menu, kGVTagMusic), (Vec2{100, 100 + kStep}));
}

TEST_F(GVPopupMenuTest, TagsWithoutAButtonTakeNoPlace) {
  GVPopupMenu* menu = addMenu({100, 100});
  menu->setHorizontalButtonTags({kGVTagHome, 999, kGVTagBack});
  // The count is of tags, so 999 is included although it has no button. The layout skips it: back
  // lands at 100 + 180 = 280, not at 370.
  EXPECT_EQ(menu->getHorizontalButtonCount(), 3);
  menu->openMenu(false);
  stepSeconds(0.3);
  EXPECT_EQ(positionOf(menu, kGVTagHome), (Vec2{100 + kStep, 100}));
  EXPECT_EQ(positionOf(menu, kGVTagBack), (Vec2{100 + 2 * kStep, 100}));
}

TEST_F(GVPopupMenuTest, MainButtonTogglesTheMenuAndItsPicture) {
  GVPopupMenu* menu = addMenu({100, 100});
  ZRButton* main = menu->getButtonByTag(kGVTagMenu);
  tap({100, 100});
  EXPECT_TRUE(menu->isOpened());
  EXPECT_EQ(main->getSpriteFileName(), "button/menu_opened.png");
  EXPECT_EQ(joinedCalls(), "3101");
  stepSeconds(0.3);
  // Rate is third in its row, at y = 100 + 270 = 370. Pressing it leaves the menu open, so the
  // next tap on the main button closes it.
  tap({100, 100 + 3 * kStep});  // the rate button, now unfolded
  EXPECT_EQ(joinedCalls(), "3101,111");
  tap({100, 100});
  EXPECT_FALSE(menu->isOpened());
  EXPECT_EQ(main->getSpriteFileName(), "button/menu.png");
  // Told from code, the click callback hears of it as a main click without an event.
  calls_.clear();
  // The first argument asks for the click callback to be told. The second one of closeMenu forces
  // the close, which reports again even when the menu is already closed.
  menu->openMenu(true);
  menu->closeMenu(true, false);
  menu->closeMenu(true, false);  // already closed: nothing
  EXPECT_EQ(joinedCalls(), "3101:no event,3101:no event");
  menu->closeMenu(true, true);  // forced
  EXPECT_EQ(joinedCalls(), "3101:no event,3101:no event,3101:no event");
}

TEST_F(GVPopupMenuTest, AutoCloseFoldsOnATouchElsewhere) {
  // The box is clear of the unfolded rows, which reach x = 280 and y = 370, so a tap on it counts
  // as a touch elsewhere.
  ZRSprite* behind = addBox({700, 400});
  behind->setOnClick([this](engine::Node*, ZRTouchEvent*) { calls_.push_back("scene"); });
  GVPopupMenu* menu = addMenu({100, 100});
  menu->openMenu(false);
  tap({700, 400});
  EXPECT_TRUE(menu->isOpened()) << "auto close is off";
  EXPECT_EQ(joinedCalls(), "scene");

  calls_.clear();
  menu->setAutoCloseMenu(true);
  tap({700, 400});
  EXPECT_FALSE(menu->isOpened());
  // The order matters: the menu hears the touch first and folds, and does not swallow it, so the
  // box gets its click afterwards.
  EXPECT_EQ(joinedCalls(), "3101:no event,scene") << "the touch itself goes on to the scene";
  tap({700, 400});
  EXPECT_EQ(joinedCalls(), "3101:no event,scene,scene") << "closed: nothing to fold";
}

TEST_F(GVPopupMenuTest, RemovedItemsLeaveEveryRow) {
  GVPopupMenu* menu = addMenu({100, 100}, true);
  menu->removeItem(kGVTagMusic);
  EXPECT_EQ(menu->getButtonByTag(kGVTagMusic), nullptr) << "closed: at once";
  // The row held music, camera and rate. A fixed button leaves the row's tags like any other, and
  // the unknown tag below changes nothing.
  EXPECT_EQ(menu->getVerticalButtonCount(), 2);
  menu->removeItem(12345);  // no such button

  menu->openMenu(false);
  stepSeconds(0.3);
  // On an open menu the removal first folds the rows and tells the callback. The button is dropped
  // later, so code that looks it up right after this call still finds it.
  menu->removeItem(kCamera);
  EXPECT_FALSE(menu->isOpened());
  EXPECT_EQ(joinedCalls(), "3101:no event");
  EXPECT_NE(menu->getButtonByTag(kCamera), nullptr) << "open: it leaves after the fold";
  stepSeconds(0.55);
  EXPECT_EQ(menu->getButtonByTag(kCamera), nullptr);
  EXPECT_EQ(menu->getVerticalButtonCount(), 1);
  // With duplicates the first match counts, here index 1 of {1, 2, 2}; a tag that is not in the
  // list gives -1.
  EXPECT_EQ(GVPopupMenu::getTagIndex({1, 2, 2}, 2), 1);
  EXPECT_EQ(GVPopupMenu::getTagIndex({1, 2}, 3), -1);
}

TEST_F(GVPopupMenuTest, BackKeyPressesTheFoldedBackButton) {
  GVPopupMenu* menu = addMenu({100, 100});
  // The test does not switch this on, so it is the state a new menu starts in. It lets the back
  // key press the back button even while folding has hidden it.
  EXPECT_TRUE(menu->isInvisibleBackKey());
  ASSERT_FALSE(menu->getButtonByTag(kGVTagBack)->isVisible());
  keyPress(engine::KeyCode::Back);
  EXPECT_EQ(joinedCalls(), "3103:no event");
}

}  // namespace
}  // namespace components_testing
