// ZRSprite pictures with real GL: lazy sprites and the placeholder, loads that keep the look,
// suffixed picture swaps of the press and disabled effects, background loads that fail, come
// late or find the sprite gone, and a layer loading and unloading its children.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/render/texture_cache.h"
#include "framework/zr_layer.h"
#include "framework/zr_sprite.h"
#include "tests/engine/render/gl_test.h"
#include "tests/framework/picture_fixture.h"

namespace framework_testing {
namespace {

using engine::Vec2;

// The tests put sprites into the fixture's scene, change or load their pictures, and compare what
// a sprite says of itself with the colour drawn at a chosen point. Each picture is one solid
// colour, so a single pixel tells which one is on screen. A pixel check follows a step(), because
// a change made to a sprite shows only once a frame is drawn. Background loads need frames as well
// as real time, so the tests wait for them in loadsFinished() before judging the result.
const engine::Color4B kRed{255, 0, 0, 255};
const engine::Color4B kGreen{0, 255, 0, 255};
const engine::Color4B kBlue{0, 0, 255, 255};
const engine::Color4B kGray{128, 128, 128, 255};
const engine::Color4B kBlack{0, 0, 0, 255};

class ZRSpriteTest : public PictureTest {
 protected:
  void SetUp() override {
    // The id is static, so a value left behind by an earlier test would otherwise carry over into
    // this one.
    ZRBase::globalMovingTouchId = -1;
    PictureTest::SetUp();
  }
  void writePictures() override {
    writePlaceholder();
    writeSolidPng("ball.png", 50, 50, kRed);
    writeSolidPng("ball_s.png", 50, 50, kGreen);
    // The same grey as the placeholder, so only a point beyond the placeholder's 8 pixels could
    // tell the two apart.
    writeSolidPng("ball_d.png", 50, 50, kGray);
    // Another size than the 50 x 50 of the ball pictures, so the content size also tells which
    // file a sprite holds.
    writeSolidPng("other.png", 60, 60, kBlue);
  }
  // Steps frames until `done` holds; background loads run in real time.
  template <class Done>
  bool stepUntil(Done done) {
    // The limit turns a load that never ends into a failed assertion instead of a hanging test;
    // the steady clock is not moved by changes of the system time.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  // Waits for the whole cache, not for one sprite. With nothing pending it returns at once without
  // drawing a frame, so a test that reads pixels afterwards steps once more itself.
  bool loadsFinished() {
    return stepUntil([] { return engine::TextureCache::shared().getPendingAsyncCount() == 0; });
  }
  /// A sprite with its lower-left corner at (100, 100).
  ZRSprite* place(ZRSprite* sprite) {
    // With this anchor a 50 x 50 picture covers 100 to 150 on both axes and the 8 x 8 placeholder
    // 100 to 108. Point 104 therefore lies in both, while 120 and 140 lie in the picture alone.
    sprite->setAnchorPoint({0, 0});
    sprite->setPosition(100, 100);
    scene_->addChild(sprite);
    return sprite;
  }
};

TEST_F(ZRSpriteTest, LazySpriteShowsThePlaceholderUntilLoadedAndAfterUnloading) {
  ZRSprite* sprite = place(ZRSprite::spriteWithoutLoad("ball.png"));
  EXPECT_FALSE(sprite->isSpriteLoaded());
  EXPECT_EQ(sprite->getSpriteFileName(), "ball.png");
  step();
  EXPECT_PIXEL_NEAR(104, 104, kGray, 3);
  EXPECT_PIXEL_NEAR(140, 140, kBlack, 3);

  sprite->setColor({255, 255, 0});  // a tint that keeps red red
  sprite->setOpacity(255);
  sprite->setFlippedX(true);
  // False loads in the foreground: the size and the look can be checked on the next lines without
  // waiting.
  sprite->loadSpriteTexture(false);
  EXPECT_TRUE(sprite->isSpriteLoaded());
  EXPECT_EQ(sprite->getContentSize(), (engine::Size{50, 50}));
  EXPECT_EQ(sprite->getAnchorPoint(), (Vec2{0, 0}));
  EXPECT_EQ(sprite->getColor(), (engine::Color3B{255, 255, 0}));
  EXPECT_TRUE(sprite->isFlippedX());
  step();
  EXPECT_PIXEL_NEAR(140, 140, kRed, 3);

  sprite->unloadSpriteTexture();
  EXPECT_FALSE(sprite->isSpriteLoaded());
  // The name outlives the picture, so the sprite still knows which file it stands for.
  EXPECT_EQ(sprite->getSpriteFileName(), "ball.png");
  EXPECT_EQ(sprite->getAnchorPoint(), (Vec2{0, 0}));
  step();
  EXPECT_PIXEL_NEAR(104, 104, (engine::Color4B{128, 128, 0, 255}), 3);  // still tinted
  EXPECT_PIXEL_NEAR(140, 140, kBlack, 3);
}

TEST_F(ZRSpriteTest, PressSwapsToTheSuffixedPictureAndBack) {
  ZRSprite* sprite = place(ZRSprite::create("ball.png"));
  // The handler does nothing, so a change of picture can come only from the press effect.
  sprite->setOnClick([](engine::Node*, ZRTouchEvent*) {});
  sprite->setSelectedSpriteSuffix("_s", "", false);
  sprite->noClickMoveEffect();  // the picture alone shows the press
  sprite->setClickEffect(true);

  struct Case {
    const char* name;
    std::function<void()> configure;
    const char* pressedFile;
    engine::Color4B pressedColor;
  };
  // The rows run in order on one sprite: the first relies on the suffix set above, and the second
  // adds whole names on top of it. Swapping them would leave whole names set while the suffix is
  // tested.
  const Case cases[] = {
      {"suffix before the dot", [] {}, "ball_s.png", kGreen},
      {"whole-name swap",
       [sprite] {
         sprite->setSelectedFileName("other.png");
         sprite->setNormalFileName("ball.png");
       },
       "other.png", kBlue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.configure();
    touchBegan(0, {120, 120});
    // Checked before the step, because the swap happens within the touch call; the step is needed
    // only to draw it.
    EXPECT_EQ(sprite->getSpriteFileName(), c.pressedFile);
    step();
    EXPECT_PIXEL_NEAR(120, 120, c.pressedColor, 3);
    touchEnded(0, {120, 120});
    EXPECT_EQ(sprite->getSpriteFileName(), "ball.png");
    step();
    EXPECT_PIXEL_NEAR(120, 120, kRed, 3);
  }

  // The last release has put ball.png back, and the disabled suffix is applied to that name.
  sprite->setDisabledSpriteSuffix("_d", "");
  sprite->setEnabled(false);
  EXPECT_EQ(sprite->getSpriteFileName(), "ball_d.png");
  sprite->setEnabled(true);
  EXPECT_EQ(sprite->getSpriteFileName(), "ball.png");
}

TEST_F(ZRSpriteTest, AFailedBackgroundLoadIsNotReportedAsLoaded) {
  ZRSprite* sprite = place(ZRSprite::spriteWithoutLoad("missing.png"));
  sprite->loadSpriteTexture(true);
  ASSERT_TRUE(loadsFinished());
  step();
  // Asking for a background load already marks a sprite as loaded, as the second half shows, so a
  // failed load has to end with the mark taken back.
  EXPECT_FALSE(sprite->isSpriteLoaded());
  EXPECT_TRUE(logContains("missing.png: the picture could not be loaded in the background"));
  EXPECT_PIXEL_NEAR(104, 104, kGray, 3);  // the placeholder stays

  ZRSprite* good = place(ZRSprite::spriteWithoutLoad("ball.png"));
  good->loadSpriteTexture(true);
  EXPECT_TRUE(good->isSpriteLoaded()) << "marked when asked for";
  ASSERT_TRUE(loadsFinished());
  EXPECT_EQ(good->getContentSize(), (engine::Size{50, 50}));
}

TEST_F(ZRSpriteTest, ALateCompletionForAnotherFileIsIgnored) {
  ZRSprite* sprite = place(ZRSprite::create("ball.png"));
  // The first true asks for a background load, the false on the next line for a foreground one, so
  // the older request completes after the newer picture is in place.
  sprite->loadSpriteTexture("other.png", true, true);
  sprite->loadSpriteTexture("ball_s.png", false, true);  // changed its mind at once
  ASSERT_TRUE(loadsFinished());
  step();
  EXPECT_EQ(sprite->getSpriteFileName(), "ball_s.png");
  // Had the late completion been taken, the size would be 60 x 60 and the pixel blue.
  EXPECT_EQ(sprite->getContentSize(), (engine::Size{50, 50}));
  EXPECT_PIXEL_NEAR(120, 120, kGreen, 3);

  // Unloaded before the picture arrived: it stays unloaded.
  sprite->loadSpriteTexture("other.png", true, true);
  sprite->unloadSpriteTexture();
  ASSERT_TRUE(loadsFinished());
  EXPECT_FALSE(sprite->isSpriteLoaded());
  // 8 x 8 is the placeholder's size; the late picture would have made it 60 x 60.
  EXPECT_EQ(sprite->getContentSize(), (engine::Size{8, 8}));
}

TEST_F(ZRSpriteTest, ACompletionAfterTheSpriteIsGoneIsHarmless) {
  // The cache is shared between tests; a texture left in it could spare the load whose late
  // completion is wanted here.
  engine::TextureCache::shared().removeAllTextures();
  ZRSprite* sprite = place(ZRSprite::spriteWithoutLoad("other.png"));
  sprite->loadSpriteTexture(true);
  sprite->removeFromParent();
  step();  // the pool lets the sprite go before its picture arrives
  // The pointer may dangle from here on, so nothing is asked of the sprite; getting through the
  // completion and one more frame is the check.
  ASSERT_TRUE(loadsFinished());
  step();
}

TEST_F(ZRSpriteTest, LayerLoadsAndUnloadsItsChildrenAndShowsOrHidesItself) {
  ZRLayer* layer = ZRLayer::create();
  scene_->addChild(layer);
  ZRSprite* a = ZRSprite::spriteWithoutLoad("ball.png");
  ZRSprite* b = ZRSprite::spriteWithoutLoad("other.png");
  layer->addChild(a);
  layer->addChild(b);
  layer->unloadSpriteTexture();
  EXPECT_FALSE(layer->isVisible());
  layer->loadSpriteTexture(false);
  EXPECT_TRUE(layer->isVisible());
  EXPECT_TRUE(a->isSpriteLoaded());
  EXPECT_EQ(b->getContentSize(), (engine::Size{60, 60}));
  // The suffix goes into each child's own name, ball.png becoming ball_s.png. No other_s.png is
  // written, so b is not checked here.
  layer->loadSpriteTextureAddSuffix("_s", "", false);
  EXPECT_EQ(a->getSpriteFileName(), "ball_s.png");
  layer->unloadSpriteTexture();
  EXPECT_FALSE(a->isSpriteLoaded());
  EXPECT_FALSE(b->isSpriteLoaded());
}

TEST_F(ZRSpriteTest, CreationFailsForMissingPicturesAndFrames) {
  EXPECT_EQ(ZRSprite::create("nothing.png"), nullptr);
  EXPECT_EQ(ZRSprite::createWithSpriteFrameName("no-frame"), nullptr);
  EXPECT_EQ(ZRSprite::createWithSpriteFrame(nullptr), nullptr);
  EXPECT_EQ(ZRSprite::createWithTexture(nullptr), nullptr);
  engine::Texture2D* texture = engine::TextureCache::shared().addImage("ball.png");
  ZRSprite* fromTexture = ZRSprite::createWithTexture(texture, "ball.png");
  ASSERT_NE(fromTexture, nullptr);
  EXPECT_EQ(fromTexture->getSpriteFileName(), "ball.png");
  ZRBase* copy = fromTexture->clone(true, true);
  ASSERT_NE(copy, nullptr);
  auto* copied = dynamic_cast<ZRSprite*>(copy->nodeInstance());
  // The clone shares the texture of its source and takes over the file name that was given beside
  // it.
  EXPECT_EQ(copied->getTexture(), texture);
  EXPECT_EQ(copied->getSpriteFileName(), "ball.png");
  EXPECT_EQ(ZRBase::nodeZRInstanceType(copied), ZRBase::kInstanceSprite);
  EXPECT_EQ(ZRBase::nodeZRInstanceType(nullptr), ZRBase::kInstanceNone);
}

}  // namespace
}  // namespace framework_testing
