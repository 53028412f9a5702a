// GVToolbar on the headless harness: which button the back key presses, the 800 ms gate it
// shares with the menu key's, disabled and invisible buttons, and the music button, which
// mutes music and effects together and keeps its state in the store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/gv_toolbar.h"
#include "engine/base/ref_ptr.h"
#include "engine/platform/key_value_store.h"
#include "framework/utils/bridge_host.h"
#include "framework/zr_button.h"
#include "tests/components/components_fixture.h"

namespace components_testing {
namespace {

using engine::KeyCode;

class GVToolbarTest : public ComponentsTest {
 protected:
  void SetUp() override {
    ComponentsTest::SetUp();
    for (const char* name :
         {"button/back.png", "button/home.png", "button/close.png", "button/music_def_on.png",
          "button/music_def_off.png", "button/music_on.png", "button/music_off.png"}) {
      writePicture(name, 60, 60);
    }
  }

  /// A toolbar in the scene that records every click as "tag" (or "tag:no event").
  GVToolbar* addToolbar(engine::Node* parent = nullptr) {
    GVToolbar* toolbar = GVToolbar::create([this](engine::Node* node, ZRTouchEvent* event) {
      calls_.push_back(std::to_string(node->getTag()) + (event == nullptr ? ":no event" : ""));
    });
    (parent != nullptr ? parent : scene_.get())->addChild(toolbar);
    return toolbar;
  }
  ZRButton* addButton(GVToolbar* toolbar, int tag, engine::Vec2 at = {100, 100}) {
    const char* file = tag == kGVTagBack    ? "button/back.png"
                       : tag == kGVTagHome  ? "button/home.png"
                       : tag == kGVTagMusic ? "button/music_on.png"
                                            : "button/close.png";
    return toolbar->addButton(file, at.x, at.y, tag, 1.0f, nullptr, "", 0, 0);
  }
  /// Lets the back-key gate open again.
  void waitOutTheGate() { clock().advanceMilliseconds(GVToolbar::kKeyIntervalMs + 1); }
};

TEST_F(GVToolbarTest, BackKeyPressesBackThenHomeThenClose) {
  struct Case {
    std::vector<int> buttons;
    std::string pressed;
  } cases[] = {
      {{kGVTagClose, kGVTagHome, kGVTagBack}, "3103:no event"},
      {{kGVTagClose, kGVTagHome}, "3105:no event"},
      {{kGVTagClose}, "3104:no event"},
      {{kGVTagMusic}, ""},  // no back-like button and no callback: nothing
  };
  for (const Case& c : cases) {
    calls_.clear();
    engine::RefPtr<GVToolbar> toolbar = addToolbar();
    for (int tag : c.buttons)
      addButton(toolbar.get(), tag);
    keyPress(KeyCode::Back);
    EXPECT_EQ(joinedCalls(), c.pressed) << c.buttons.size() << " buttons";
    toolbar->removeFromParent();
    waitOutTheGate();
  }
}

TEST_F(GVToolbarTest, BackKeyIsAcceptedOnceIn800Milliseconds) {
  GVToolbar* toolbar = addToolbar();
  addButton(toolbar, kGVTagBack);
  int callbacks = 0;
  toolbar->setOnBackKey([&callbacks] { ++callbacks; });
  keyPress(KeyCode::Back);
  clock().advanceMilliseconds(800);
  keyPress(KeyCode::Back);  // exactly 800 ms: still inside the gate
  EXPECT_EQ(joinedCalls(), "3103:no event");
  EXPECT_EQ(callbacks, 1);
  clock().advanceMilliseconds(1);
  keyPress(KeyCode::Back);
  EXPECT_EQ(joinedCalls(), "3103:no event,3103:no event");
  EXPECT_EQ(callbacks, 2);
}

TEST_F(GVToolbarTest, TheGateIsSharedByEveryToolbar) {
  GVToolbar* first = addToolbar();
  GVToolbar* second = addToolbar();
  addButton(first, kGVTagBack);
  addButton(second, kGVTagHome);
  keyPress(KeyCode::Back);
  // The toolbar added later is drawn on top and hears the key first; the other one is gated.
  EXPECT_EQ(joinedCalls(), "3105:no event");
}

TEST_F(GVToolbarTest, DisabledOrHiddenButtonsAreNotPressedButTheCallbackRuns) {
  struct Case {
    const char* what;
    bool enabled;
    bool visible;
    bool invisibleBackKey;
    std::string pressed;
  } cases[] = {
      {"enabled and visible", true, true, false, "3103:no event"},
      {"disabled", false, true, false, ""},
      {"hidden", true, false, false, ""},
      {"hidden, invisible back key", true, false, true, "3103:no event"},
  };
  for (const Case& c : cases) {
    calls_.clear();
    engine::RefPtr<GVToolbar> toolbar = addToolbar();
    ZRButton* back = addButton(toolbar.get(), kGVTagBack);
    back->setEnabled(c.enabled);
    back->setVisible(c.visible);
    toolbar->setInvisibleBackKey(c.invisibleBackKey);
    int callbacks = 0;
    toolbar->setOnBackKey([&callbacks] { ++callbacks; });
    keyPress(KeyCode::Back);
    EXPECT_EQ(joinedCalls(), c.pressed) << c.what;
    EXPECT_EQ(callbacks, 1) << c.what;
    toolbar->removeFromParent();
    waitOutTheGate();
  }
}

TEST_F(GVToolbarTest, IgnoredKeysLeaveTheGateOpen) {
  // A hidden toolbar, one with back keys disabled and one with nothing to press take no time
  // from the gate: the next toolbar still accepts the key at once.
  engine::RefPtr<GVToolbar> hidden = addToolbar();
  addButton(hidden.get(), kGVTagBack);
  hidden->setVisible(false);
  keyPress(KeyCode::Back);
  EXPECT_EQ(joinedCalls(), "");
  hidden->removeFromParent();

  engine::RefPtr<GVToolbar> empty = addToolbar();
  keyPress(KeyCode::Back);
  empty->removeFromParent();

  GVToolbar* toolbar = addToolbar();
  addButton(toolbar, kGVTagBack);
  GVToolbar::setBackKeyEnabled(false);
  keyPress(KeyCode::Back);
  EXPECT_EQ(joinedCalls(), "");
  GVToolbar::setBackKeyEnabled(true);
  keyPress(KeyCode::Back);
  EXPECT_EQ(joinedCalls(), "3103:no event");
}

TEST_F(GVToolbarTest, BackKeyToolbarRunsItsCallback) {
  int callbacks = 0;
  GVToolbar* receiver = GVToolbar::createBackKey([&callbacks] { ++callbacks; });
  scene_->addChild(receiver);
  keyPress(KeyCode::Back);
  EXPECT_EQ(callbacks, 1);
}

TEST_F(GVToolbarTest, MenuKeyTellsTheHostOnceIn800Milliseconds) {
  addToolbar();
  keyPress(KeyCode::Menu);
  clock().advanceMilliseconds(500);
  keyPress(KeyCode::Menu);
  EXPECT_EQ(host().withAction(ZRActionMenuKey).size(), 1u);
  clock().advanceMilliseconds(301);
  keyPress(KeyCode::Menu);
  ASSERT_EQ(host().withAction(ZRActionMenuKey).size(), 2u);
  EXPECT_EQ(host().withAction(ZRActionMenuKey)[0].text, "");
  // The back key has a gate of its own.
  GVToolbar* toolbar = addToolbar();
  addButton(toolbar, kGVTagBack);
  keyPress(KeyCode::Back);
  EXPECT_EQ(joinedCalls(), "3103:no event");
}

TEST_F(GVToolbarTest, MusicButtonMutesMusicAndEffectsTogetherAndIsRemembered) {
  // Built before it enters the scene, as scenes do: entering shows the sound's state.
  engine::RefPtr<GVToolbar> toolbar = GVToolbar::create([this](engine::Node* node, ZRTouchEvent*) {
    calls_.push_back(std::to_string(node->getTag()));
  });
  ZRButton* music = addButton(toolbar.get(), kGVTagMusic, {200, 200});
  scene_->addChild(toolbar.get());
  EXPECT_EQ(music->getSpriteFileName(), GVToolbar::kDefaultMusicOnFile);

  tap({200, 200});
  EXPECT_EQ(joinedCalls(), "3102");
  EXPECT_TRUE(ZRUtils::getIsBGMusicMute());
  EXPECT_TRUE(ZRUtils::getIsEffectMute());
  EXPECT_EQ(store().getIntegerForKey("isBGMusicMute"), 1);
  EXPECT_EQ(store().getIntegerForKey("isEffectMute"), 1);
  EXPECT_EQ(music->getSpriteFileName(), GVToolbar::kDefaultMusicOffFile);  // at once

  // The next scene's toolbar, with pictures of its own, starts muted.
  toolbar->removeFromParent();
  engine::RefPtr<GVToolbar> other = GVToolbar::create([this](engine::Node* node, ZRTouchEvent*) {
    calls_.push_back(std::to_string(node->getTag()));
  });
  other->setMusicButtonFile("button/music_on.png", "button/music_off.png");
  ZRButton* otherMusic = addButton(other.get(), kGVTagMusic, {200, 200});
  scene_->addChild(other.get());
  EXPECT_EQ(otherMusic->getSpriteFileName(), "button/music_off.png");

  calls_.clear();
  tap({200, 200});
  EXPECT_EQ(joinedCalls(), "3102");
  EXPECT_FALSE(ZRUtils::getIsBGMusicMute());
  EXPECT_FALSE(ZRUtils::getIsEffectMute());
  EXPECT_EQ(store().getIntegerForKey("isBGMusicMute"), 0);
  EXPECT_EQ(otherMusic->getSpriteFileName(), "button/music_on.png");
}

TEST_F(GVToolbarTest, ButtonsAreBuiltAsAsked) {
  GVToolbar* toolbar = addToolbar();
  ZRButton* button =
      toolbar->addButton("button/home.png", 30, 40, kGVTagHome, 0.5f, "_", "selected", 7, 3);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->getPosition(), (engine::Vec2{30, 40}));
  EXPECT_FLOAT_EQ(button->getScale(), 0.5f);
  EXPECT_EQ(button->getLocalZOrder(), 7);
  EXPECT_EQ(button->getTouchPriority(), 3);
  EXPECT_TRUE(button->isTouchSwallowsTouches());
  EXPECT_STREQ(button->getSelectedSpriteSuffix(), "_");
  EXPECT_EQ(toolbar->getButtonByTag(kGVTagHome), button);
  EXPECT_EQ(toolbar->getButtonByTag(kGVTagBack), nullptr);
  EXPECT_EQ(toolbar->addButton("button/missing.png", 0, 0, 1, 1.0f, nullptr, "", 0, 0), nullptr);
  EXPECT_TRUE(logContains("button/missing.png"));
}

}  // namespace
}  // namespace components_testing
