// GVModalDialog on the headless harness: the show and close animations and their timings, the
// mask, taps outside the content, the back key routed to the dialog before the scene, and
// content that was disabled when the dialog was made.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "components/gv_modal_dialog.h"
#include "components/gv_toolbar.h"
#include "engine/base/ref_ptr.h"
#include "engine/scene/layer_color.h"
#include "framework/zr_button.h"
#include "framework/zr_sprite.h"
#include "tests/components/components_fixture.h"

namespace components_testing {
namespace {

using engine::KeyCode;
using engine::Vec2;

class GVModalDialogTest : public ComponentsTest {
 protected:
  /// Content: a 300 x 200 box centred on (600, 400) at `scale`, outside any scene.
  ZRSprite* makeContent(float scale = 1.0f) {
    ZRSprite* content = ZRSprite::create();
    content->setContentSize({300, 200});
    content->setPosition(600, 400);
    content->setScale(scale);
    return content;
  }
  /// A dialog around `content` in the scene, recording its callbacks.
  GVModalDialog* addDialog(ZRSprite* content, bool removeOnClose = false) {
    GVModalDialog* dialog = GVModalDialog::create(content, removeOnClose);
    dialog->setOnDialogShown([this](GVModalDialog*) { calls_.push_back("shown"); });
    dialog->setOnDialogClose([this](GVModalDialog*) { calls_.push_back("close"); });
    scene_->addChild(dialog, 50);
    return dialog;
  }
  /// A button tagged `tag` inside the content, recording its clicks.
  ZRButton* addContentButton(ZRSprite* content, int tag) {
    ZRButton* button = ZRButton::create();
    button->setContentSize({40, 40});
    button->setPosition(150, 100);
    button->setTag(tag);
    button->setOnClick([this, tag](engine::Node*, ZRTouchEvent* event) {
      calls_.push_back(std::to_string(tag) + (event == nullptr ? ":no event" : ""));
    });
    content->addChild(button);
    return button;
  }
  /// The largest and smallest scale x the node passes through in `seconds`.
  std::pair<float, float> scaleRange(engine::Node* node, double seconds) {
    float low = 1e9f, high = -1e9f;
    for (double t = 0.0; t < seconds; t += engine::testing::kFrame) {
      step();
      low = std::min(low, node->getScaleX());
      high = std::max(high, node->getScaleX());
    }
    return {low, high};
  }
};

TEST_F(GVModalDialogTest, StartsHiddenWithItsPartsInPlace) {
  ZRSprite* content = makeContent();
  GVModalDialog* dialog = addDialog(content);
  EXPECT_FALSE(dialog->isShowing());
  EXPECT_EQ(dialog->getContentNode(), content);
  EXPECT_EQ(content->getLocalZOrder(), GVModalDialog::kZOrderContent);
  EXPECT_EQ(dialog->getMask()->getLocalZOrder(), GVModalDialog::kZOrderMask);
  EXPECT_EQ(dialog->getMask()->getOpacity(), 0);
  ASSERT_NE(dialog->getBackKeyNode(), nullptr);
  EXPECT_EQ(dialog->getBackKeyNode()->getLocalZOrder(), GVModalDialog::kZOrderBackKey);
  EXPECT_FALSE(content->isEnabled());  // until the dialog shows
  EXPECT_EQ(GVModalDialog::create(nullptr, false), nullptr);
}

TEST_F(GVModalDialogTest, ShowAnimationsEndAtTheSavedScale) {
  struct Case {
    int type;
    double duration;  // seconds until onDialogShown
    float peak;       // largest scale on the way, times the saved scale
  } cases[] = {
      {kGVDialogAnimationBounce, 0.4, 1.2f},
      {kGVDialogAnimationEaseBack, 0.5, 1.0f},  // the ease overshoots a little
  };
  for (const Case& c : cases) {
    calls_.clear();
    ZRSprite* content = makeContent(0.8f);
    engine::RefPtr<GVModalDialog> dialog = addDialog(content);
    dialog->show(c.type);
    EXPECT_TRUE(dialog->isShowing());
    EXPECT_FALSE(dialog->isShown());
    EXPECT_FLOAT_EQ(content->getScaleX(), 0.4f) << c.type;  // half the saved scale
    auto [low, high] = scaleRange(content, c.duration - 0.05);
    EXPECT_EQ(joinedCalls(), "") << c.type;
    EXPECT_GE(high, 0.8f * c.peak - 0.02f) << c.type;
    stepSeconds(0.1);
    EXPECT_EQ(joinedCalls(), "shown") << c.type;
    EXPECT_TRUE(dialog->isShown());
    EXPECT_FLOAT_EQ(content->getScaleX(), 0.8f) << c.type;
    EXPECT_TRUE(content->isEnabled());
    EXPECT_EQ(content->getOpacity(), 255);  // faded in to its saved opacity in 0.3 s
    stepSeconds(0.1);
    EXPECT_EQ(dialog->getMask()->getOpacity(), 150);
    dialog->removeFromParent();
  }
}

TEST_F(GVModalDialogTest, CloseAnimationsHideAfter600AndRemoveAfter700Milliseconds) {
  struct Case {
    int showType;
    int closeType;
    bool removeOnClose;
    float peak;  // largest scale while closing, times the saved scale (1 here)
  } cases[] = {
      {1, -1, true, 1.3f},    // the last show's type: the bounce exit
      {1, 2, false, 1.05f},   // ease-back exit: only the ease's dip, then down to 0.5
      {2, -1, false, 1.05f},  // the last show's type: ease-back
  };
  for (const Case& c : cases) {
    calls_.clear();
    ZRSprite* content = makeContent();
    engine::RefPtr<GVModalDialog> dialog = addDialog(content, c.removeOnClose);
    dialog->show(c.showType);
    stepSeconds(0.6);
    calls_.clear();
    dialog->close(c.closeType);
    EXPECT_EQ(joinedCalls(), "close");
    EXPECT_FALSE(content->isEnabled());
    EXPECT_TRUE(dialog->isClosing());
    auto [low, high] = scaleRange(content, 0.55);
    EXPECT_NEAR(high, c.peak, 0.03f) << c.showType << "/" << c.closeType;
    EXPECT_TRUE(dialog->isShowing()) << "still visible before 0.6 s";
    stepSeconds(0.07);
    EXPECT_FALSE(dialog->isShowing());
    EXPECT_FALSE(content->isVisible());
    EXPECT_EQ(dialog->getMask()->getOpacity(), 0);
    EXPECT_EQ(dialog->getParent(), scene_.get()) << "not removed before 0.7 s";
    stepSeconds(0.1);
    EXPECT_EQ(dialog->getParent() == nullptr, c.removeOnClose);
    if (c.closeType == 2) {
      EXPECT_NEAR(low, 0.5f, 0.05f);
    }
    if (dialog->getParent() != nullptr) dialog->removeFromParent();
  }
}

TEST_F(GVModalDialogTest, ShowWhileVisibleAndSecondCloseDoNothing) {
  ZRSprite* content = makeContent();
  GVModalDialog* dialog = addDialog(content);
  dialog->show(1);
  stepSeconds(0.1);
  dialog->show(2);  // already visible
  EXPECT_EQ(dialog->getAnimationType(), 1);
  stepSeconds(0.4);
  dialog->close(-1);
  dialog->close(-1);
  stepSeconds(0.3);
  dialog->show(2);  // closing: still visible
  EXPECT_EQ(dialog->getAnimationType(), 1);
  EXPECT_EQ(joinedCalls(), "shown,close");
  stepSeconds(0.4);
  // Hidden now: it can be shown again, its content enabled as it was when the dialog was made.
  dialog->show(2);
  EXPECT_TRUE(content->isEnabled());
  stepSeconds(0.6);
  EXPECT_EQ(joinedCalls(), "shown,close,shown");
}

TEST_F(GVModalDialogTest, ShownAgainBeforeItsRemovalTheDialogStays) {
  ZRSprite* content = makeContent();
  engine::RefPtr<GVModalDialog> dialog = addDialog(content, true);
  dialog->show(1);
  stepSeconds(0.5);
  dialog->close(-1);
  stepSeconds(0.65);  // hidden, not yet removed
  ASSERT_FALSE(dialog->isShowing());
  dialog->show(1);
  stepSeconds(0.5);
  EXPECT_EQ(dialog->getParent(), scene_.get());
  EXPECT_TRUE(dialog->isShown());
  // The next close removes it as usual.
  dialog->close(-1);
  stepSeconds(0.75);
  EXPECT_EQ(dialog->getParent(), nullptr);
}

TEST_F(GVModalDialogTest, ContentDisabledAtCreationCanStillBeClosed) {
  ZRSprite* content = makeContent();
  content->setEnabled(false);
  GVModalDialog* dialog = addDialog(content);
  dialog->show(1);
  stepSeconds(0.5);
  EXPECT_FALSE(content->isEnabled());  // restored as it was
  keyPress(KeyCode::Back);
  EXPECT_EQ(joinedCalls(), "shown,close");
  stepSeconds(0.7);
  EXPECT_FALSE(dialog->isShowing());
}

TEST_F(GVModalDialogTest, TapsOutsideTheContentNeverReachTheScene) {
  ZRSprite* behind = addBox({100, 100});
  behind->setOnClick([this](engine::Node*, ZRTouchEvent*) { calls_.push_back("scene"); });
  ZRSprite* behindContent = addBox({600, 400}, {400, 300});  // under the content
  behindContent->setOnClick([this](engine::Node*, ZRTouchEvent*) { calls_.push_back("scene"); });

  ZRSprite* content = makeContent();
  GVModalDialog* dialog = addDialog(content);
  dialog->show(1);
  stepSeconds(0.5);
  calls_.clear();
  tap({100, 100});
  tap({600, 400});  // the content takes it (and has no click callback)
  EXPECT_EQ(joinedCalls(), "") << "neither outside action nor the scene";
  EXPECT_TRUE(dialog->isShowing());

  ZRTouchEvent* seen = nullptr;
  int outside = 0;
  dialog->setOnClickOutside([&](engine::Node* node, ZRTouchEvent* event) {
    EXPECT_EQ(node, dialog);
    seen = event;
    ++outside;
  });
  tap({100, 100});
  tap({600, 400});
  EXPECT_EQ(outside, 1);
  EXPECT_NE(seen, nullptr);

  dialog->setClickOutsideClose(false);  // clearing the callback keeps catching the taps
  tap({100, 100});
  EXPECT_EQ(joinedCalls(), "");

  dialog->setClickOutsideClose(true);
  tap({100, 100});
  EXPECT_EQ(joinedCalls(), "close");
  // While it closes the content is disabled: a tap on it still does not go through.
  tap({600, 400});
  EXPECT_EQ(joinedCalls(), "close");
  stepSeconds(0.7);
  tap({100, 100});
  EXPECT_EQ(joinedCalls(), "close,scene") << "the hidden dialog lets touches pass";
}

TEST_F(GVModalDialogTest, BackKeyPressesTheContentsBackOrCloseButton) {
  struct Case {
    const char* what;
    int tag;  // 0: no button
    bool hasCallback;
    bool enabled;
    bool visible;
    std::string calls;  // after the back key
    bool closes;
  } cases[] = {
      {"back button", kGVTagBack, true, true, true, "3103:no event", false},
      {"close button", kGVTagClose, true, true, true, "3104:no event", false},
      {"disabled back button", kGVTagBack, true, false, true, "", false},
      {"hidden back button", kGVTagBack, true, true, false, "", false},
      {"back button without callback", kGVTagBack, false, true, true, "close", true},
      {"no button", 0, false, true, true, "close", true},
  };
  for (const Case& c : cases) {
    ZRSprite* content = makeContent();
    if (c.tag != 0) {
      ZRButton* button = addContentButton(content, c.tag);
      if (!c.hasCallback) button->setOnClick(nullptr);
      button->setVisible(c.visible);
      button->saveCurrentEnabled();
      button->setEnabled(c.enabled);
    }
    engine::RefPtr<GVModalDialog> dialog = addDialog(content);
    dialog->show(1);
    stepSeconds(0.5);
    if (c.tag != 0 && !c.enabled) {
      engine::Node* button = content->getChildByTag(c.tag);
      ZRBase::convertToZRBase(button)->setEnabled(false);
    }
    calls_.clear();
    keyPress(KeyCode::Back);
    EXPECT_EQ(joinedCalls(), c.calls) << c.what;
    EXPECT_EQ(dialog->isClosing(), c.closes) << c.what;
    dialog->removeFromParent();
    clock().advanceMilliseconds(GVToolbar::kKeyIntervalMs + 1);
  }
}

TEST_F(GVModalDialogTest, BackKeyReachesTheDialogBeforeTheScene) {
  // The scene's own back button, in a toolbar added before the dialog.
  writePicture("button/back.png", 60, 60);
  GVToolbar* toolbar = GVToolbar::create(
      [this](engine::Node* node, ZRTouchEvent*) { calls_.push_back("scene back"); });
  toolbar->addButton("button/back.png", 60, 700, kGVTagBack, 1.0f, nullptr, "", 0, 0);
  scene_->addChild(toolbar);

  GVModalDialog* dialog = addDialog(makeContent());
  keyPress(KeyCode::Back);  // the hidden dialog leaves the key to the scene
  EXPECT_EQ(joinedCalls(), "scene back");

  clock().advanceMilliseconds(GVToolbar::kKeyIntervalMs + 1);
  dialog->show(1);
  stepSeconds(0.5);
  calls_.clear();
  keyPress(KeyCode::Back);
  EXPECT_EQ(joinedCalls(), "close") << "the dialog acts, the scene's button is not pressed";
  stepSeconds(1.0);
  keyPress(KeyCode::Back);
  EXPECT_EQ(joinedCalls(), "close,scene back");
}

TEST_F(GVModalDialogTest, MaskCoversTheWindowInAMovedAndScaledParent) {
  engine::Node* holder = engine::Node::create();
  holder->setPosition(200, -100);
  holder->setScale(0.5f);
  scene_->addChild(holder);
  GVModalDialog* dialog = GVModalDialog::create(makeContent(), false);
  holder->addChild(dialog);
  for (int round = 0; round < 2; ++round) {  // the second showing starts from the first's mask
    dialog->show(1);
    engine::Rect world = engine::transformRect({{0, 0}, dialog->getMask()->getContentSize()},
                                               dialog->getMask()->getNodeToWorldTransform());
    EXPECT_NEAR(world.getMinX(), 0.0f, 0.01f) << round;
    EXPECT_NEAR(world.getMinY(), 0.0f, 0.01f) << round;
    EXPECT_NEAR(world.getMaxX(), 1363.0f, 0.05f) << round;
    EXPECT_NEAR(world.getMaxY(), 768.0f, 0.05f) << round;
    stepSeconds(0.5);
    dialog->close(-1);
    stepSeconds(0.7);
  }
}

}  // namespace
}  // namespace components_testing
