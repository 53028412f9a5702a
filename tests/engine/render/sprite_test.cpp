// Sprites drawn through real GL: place, colour, opacity, flips, premultiplied
// and straight alpha, colour layers, and pictures that cannot be loaded.
#include "engine/render/sprite.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/file_utils.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/layer_color.h"
#include "tests/engine/render/gl_test.h"

namespace engine::testing {
namespace {

// Draws sprites and colour layers at known places and compares the pixels read back with colours
// worked out by hand. Tests write small pictures to the temp folder or build a texture from bytes,
// put sprites into a scene, run it and sample points inside and outside the expected edges.
// Sprites are placed by their centre unless the anchor point is changed. The alpha test also flips
// a process-wide decoding switch and empties the texture cache, so the order of its steps matters.
constexpr Color4B kBlack{0, 0, 0, 255};
constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};

class SpriteDrawTest : public GLTest {
 protected:
  // A 20x10 picture: left half red, right half blue.
  std::string writeHalves() {
    // The buffer starts at zero, which leaves green at 0 in both halves.
    std::vector<uint8_t> px(20 * 10 * 4);
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 20; ++x) {
        uint8_t* p = &px[(y * 20 + x) * 4];
        p[0] = x < 10 ? 255 : 0;
        p[2] = x < 10 ? 0 : 255;
        p[3] = 255;
      }
    RefPtr<Image> image = Image::create();
    image->initWithRawData(px.data(), px.size(), 20, 10, PixelFormat::RGBA8888, false);
    std::string path = tempDir() + "halves.png";
    image->saveToFile(path);
    return path;
  }
};

TEST_F(SpriteDrawTest, SpriteAtKnownPlaceAndColour) {
  std::string file = writeSolidPng("red.png", 40, 20, kRed);
  Scene* scene = Scene::create();
  Sprite* sprite = Sprite::create(file);
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->getContentSize(), (Size{40, 20}));
  sprite->setPosition(100, 200);  // centred: covers x 80..120, y 190..210
  scene->addChild(sprite);
  runAndDraw(scene);
  EXPECT_PIXEL_NEAR(100, 200, kRed, 2);
  // This sample and the next lie just inside opposite corners; the two black ones lie 2 points
  // beyond the left and top edges.
  EXPECT_PIXEL_NEAR(81, 191, kRed, 2);
  EXPECT_PIXEL_NEAR(118, 208, kRed, 2);
  EXPECT_PIXEL_NEAR(78, 200, kBlack, 2);
  EXPECT_PIXEL_NEAR(100, 212, kBlack, 2);
  EXPECT_EQ(renderer().getDrawCallsLastFrame(), 1u);
}

TEST_F(SpriteDrawTest, ColourOpacityRotationAndScale) {
  std::string file = writeSolidPng("white.png", 10, 10, {255, 255, 255, 255});
  Scene* scene = Scene::create();
  Sprite* tinted = Sprite::create(file);
  tinted->setColor({255, 128, 0});
  tinted->setOpacity(128);
  tinted->setPosition(50, 50);
  scene->addChild(tinted);
  Sprite* wide = Sprite::create(file);
  wide->setScale(4.0f, 1.0f);
  wide->setRotation(90.0f);  // now 10 wide, 40 high
  wide->setPosition(200, 200);
  scene->addChild(wide);
  runAndDraw(scene);
  // Opacity 128 weights each channel by 128/255: 255 gives 128, and 128 gives 64.
  EXPECT_PIXEL_NEAR(50, 50, (Color4B{128, 64, 0, 255}), 2);  // half over black
  // The turned sprite covers x 195..205 and y 180..220. Without the rotation it would cover x
  // 180..220, making (200, 218) black and (212, 200) white.
  EXPECT_PIXEL_NEAR(200, 218, (Color4B{255, 255, 255, 255}), 1);
  EXPECT_PIXEL_NEAR(212, 200, kBlack, 1);
}

TEST_F(SpriteDrawTest, FlipsMirrorThePicture) {
  std::string file = writeHalves();
  struct Case {
    bool flipX;
    Color4B left;
    Color4B right;
  };
  // The unflipped case comes first as a control: it proves the picture's own left and right before
  // the mirrored one is judged.
  for (const Case& c : {Case{false, kRed, kBlue}, Case{true, kBlue, kRed}}) {
    Scene* scene = Scene::create();
    Sprite* s = Sprite::create(file);
    s->setFlippedX(c.flipX);
    s->setFlippedY(true);      // a flip in y changes nothing for vertical halves
    s->setPosition(100, 100);  // x 90..110
    scene->addChild(s);
    // Each case gets a fresh scene, so the sprite of the case before is no longer drawn.
    director()->replaceScene(scene);
    step();
    EXPECT_PIXEL_NEAR(93, 100, c.left, 2);
    EXPECT_PIXEL_NEAR(107, 100, c.right, 2);
  }
}

TEST_F(SpriteDrawTest, RectangleOfAFile) {
  Sprite* s = Sprite::create(writeHalves(), {10, 0, 10, 10});  // the blue half
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->getContentSize(), (Size{10, 10}));
  s->setPosition(50, 50);
  Scene* scene = Scene::create();
  scene->addChild(s);
  runAndDraw(scene);
  // The sprite covers x 45..55. Had the whole picture been used, it would cover 40..60 and x 47
  // would be red.
  EXPECT_PIXEL_NEAR(47, 50, kBlue, 2);
  EXPECT_PIXEL_NEAR(53, 50, kBlue, 2);
}

TEST_F(SpriteDrawTest, RepeatWrapTilesARectangleLargerThanThePicture) {
  const uint8_t px[8] = {255, 0, 0, 255, 0, 0, 255, 255};  // red | blue
  RefPtr<Texture2D> texture = Texture2D::create();
  ASSERT_TRUE(texture->initWithData(px, sizeof px, PixelFormat::RGBA8888, 2, 1));
  // Nearest filtering keeps hard edges between the magnified texels. Repeat wrapping lets a
  // rectangle wider than the texture wrap round: 8 pixels over a width of 2 run the texture
  // coordinate from 0 to 4.
  texture->setTexParameters(
      {texparam::kNearest, texparam::kNearest, texparam::kRepeat, texparam::kRepeat});
  Sprite* s = Sprite::createWithTexture(texture.get(), {0, 0, 8, 1});
  s->setScale(10.0f);  // 80 x 10: red, blue, red, blue ... 10 points each
  s->setAnchorPoint({0, 0});
  s->setPosition(100, 100);
  Scene* scene = Scene::create();
  scene->addChild(s);
  runAndDraw(scene);
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    // Samples the middle of each 10-point tile, from x 105 to x 175; even tiles are red.
    EXPECT_PIXEL_NEAR(105 + i * 10, 105, i % 2 == 0 ? kRed : kBlue, 1);
  }
}

TEST_F(SpriteDrawTest, PremultipliedAndStraightAlphaLookTheSame) {
  // A half-transparent red over white, decoded both ways.
  std::string file = writeSolidPng("half.png", 10, 10, {255, 0, 0, 128});
  Texture2D* premultiplied = TextureCache::shared().addImage(file);
  ASSERT_NE(premultiplied, nullptr);
  EXPECT_TRUE(premultiplied->hasPremultipliedAlpha());
  // Without this the next create would find the premultiplied texture in the cache and not decode
  // the file again. The raw pointer stays usable because no frame is stepped before a sprite takes
  // the texture, so the autorelease pool still holds it.
  TextureCache::shared().removeAllTextures();
  Image::setPremultipliedAlphaEnabled(false);
  Sprite* straightSprite = Sprite::create(file);
  // The switch is global, so it goes back on before the next ASSERT, which could leave the test
  // early and hand the changed setting to later tests.
  Image::setPremultipliedAlphaEnabled(true);
  ASSERT_NE(straightSprite, nullptr);
  EXPECT_FALSE(straightSprite->getTexture()->hasPremultipliedAlpha());
  EXPECT_EQ(straightSprite->getBlendFunc(), BlendFunc::alphaNonPremultiplied());
  EXPECT_FALSE(straightSprite->isOpacityModifyRGB());
  Sprite* premultipliedSprite = Sprite::createWithTexture(premultiplied);
  EXPECT_EQ(premultipliedSprite->getBlendFunc(), BlendFunc::alphaPremultiplied());

  Scene* scene = Scene::create();  // over black
  premultipliedSprite->setPosition(50, 50);
  straightSprite->setPosition(100, 50);
  scene->addChild(premultipliedSprite);
  scene->addChild(straightSprite);
  runAndDraw(scene);
  // The colours agree; straight blending weights the frame's alpha differently.
  Color4B expected{128, 0, 0, 255};
  EXPECT_PIXEL_NEAR(50, 50, expected, 2);
  Color4B straight = pixelAt(100, 50);
  // Only the colour is compared, with alpha forced to 255. Straight blending weights the source
  // alpha by itself, leaving about 64 + 127 = 191 in the frame.
  EXPECT_TRUE(colorNear({straight.r, straight.g, straight.b, 255}, expected, 2))
      << describe(straight);
  // Drawing the straight picture with the premultiplied blend shows the fault the switch avoids.
  straightSprite->setBlendFunc(BlendFunc::alphaPremultiplied());
  step();
  // Now the stored red of 255 is added unweighted, so the pixel is about 255 instead of 128, far
  // beyond the tolerance of 8.
  EXPECT_FALSE(colorNear(pixelAt(100, 50), expected, 8));
}

TEST_F(SpriteDrawTest, ColourAndGradientLayers) {
  Scene* scene = Scene::create();
  LayerColor* solid = LayerColor::create({0, 0, 255, 128}, 100, 100);
  scene->addChild(solid);
  LayerGradient* gradient = LayerGradient::create({255, 0, 0, 255}, {0, 0, 255, 255});
  gradient->setContentSize({100, 100});
  gradient->setPosition(200, 0);  // red at the top, blue at the bottom
  scene->addChild(gradient);
  runAndDraw(scene);
  EXPECT_PIXEL_NEAR(50, 50, (Color4B{0, 0, 128, 255}), 2);
  // Over 100 points the colour changes by 255 / 100 = 2.55 a point, so these edge rows are nearly
  // pure, and a tolerance of 4 covers about one and a half points.
  EXPECT_PIXEL_NEAR(250, 99, (Color4B{252, 0, 3, 255}), 4);
  EXPECT_PIXEL_NEAR(250, 0, (Color4B{3, 0, 252, 255}), 4);
}

TEST_F(SpriteDrawTest, PicturesThatCannotBeLoaded) {
  std::string corrupt = tempDir() + "corrupt.png";
  // The bytes begin with the PNG signature, so the file passes as a PNG and fails later, in
  // decoding. The plain text below is turned down already for its type.
  FileUtils::shared().writeStringToFile("\x89PNG\r\n\x1a\n not really", corrupt);
  std::string text = tempDir() + "text.png";
  FileUtils::shared().writeStringToFile("hello", text);
  struct Case {
    std::string file;
    const char* logged;
  };
  const Case cases[] = {
      {tempDir() + "missing.png", "missing.png: file not found"},
      {corrupt, "corrupt.png: cannot be decoded"},
      {text, "text.png: not a PNG or JPEG picture"},
  };
  for (const Case& c : cases) {
    clearLog();
    EXPECT_EQ(Sprite::create(c.file), nullptr) << c.file;
    EXPECT_TRUE(logContains(c.logged)) << c.file;
    // An existing sprite asked to show it stays, empty.
    Sprite* sprite = Sprite::create(writeSolidPng("ok.png", 4, 4, kRed));
    ASSERT_NE(sprite, nullptr);
    // A failed load does not keep the old picture: the texture becomes null and the content size
    // drops to zero.
    sprite->setTexture(c.file);
    EXPECT_EQ(sprite->getTexture(), nullptr);
    EXPECT_EQ(sprite->getContentSize(), (Size{0, 0}));
  }
  Scene* scene = Scene::create();
  Sprite* empty = Sprite::create(writeSolidPng("ok2.png", 4, 4, kRed));
  empty->setTexture(tempDir() + "missing.png");
  empty->setPosition(10, 10);
  scene->addChild(empty);
  // A sprite without a texture must get through a real draw and leave the background untouched.
  runAndDraw(scene);
  EXPECT_PIXEL_NEAR(10, 10, kBlack, 0);
}

}  // namespace
}  // namespace engine::testing
