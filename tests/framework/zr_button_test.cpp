// ZRButton on the headless harness: the click bounce, idle animations and the press squash
// against the saved scale, clicks dropped inside a bounce, the click sound, the hopping, and the
// title; with real GL, image views taking or keeping their size as pictures change.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/audio/audio_engine.h"
#include "engine/audio/silent_audio_backend.h"
#include "engine/platform/file_utils.h"
#include "engine/render/label.h"
#include "framework/utils/zr_utils.h"
#include "framework/zr_button.h"
#include "framework/zr_sprite_image_view.h"
#include "tests/engine/render/gl_test.h"
#include "tests/framework/framework_fixture.h"
#include "tests/framework/picture_fixture.h"

namespace framework_testing {
namespace {

using engine::Vec2;

// Sound state and the default animation types are shared by the whole program, so they are put
// back after each test. Otherwise a default set in one test would show up in buttons made by the
// next.
class ZRButtonTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    ZRUtils::resetState();
    audio_ = engine::AudioEngine::useSilentBackend();
  }
  void TearDown() override {
    engine::AudioEngine::end();
    ZRUtils::resetState();
    ZRButton::setDefaultClickAniType(ZRButton::kClickAniNone);
    ZRButton::setDefaultNormalAniType(ZRButton::kNormalAniNone);
    FrameworkTest::TearDown();
  }

  /// A 100 x 100 button centred on (300, 300) with `scale`, shown in the scene (so that its
  /// scale is saved), counting its clicks.
  ZRButton* addButton(float scale = 1.0f, int clickType = ZRButton::kClickAniNone) {
    // The scale has to be set before addChild, because showing the button is what saves it, and
    // the animations work from that saved scale.
    ZRButton* button = ZRButton::create();
    button->setContentSize({100, 100});
    button->setAnchorPoint({0.5f, 0.5f});
    button->setPosition(300, 300);
    button->setScale(scale);
    button->setClickAniType(clickType);
    button->setOnClick([this](engine::Node*, ZRTouchEvent*) { ++clicks_; });
    scene_->addChild(button);
    return button;
  }

  // The limits start the wrong way round, so the first sample replaces both of them.
  struct Range {
    float low = 1e9f;
    float high = -1e9f;
  };
  /// The scale x the button passes through while `seconds` go by, frame by frame.
  Range scaleRange(ZRButton* button, double seconds) {
    Range r;
    // Advances before it samples, so the scale from before the call does not count towards the
    // range.
    for (double t = 0.0; t < seconds; t += engine::testing::kFrame) {
      step();
      r.low = std::min(r.low, button->getScaleX());
      r.high = std::max(r.high, button->getScaleX());
    }
    return r;
  }

  engine::SilentAudioBackend* audio_ = nullptr;
  int clicks_ = 0;
};

TEST_F(ZRButtonTest, ClickBounceStaysAroundTheSavedScale) {
  ZRButton* button = addButton(0.8f, ZRButton::kClickAniBounce);
  EXPECT_FLOAT_EQ(button->getSavedScale(), 0.8f);
  tap({300, 300});
  EXPECT_EQ(clicks_, 1);
  // Longer than the bounce, so the checks below also see its end and the removal of its action.
  Range r = scaleRange(button, 0.7);
  EXPECT_NEAR(r.high, 0.96f, 0.002f);  // 0.8 x 1.2, not 1.2
  EXPECT_NEAR(r.low, 0.8f, 0.002f);
  EXPECT_FLOAT_EQ(button->getScaleX(), 0.8f);
  EXPECT_EQ(button->getActionByTag(ZRButton::kTagClickBounce), nullptr);
}

// A click that arrives while the bounce still runs counts neither for the hook nor for the sound,
// which keeps a double tap from triggering a button twice.
TEST_F(ZRButtonTest, ASecondClickInsideTheBounceIsDroppedWithItsSound) {
  const std::string folder = std::filesystem::temp_directory_path() / "zr_button_sound";
  std::filesystem::create_directories(folder);
  // The file has to exist so that the search path finds it; its content is plain text, and the
  // silent backend takes the duration from the line below.
  std::ofstream(folder + "/click.wav") << "a click";
  engine::FileUtils::shared().addSearchPath(folder);
  audio_->setDuration("click.wav", 0.05f);
  ZRUtils::addEffect("General:click", "click.wav");

  ZRButton* button = addButton(1.0f, ZRButton::kClickAniBounce);
  button->setClickSoundName("General:click");
  tap({300, 300});
  // The bounce is still running at 0.3 s and has ended by 0.7 s, when the third tap is made.
  stepSeconds(0.3);
  tap({300, 300});
  EXPECT_EQ(clicks_, 1);
  EXPECT_EQ(audio_->history().size(), 1u);
  stepSeconds(0.4);  // the bounce is over: clicks count again
  tap({300, 300});
  EXPECT_EQ(clicks_, 2);
  EXPECT_EQ(audio_->history().size(), 2u);

  // The shared search path is cleared before its folder is deleted, so that later tests do not
  // look there.
  engine::FileUtils::shared().setSearchPaths({});
  std::filesystem::remove_all(folder);
}

// With a saved scale of 0.5, each expected value is half of the animation's own factor.
TEST_F(ZRButtonTest, IdleAnimationsScaleAboutTheSavedScale) {
  struct Case {
    int type;
    double at;  // seconds after the start
    float scaleX;
    float scaleY;
  };
  // The bounce waits 5 s and then rises to 1.2 x 0.5 = 0.6. One round takes 5.6 s, so the height
  // seen at 5.1 s returns at 10.7 s. The wobble squeezes one axis at a time to 0.95 x 0.5 = 0.475.
  const Case cases[] = {
      {ZRButton::kNormalAniBounce, 4.9, 0.5f, 0.5f},   // still waiting
      {ZRButton::kNormalAniBounce, 5.1, 0.6f, 0.6f},   // the first step of the bounce
      {ZRButton::kNormalAniBounce, 10.7, 0.6f, 0.6f},  // again 5.6 s later
      {ZRButton::kNormalAniBreathe, 1.0, 0.4f, 0.4f},  // 0.8 x 0.5
      {ZRButton::kNormalAniBreathe, 2.0, 0.5f, 0.5f},
      {ZRButton::kNormalAniWobble, 1.0, 0.475f, 0.5f},  // squeezed in x
      {ZRButton::kNormalAniWobble, 2.0, 0.5f, 0.475f},  // then in y
  };
  for (const Case& c : cases) {
    ZRButton* button = addButton(0.5f);
    button->setNormalAniType(c.type);  // on a shown button: starts at once
    // Asks for half a frame less, so that the number of whole frames does not hang on rounding at
    // the exact moment.
    stepSeconds(c.at - 0.5 * engine::testing::kFrame);
    EXPECT_NEAR(button->getScaleX(), c.scaleX, 0.01f) << "type " << c.type << " at " << c.at;
    EXPECT_NEAR(button->getScaleY(), c.scaleY, 0.01f) << "type " << c.type << " at " << c.at;
    button->removeFromParent();
  }
}

// The squash holds as long as the finger stays on the button. Leaving it springs the button back
// at once and gives up the click, even if the finger is lifted later.
TEST_F(ZRButtonTest, SquashWhilePressedSpringsBackWhenTheFingerLeavesAndNeverMoves) {
  ZRButton* button = addButton(1.0f, ZRButton::kClickAniSquash);
  button->setNormalAniType(ZRButton::kNormalAniBounce);
  // The button takes part in moves so that it notices the finger leaving, yet its position has to
  // stay the same, as checked below.
  EXPECT_TRUE(button->isMoveAble());  // finger moves are reported to it
  touchBegan(0, {300, 300});
  stepSeconds(0.1);
  EXPECT_TRUE(button->isPressed());
  EXPECT_NEAR(button->getScaleX(), 1.1f, 0.01f);
  EXPECT_NEAR(button->getScaleY(), 0.8f, 0.01f);
  // The idle animation changes the scale too, so it must stop while the squash is in charge.
  EXPECT_EQ(button->getActionByTag(ZRButton::kTagIdle), nullptr);

  touchMoved(0, {330, 300});  // still on it
  // The button spans 250 to 350 in x: 330 is inside and 420 is outside.
  touchMoved(0, {420, 300});  // off it: springs back at once
  EXPECT_FALSE(button->isPressed());
  EXPECT_NE(button->getActionByTag(ZRButton::kTagSpringBack), nullptr);
  Range r = scaleRange(button, 0.65);
  EXPECT_NEAR(r.high, 1.2f, 0.01f);
  touchEnded(0, {420, 300});
  EXPECT_EQ(clicks_, 0);
  EXPECT_EQ(button->getPosition(), Vec2(300, 300));
  EXPECT_FLOAT_EQ(button->getScaleY(), 1.0f);
  // Once it has sprung back the idle animation runs again.
  EXPECT_NE(button->getActionByTag(ZRButton::kTagIdle), nullptr);
}

// Press, release and spring back all work from the saved 0.5: the peak is 0.6, and both axes end
// at exactly 0.5 although the squash had stretched them differently.
TEST_F(ZRButtonTest, ReleasingOnASquashedButtonClicksAndSpringsBack) {
  ZRButton* button = addButton(0.5f, ZRButton::kClickAniSquash);
  touchBegan(0, {300, 300});
  stepSeconds(0.1);
  touchEnded(0, {300, 300});
  EXPECT_EQ(clicks_, 1);
  Range r = scaleRange(button, 0.6);
  EXPECT_NEAR(r.high, 0.6f, 0.01f);  // 0.5 x 1.2
  EXPECT_FLOAT_EQ(button->getScaleX(), 0.5f);
  EXPECT_FLOAT_EQ(button->getScaleY(), 0.5f);
}

// The squash may start only after the predicate has accepted the touch. A refused press gets no
// release, so a squash begun too early would stay.
TEST_F(ZRButtonTest, ARefusedTouchLeavesTheButtonUnsquashed) {
  ZRButton* button = addButton(1.0f, ZRButton::kClickAniSquash);
  button->setOnTouchAble([](engine::Node*, ZRTouchEvent*) { return false; });
  touchBegan(0, {300, 300});
  stepSeconds(0.2);
  EXPECT_FALSE(button->isPressed());
  EXPECT_EQ(button->getActionByTag(ZRButton::kTagSquash), nullptr);
  EXPECT_FLOAT_EQ(button->getScaleX(), 1.0f);
  EXPECT_FLOAT_EQ(button->getScaleY(), 1.0f);
  EXPECT_EQ(ZRBase::globalMovingTouchId, -1);
  touchEnded(0, {300, 300});
}

// The hopping has to remember its resting place. Starting it again in mid-air must not take the
// raised position as the new one, or the button would climb with each call.
TEST_F(ZRButtonTest, HoppingEndsWhereItBeganEvenWhenABounceStopsIt) {
  ZRButton* button = addButton(1.0f, ZRButton::kClickAniBounce);
  button->playJumpAni();
  stepSeconds(0.45);
  EXPECT_GT(button->getPositionY(), 300.0f);  // half-way up a hop
  button->playJumpAni();                      // again: it starts from its place
  stepSeconds(0.45);
  // The raised button still covers this point. Its bounce removes the hopping action and sets the
  // button back to y 300, not to the height it had reached.
  tap({300, 300});  // the bounce stops the hopping
  EXPECT_EQ(button->getActionByTag(ZRButton::kTagJump), nullptr);
  EXPECT_EQ(button->getPosition(), Vec2(300, 300));

  button->playJumpAni();
  // Twelve hops in 3.6 s are 0.3 s each, so the 0.45 s used above is the middle of the second hop.
  // The 1.5 s on top lie within the rest that follows.
  stepSeconds(3.6 + 1.5);  // twelve hops, resting now
  EXPECT_NEAR(button->getPositionY(), 300.0f, 0.01f);
}

// The label is made by the first text and then kept: a null title hides it, and a later title uses
// the same label again.
TEST_F(ZRButtonTest, AnEmptyTitleHidesItAndATextShowsItCentred) {
  ZRButton* button = addButton();
  EXPECT_EQ(button->getTitleControl(), nullptr);
  button->setTitle("Play");
  engine::Label* title = button->getTitleControl();
  ASSERT_NE(title, nullptr);
  EXPECT_TRUE(title->isVisible());
  EXPECT_EQ(title->getString(), "Play");
  // The middle of the 100 x 100 button.
  EXPECT_EQ(title->getPosition(), Vec2(50, 50));
  EXPECT_EQ(title->getAnchorPoint(), Vec2(0.5f, 0.5f));
  EXPECT_EQ(title->getParent(), button->getProtectedNode());
  button->setTitle(nullptr);
  EXPECT_FALSE(title->isVisible());
  // A styled title is only made when there is none.
  button->setTitle("Other", "missing.ttf", 20.0f, {255, 0, 0});
  // The label already exists, so the font, size and colour passed here do not apply to it;
  // setTitleFontSize below is the way to change it.
  EXPECT_EQ(button->getTitleControl(), title);
  button->setTitleFontSize(30.0f);
  EXPECT_FLOAT_EQ(title->getSystemFontSize(), 30.0f);
}

// A button copies the defaults when it is created, so changing them later leaves the earlier
// button as it was.
TEST_F(ZRButtonTest, DefaultsReachOnlyButtonsMadeAfterwards) {
  ZRButton* before = ZRButton::create();
  ZRButton::setDefaultClickAniType(ZRButton::kClickAniBounce);
  ZRButton::setDefaultNormalAniType(ZRButton::kNormalAniWobble);
  ZRButton* after = ZRButton::create();
  EXPECT_EQ(before->getClickAniType(), ZRButton::kClickAniNone);
  EXPECT_EQ(after->getClickAniType(), ZRButton::kClickAniBounce);
  EXPECT_EQ(after->getNormalAniType(), ZRButton::kNormalAniWobble);
  EXPECT_TRUE(after->isKeepContentSize());
}

// ---------------------------------------------------------------- pictures

const engine::Color4B kRed{255, 0, 0, 255};
const engine::Color4B kGreen{0, 255, 0, 255};
// The colour of the scene where nothing is drawn, used to show that a picture ends where it
// should.
const engine::Color4B kBlack{0, 0, 0, 255};

// These tests draw real pictures and read pixels back, since a size can be right in the node and
// still wrong on the screen.
class ZRImageViewPictureTest : public PictureTest {
 protected:
  // The two pictures differ in both size and colour, so a pixel tells which one is shown and how
  // far it reaches. The "_s" in the second name is the suffix for the pressed look.
  void writePictures() override {
    writePlaceholder();
    writeSolidPng("small.png", 40, 20, kRed);
    writeSolidPng("small_s.png", 80, 60, kGreen);
  }
  template <class View>
  View* place(View* view) {
    // With the lower left corner at (100, 100), a picture of 40 x 20 covers x 100 to 140 and y 100
    // to 120, which makes the pixels to check easy to work out.
    view->setAnchorPoint({0, 0});
    view->setPosition(100, 100);
    scene_->addChild(view);
    return view;
  }
};

// A button keeps its content size when its picture changes, so that its touch area and title do
// not shift during a press. The new picture is squeezed into the old size.
TEST_F(ZRImageViewPictureTest, AButtonKeepsItsSizeWhenItsPictureGrows) {
  ZRButton* button = place(ZRButton::create("small.png"));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->getContentSize(), engine::Size(40, 20));
  button->setOnClick([](engine::Node*, ZRTouchEvent*) {});
  button->noClickMoveEffect();  // only the picture changes
  button->setSelectedSpriteSuffix("_s", "", false);
  touchBegan(0, {110, 110});  // the press shows small_s.png, four times as large
  step();
  EXPECT_EQ(button->getSpriteFileName(), "small_s.png");
  EXPECT_EQ(button->getContentSize(), engine::Size(40, 20));
  EXPECT_EQ(button->getScale9Sprite()->getOriginalSize(), engine::Size(80, 60));
  // Drawn at the kept size.
  EXPECT_PIXEL_NEAR(138, 118, kGreen, 3);
  // Inside an 80 x 60 picture but outside the kept 40 x 20, so it is black only if the button did
  // not grow.
  EXPECT_PIXEL_NEAR(150, 125, kBlack, 3);
  touchEnded(0, {110, 110});
  step();
  EXPECT_EQ(button->getSpriteFileName(), "small.png");
  EXPECT_PIXEL_NEAR(138, 118, kRed, 3);
}

// Unlike the button, a plain image view takes over the size of each picture it loads, until a size
// is set by hand.
TEST_F(ZRImageViewPictureTest, AnImageViewTakesEachPicturesSize) {
  ZRSpriteImageView* view = place(ZRSpriteImageView::create("small.png"));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->getContentSize(), engine::Size(40, 20));
  view->loadSpriteTexture("small_s.png", false, true);
  EXPECT_EQ(view->getContentSize(), engine::Size(80, 60));
  step();
  // Close to the far corner at (180, 160), so the picture must be drawn at its full 80 x 60.
  EXPECT_PIXEL_NEAR(175, 155, kGreen, 3);
  // Stretched by hand it draws at the new size, sliced or scaled.
  view->setContentSize({200, 100});
  view->setScale9Enabled(true);
  step();
  // The size set by hand reaches to (300, 200), and the sliced drawing has to fill it up to the
  // corner.
  EXPECT_PIXEL_NEAR(295, 195, kGreen, 3);
  EXPECT_EQ(view->getScale9Sprite()->getPreferredSize(), engine::Size(200, 100));
}

// Gray belongs to the view and not to the picture, so a newly loaded picture has to take it on,
// and switching gray off shows that picture in its own colour.
TEST_F(ZRImageViewPictureTest, GrayStaysWhenTheViewLoadsAnotherPicture) {
  ZRSpriteImageView* view = place(ZRSpriteImageView::create("small.png"));
  ASSERT_NE(view, nullptr);
  view->setGrayEnabled(true);
  view->loadSpriteTexture("small_s.png", false, true);
  EXPECT_EQ(view->getScale9Sprite()->getState(), engine::Scale9Sprite::State::Gray);
  step();
  const engine::Color4B green = pixelAt(150, 150);
  // The picture is pure green, with red 0 and green 255, so the two can be equal only after the
  // conversion to gray.
  EXPECT_EQ(green.r, green.g);  // grey, not green
  view->setGrayEnabled(false);
  step();
  EXPECT_PIXEL_NEAR(150, 150, kGreen, 3);
}

// Creating a view from a missing picture gives null. Loading one into an existing view reports the
// failure through isSpriteLoaded but leaves the sprite and its 40 x 20 picture in place.
TEST_F(ZRImageViewPictureTest, MissingPicturesGiveNoView) {
  EXPECT_EQ(ZRButton::create("nope.png"), nullptr);
  EXPECT_EQ(ZRSpriteImageView::create("nope.png"), nullptr);
  ZRSpriteImageView* view = place(ZRSpriteImageView::create("small.png"));
  view->loadSpriteTexture("nope.png", false, true);  // the old picture stays
  EXPECT_FALSE(view->isSpriteLoaded());
  EXPECT_EQ(view->getScale9Sprite()->getOriginalSize(), engine::Size(40, 20));
}

}  // namespace
}  // namespace framework_testing
