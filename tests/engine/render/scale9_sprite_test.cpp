// Nine-slice sprites: corners keep their size, the centre stretches; gray state.
#include "engine/render/scale9_sprite.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/render/sprite_frame_cache.h"
#include "engine/render/texture_cache.h"
#include "tests/engine/render/gl_test.h"

namespace engine::testing {
namespace {

// Draws nine-slice sprites through GL and reads pixels back to see which parts stretch. The
// fixture saves a small framed picture to the temp folder; the drawing tests build a sprite from
// it, give it a size, run a scene and sample points on either side of the expected edges. Vertex
// counts tell the sliced mesh from a plain quad. A change made after the first draw shows only
// once another frame is stepped.
constexpr Color4B kBlack{0, 0, 0, 255};
constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};

class Scale9SpriteTest : public GLTest {
 protected:
  // 30x30: a 10-pixel red frame around a blue centre.
  std::string writeFramed() {
    // Zero-filled, so the green channel, which the loop does not write, stays 0.
    std::vector<uint8_t> px(30 * 30 * 4);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 30; ++x) {
        bool border = x < 10 || x >= 20 || y < 10 || y >= 20;
        uint8_t* p = &px[(y * 30 + x) * 4];
        p[0] = border ? 255 : 0;
        p[2] = border ? 0 : 255;
        p[3] = 255;
      }
    RefPtr<Image> image = Image::create();
    image->initWithRawData(px.data(), px.size(), 30, 30, PixelFormat::RGBA8888, false);
    std::string path = tempDir() + "framed.png";
    image->saveToFile(path);
    return path;
  }
};

TEST_F(Scale9SpriteTest, CornersKeepTheirSizeAndTheCentreStretches) {
  Scale9Sprite* s = Scale9Sprite::create(writeFramed(), Rect::zero(), {10, 10, 10, 10});
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->getOriginalSize(), (Size{30, 30}));
  s->setPreferredSize({200, 100});
  s->setAnchorPoint({0, 0});
  s->setPosition(100, 100);  // 100..300 x 100..200
  Scene* scene = Scene::create();
  scene->addChild(s);
  runAndDraw(scene);
  EXPECT_PIXEL_NEAR(105, 150, kRed, 2);  // left edge, still 10 wide
  // The centre begins after 10 points (filtering blends the first texel's worth).
  EXPECT_PIXEL_NEAR(125, 150, kBlue, 2);
  EXPECT_PIXEL_NEAR(275, 150, kBlue, 2);
  EXPECT_PIXEL_NEAR(295, 150, kRed, 2);
  // The top cap covers y 190..200 and the bottom one 100..110, so both samples sit 5 points inside
  // a cap.
  EXPECT_PIXEL_NEAR(200, 195, kRed, 2);
  EXPECT_PIXEL_NEAR(200, 105, kRed, 2);
  EXPECT_PIXEL_NEAR(200, 150, kBlue, 2);
  // The nine patches share a 4x4 grid of vertices.
  EXPECT_EQ(s->getVertexCount(), 16u);
}

TEST_F(Scale9SpriteTest, WithoutSlicingThePictureScalesAsAWhole) {
  Scale9Sprite* s = Scale9Sprite::create(writeFramed(), Rect::zero(), {10, 10, 10, 10});
  s->setScale9Enabled(false);
  s->setPreferredSize({300, 30});  // the red frame becomes 100 wide at the sides
  s->setAnchorPoint({0, 0});
  s->setPosition(100, 100);
  Scene* scene = Scene::create();
  scene->addChild(s);
  runAndDraw(scene);
  // Each source pixel is now 10 wide: red 100..200, blue 200..300, red 300..400. With slicing the
  // left cap would end at 110 and x 180 would be blue.
  EXPECT_PIXEL_NEAR(180, 115, kRed, 2);
  EXPECT_PIXEL_NEAR(250, 115, kBlue, 2);
  EXPECT_EQ(s->getVertexCount(), 4u);
}

TEST_F(Scale9SpriteTest, GrayStateAndSmallSizes) {
  Scale9Sprite* s = Scale9Sprite::create(writeFramed());  // zero insets: the middle third
  ASSERT_NE(s, nullptr);
  // A third of the 30-pixel picture.
  EXPECT_FLOAT_EQ(s->getInsetLeft(), 10.0f);
  EXPECT_FLOAT_EQ(s->getInsetBottom(), 10.0f);
  s->setState(Scale9Sprite::State::Gray);
  s->setPosition(100, 100);
  Scene* scene = Scene::create();
  scene->addChild(s);
  runAndDraw(scene);
  // Centred on 100, the sprite covers 85..115, so x 89 lies in the red left border, 85..95.
  Color4B gray = pixelAt(89, 100);
  EXPECT_EQ(gray.r, gray.g);
  EXPECT_EQ(gray.g, gray.b);
  EXPECT_NEAR(gray.r, 76, 2);  // 0.299 of red
  s->setState(Scale9Sprite::State::Normal);
  // Two 10-point caps want 20 points but have 10, so each is halved to 5 and no centre remains.
  // The sprite covers 95..105: x 100 is frame and x 107 is background.
  s->setPreferredSize({10, 10});  // smaller than the caps: they shrink together
  step();
  EXPECT_PIXEL_NEAR(100, 100, kRed, 2);
  EXPECT_PIXEL_NEAR(107, 100, kBlack, 0);
}

TEST_F(Scale9SpriteTest, FromARotatedSpriteFrame) {
  // The framed picture stored turned clockwise: the frame is still a frame.
  std::string file = writeFramed();
  Texture2D* texture = TextureCache::shared().addImage(file);
  // A square picture with an even frame looks the same after a quarter turn, so the colours
  // expected below are those of an upright one.
  SpriteFrame* frame = SpriteFrame::createWithTexture(texture, {0, 0, 30, 30}, true, {}, {30, 30});
  Scale9Sprite* s = Scale9Sprite::createWithSpriteFrame(frame, {10, 10, 10, 10});
  ASSERT_NE(s, nullptr);
  s->setPreferredSize({100, 60});
  s->setAnchorPoint({0, 0});
  Scene* scene = Scene::create();
  scene->addChild(s);
  runAndDraw(scene);
  EXPECT_PIXEL_NEAR(5, 30, kRed, 2);
  EXPECT_PIXEL_NEAR(50, 30, kBlue, 2);
  EXPECT_PIXEL_NEAR(50, 55, kRed, 2);
}

TEST_F(Scale9SpriteTest, MissingPicture) {
  EXPECT_EQ(Scale9Sprite::create(tempDir() + "none.png"), nullptr);
  EXPECT_TRUE(logContains("none.png: file not found"));
  EXPECT_EQ(Scale9Sprite::createWithSpriteFrameName("no-frame"), nullptr);
  // Without a picture the sprite still exists, but it builds no mesh whatever size it is given.
  Scale9Sprite* empty = Scale9Sprite::create();
  ASSERT_NE(empty, nullptr);
  empty->setPreferredSize({50, 50});
  EXPECT_EQ(empty->getVertexCount(), 0u);
}

}  // namespace
}  // namespace engine::testing
