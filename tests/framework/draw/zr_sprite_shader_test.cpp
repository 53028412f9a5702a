// The shader sprites drawn with real GL and read back, against a small CPU reference of each
// program: blend modes over a mask (white and black masks are identities), HSL recolouring,
// blurs (a uniform picture stays itself; a step edge matches the weighted mean), gray, and the
// blend equation put back after a subtracting sprite.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/image.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/layer_color.h"
#include "framework/draw/zr_sprite_blend_equation.h"
#include "framework/draw/zr_sprite_shader_blend_modes.h"
#include "framework/draw/zr_sprite_shader_blur.h"
#include "framework/draw/zr_sprite_shader_color_hsl.h"
#include "framework/draw/zr_sprite_shader_gray.h"
#include "tests/engine/render/gl_test.h"
#include "tests/framework/picture_fixture.h"

namespace framework_testing {
namespace {

using engine::Color4B;

// ---------------------------------------------------------------- the CPU reference

using Rgb = std::array<float, 3>;  // straight colour, 0-1

// Alpha is dropped, so the reference holds only for opaque colours.
Rgb toRgb(Color4B c) {
  return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f};
}

// Clamping comes before the conversion because a value above 1 would not fit in the byte. Channels
// round to the nearest value, so 0.5 gives 127.5 and then 128.
Color4B toColor(const Rgb& c) {
  auto channel = [](float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
  };
  return {channel(c[0]), channel(c[1]), channel(c[2]), 255};
}

// Hue is returned as a fraction of the full circle, not in degrees. For (200, 100, 50) the largest
// channel is 0.784 and the smallest 0.196, so l = 0.490, s = 0.588 / 0.980 = 0.6 and h = (0.196 /
// 0.588) / 6 = 0.056.
Rgb rgbToHsl(const Rgb& c) {
  float maxC = std::max({c[0], c[1], c[2]});
  float minC = std::min({c[0], c[1], c[2]});
  float l = (maxC + minC) / 2.0f;
  // Greys, black and white have no hue. Returning here also keeps the divisions below away from a
  // zero d.
  if (maxC == minC) return {0.0f, 0.0f, l};
  float d = maxC - minC;
  float s = l < 0.5f ? d / (maxC + minC) : d / (2.0f - maxC - minC);
  float h = 0.0f;
  if (maxC == c[0]) {
    // With red largest and blue above green the quotient is negative; adding 6 brings it back into
    // the circle. (1, 0, 0.5) gives -0.5 + 6 = 5.5, a hue of 0.917.
    h = (c[1] - c[2]) / d + (c[1] < c[2] ? 6.0f : 0.0f);
  } else if (maxC == c[1]) {
    h = (c[2] - c[0]) / d + 2.0f;
  } else {
    h = (c[0] - c[1]) / d + 4.0f;
  }
  return {h / 6.0f, s, l};
}

// Gives one channel from its place on the hue circle: it climbs from f1 to f2 over the first
// sixth, holds f2 until one half, falls back by two thirds and then stays at f1. Callers shift the
// hue by at most a third, so a single wrap either way is enough.
float hueToRgb(float f1, float f2, float h) {
  if (h < 0.0f) h += 1.0f;
  if (h > 1.0f) h -= 1.0f;
  if (6.0f * h < 1.0f) return f1 + (f2 - f1) * 6.0f * h;
  if (2.0f * h < 1.0f) return f2;
  if (3.0f * h < 2.0f) return f1 + (f2 - f1) * (2.0f / 3.0f - h) * 6.0f;
  return f1;
}

// Undoes rgbToHsl. With h = 0.056, s = 0.6 and l = 0.490, f2 = 0.784 and f1 = 0.196, the largest
// and smallest channels. Red looks up 0.389 and gets f2, green 0.056 and gets 0.392, blue wraps to
// 0.722 and gets f1: (200, 100, 50) again.
Rgb hslToRgb(const Rgb& hsl) {
  if (hsl[1] == 0.0f) return {hsl[2], hsl[2], hsl[2]};
  float l = hsl[2], s = hsl[1];
  float f2 = l < 0.5f ? l * (1.0f + s) : l + s - s * l;
  float f1 = 2.0f * l - f2;
  return {hueToRgb(f1, f2, hsl[0] + 1.0f / 3.0f), hueToRgb(f1, f2, hsl[0]),
          hueToRgb(f1, f2, hsl[0] - 1.0f / 3.0f)};
}

// What each blend program gives for an opaque picture t over an opaque mask m.
Rgb blendReference(const std::string& mode, const Rgb& t, const Rgb& m) {
  // Starts as black, which is also what a mode name that matches no branch returns.
  Rgb out{};
  if (mode == "multiply") {
    for (int i = 0; i < 3; ++i)
      out[i] = t[i] * m[i];
  } else if (mode == "screen") {
    for (int i = 0; i < 3; ++i)
      out[i] = 1.0f - (1.0f - t[i]) * (1.0f - m[i]);
  } else if (mode == "overlay") {
    // The picture, not the mask, picks the branch. For (200, 100, 50) under (60, 180, 220), red is
    // in the upper half and gives 171, while green and blue are in the lower half and give 141 and
    // 86.
    for (int i = 0; i < 3; ++i)
      out[i] = t[i] < 0.5f ? 2.0f * t[i] * m[i] : 1.0f - 2.0f * (1.0f - t[i]) * (1.0f - m[i]);
  } else {
    // The remaining modes swap parts of the picture's HSL for the mask's. Lightness stays the
    // picture's except in "luminosity", which takes nothing else from the mask.
    Rgb th = rgbToHsl(t), mh = rgbToHsl(m);
    if (mode == "hue") out = hslToRgb({mh[0], th[1], th[2]});
    if (mode == "saturation") out = hslToRgb({th[0], mh[1], th[2]});
    if (mode == "color") out = hslToRgb({mh[0], mh[1], th[2]});
    if (mode == "luminosity") out = hslToRgb({th[0], th[1], mh[2]});
  }
  return out;
}

// ---------------------------------------------------------------- fixture

const Color4B kPicture{200, 100, 50, 255};

// Sprites are drawn unscaled from 32 by 32 pictures unless a test says otherwise, so one shown at
// x covers x to x + 31 and 100 to 131 upwards. The points read back in the tests rely on this.
class ZRSpriteShaderTest : public PictureTest {
 protected:
  void writePictures() override { writeSolidPng("picture.png", 32, 32, kPicture); }
  /// A mask picture of one colour (made once per name).
  engine::Texture2D* mask(const std::string& name, Color4B color) {
    // The file must exist before the cache is asked to load it. Tests use a separate name for each
    // mask colour.
    writeSolidPng(name, 32, 32, color);
    return engine::TextureCache::shared().addImage(name);
  }
  /// Shows the sprite with its lower-left corner at (x, 100) and draws a frame.
  template <class S>
  S* show(S* sprite, float x = 100.0f) {
    // The zero anchor makes the position the sprite's corner instead of its middle.
    sprite->setAnchorPoint({0, 0});
    sprite->setPosition(x, 100);
    scene_->addChild(sprite);
    // Pixels can be read back only after a frame is drawn. The sprite stays in the scene, so later
    // frames draw it again until it is removed.
    step();
    return sprite;
  }
};

TEST_F(ZRSpriteShaderTest, SpritesOfOneKindShareOneProgram) {
  ZRSpriteShaderMultiply* a = ZRSpriteShaderMultiply::create("picture.png");
  ZRSpriteShaderMultiply* b = ZRSpriteShaderMultiply::create("picture.png");
  ZRSpriteShaderScreen* c = ZRSpriteShaderScreen::create("picture.png");
  ASSERT_TRUE(a && b && c);
  // The program belongs to the kind of sprite and the state to the single sprite, so one sprite's
  // mask or other uniforms don't change another's.
  EXPECT_EQ(a->getShaderState()->getGLProgram(), b->getShaderState()->getGLProgram());
  EXPECT_NE(a->getShaderState(), b->getShaderState());  // uniforms of their own
  EXPECT_NE(a->getShaderState()->getGLProgram(), c->getShaderState()->getGLProgram());
  EXPECT_EQ(ZRSpriteShader::getShader("multiply"), a->getShaderState()->getGLProgram());
  EXPECT_EQ(ZRSpriteShader::getShader("nothing"), nullptr);
  EXPECT_EQ(ZRSpriteShaderMultiply::create("missing.png"), nullptr);
}

TEST_F(ZRSpriteShaderTest, BlendModesMatchTheReference) {
  struct Case {
    std::function<ZRSpriteShader*()> make;
    // Serves both as the shader name expected from the sprite and as the key into blendReference,
    // so the two must be spelled alike.
    const char* mode;
    Color4B mask;
  };
  // The white multiply mask and the black screen mask must leave the picture unchanged; the other
  // masks change it. For example, multiply by (128, 255, 64) turns (200, 100, 50) into (100, 100,
  // 13).
  const Case cases[] = {
      {[] { return ZRSpriteShaderMultiply::create("picture.png"); },
       "multiply",
       {255, 255, 255, 255}},
      {[] { return ZRSpriteShaderMultiply::create("picture.png"); },
       "multiply",
       {128, 255, 64, 255}},
      {[] { return ZRSpriteShaderScreen::create("picture.png"); }, "screen", {0, 0, 0, 255}},
      {[] { return ZRSpriteShaderScreen::create("picture.png"); }, "screen", {100, 50, 200, 255}},
      {[] { return ZRSpriteShaderOverlay::create("picture.png"); }, "overlay", {60, 180, 220, 255}},
      {[] { return ZRSpriteShaderHue::create("picture.png"); }, "hue", {40, 90, 220, 255}},
      {[] { return ZRSpriteShaderSaturation::create("picture.png"); },
       "saturation",
       {120, 110, 100, 255}},
      {[] { return ZRSpriteShaderColor::create("picture.png"); }, "color", {40, 200, 90, 255}},
      {[] { return ZRSpriteShaderLuminosity::create("picture.png"); },
       "luminosity",
       {30, 40, 20, 255}},
  };
  int n = 0;
  for (const Case& c : cases) {
    ZRSpriteShader* sprite = c.make();
    ASSERT_NE(sprite, nullptr);
    EXPECT_STREQ(sprite->getShaderName(), c.mode);
    // The counter gives each case a new file name; a repeated name could bring back the cached
    // texture of an earlier colour.
    sprite->setMaskTexture(mask("mask" + std::to_string(n++) + ".png", c.mask));
    show(sprite);
    // GL reports -1 for a uniform that is not active in the program, so this shows that the mask
    // is really used.
    EXPECT_GE(sprite->getMaskLocation(), 0);
    Color4B expected = toColor(blendReference(c.mode, toRgb(kPicture), toRgb(c.mask)));
    EXPECT_PIXEL_NEAR(110, 110, expected, 3);
    // All cases draw at the same spot, so the old sprite has to go before the next one is read.
    sprite->removeFromParent();
  }
  // White over multiply and black under screen leave the picture as it is.
  EXPECT_EQ(toColor(blendReference("multiply", toRgb(kPicture), {1, 1, 1})), kPicture);
  EXPECT_EQ(toColor(blendReference("screen", toRgb(kPicture), {0, 0, 0})), kPicture);
}

TEST_F(ZRSpriteShaderTest, HslModesLeaveThePictureWhereTheMaskIsClear) {
  ZRSpriteShaderHue* sprite = ZRSpriteShaderHue::create("picture.png");
  // The mask is blue but fully transparent. If its alpha were ignored, the orange picture would
  // turn blue.
  sprite->setMaskTexture(mask("clear.png", {0, 0, 255, 0}));
  show(sprite);
  EXPECT_PIXEL_NEAR(110, 110, kPicture, 3);
  // Without a mask it reads white (no hue), so the picture keeps its own.
  ZRSpriteShaderMultiply* bare = ZRSpriteShaderMultiply::create("picture.png");
  // At x = 200 it doesn't overlap the first sprite. Multiplying by white is multiplying by 1, so
  // the picture colour is expected unchanged.
  show(bare, 200);
  EXPECT_PIXEL_NEAR(210, 110, kPicture, 3);
}

TEST_F(ZRSpriteShaderTest, ColorHslTakesTheHueOfTheMaskColour) {
  ZRSpriteShaderColorHSL* sprite = ZRSpriteShaderColorHSL::create("picture.png");
  sprite->setMaskColor({0, 0, 255});
  EXPECT_FLOAT_EQ(sprite->getMaskColor().z, 1.0f);
  sprite->setLuminosityScale(1.5f);
  sprite->setSaturationScale(0.8f);
  show(sprite);
  Rgb th = rgbToHsl(toRgb(kPicture));
  Rgb mh = rgbToHsl({0.0f, 0.0f, 1.0f});
  // The hue is the mask colour's alone, while saturation and lightness are products with the
  // picture's. Blue has s = 1 and l = 0.5, so s = 0.6 * 0.8 = 0.48 and l = 0.490 * 0.5 * 1.5 =
  // 0.368, which makes (49, 49, 139).
  Rgb expected = hslToRgb({mh[0], std::clamp(mh[1] * th[1] * 0.8f, 0.0f, 1.0f),
                           std::clamp(th[2] * mh[2] * 1.5f, 0.0f, 1.0f)});
  EXPECT_PIXEL_NEAR(110, 110, toColor(expected), 3);
}

TEST_F(ZRSpriteShaderTest, BlurOfAUniformPictureIsThePicture) {
  ZRSpriteShaderBlur* blur = ZRSpriteShaderBlur::create("picture.png");
  blur->setBlurRadius(0.0f);     // ignored
  blur->setBlurSampleNum(1.0f);  // ignored
  // Both refused values leave the defaults in place. The step test below depends on these same
  // defaults, 5 and 3.
  EXPECT_FLOAT_EQ(blur->getBlurRadius(), 5.0f);
  EXPECT_FLOAT_EQ(blur->getBlurSampleNum(), 3.0f);
  blur->setBlurRadius(3.0f);
  blur->setBlurSampleNum(4.0f);
  show(blur);
  ZRSpriteShaderBlurQuick* quick = ZRSpriteShaderBlurQuick::create("picture.png");
  show(quick, 200);
  // 100 and 131 are the outermost columns of the sprite, where blur samples fall outside the
  // picture; they must not darken or tint the edge.
  for (int x : {100, 115, 131}) {
    EXPECT_PIXEL_NEAR(x, 115, kPicture, 2);
    EXPECT_PIXEL_NEAR(x + 100, 115, kPicture, 2);
  }
}

TEST_F(ZRSpriteShaderTest, BlurOfAStepIsTheWeightedMeanOfItsSamples) {
  // One row of 16 texels: black, then white from texel 8; drawn 10 pixels a texel, with the
  // nearest texel sampled so that the reference can name every sample.
  constexpr int kWidth = 16;
  std::vector<uint8_t> pixels(kWidth * 4);
  for (int x = 0; x < kWidth; ++x) {
    // The edge lies between texels 7 and 8.
    uint8_t v = x < 8 ? 0 : 255;
    pixels[static_cast<size_t>(x * 4)] = pixels[static_cast<size_t>(x * 4 + 1)] =
        pixels[static_cast<size_t>(x * 4 + 2)] = v;
    pixels[static_cast<size_t>(x * 4 + 3)] = 255;
  }
  engine::RefPtr<engine::Image> image = engine::Image::create();
  image->initWithRawData(pixels.data(), pixels.size(), kWidth, 1, engine::PixelFormat::RGBA8888,
                         false);
  // The sprite is created from a picture name, so the row of texels has to be saved as a file
  // first.
  ASSERT_TRUE(image->saveToFile(tempDir() + "step.png"));
  ZRSpriteShaderBlur* blur = ZRSpriteShaderBlur::create("step.png");
  ASSERT_NE(blur, nullptr);
  // Nearest sampling makes each sample exactly black or white. Linear filtering would mix the
  // texels beside the edge, and the floor() in the reference would no longer name the right value.
  blur->getTexture()->setAliasTexParameters();
  blur->setScale(10.0f);
  show(blur);

  // The radius is the default 5 and the step is the radius over the default sample number 3. The
  // offsets are then -3.33, -1.67, 0, 1.67 and 3.33 on each axis.
  const float r = 5.0f, stepSize = 5.0f / 3.0f;
  // Texels 5 to 10 have samples on both sides of the edge; 4 and 11 just miss it and must stay
  // pure black and pure white.
  for (int texel = 4; texel < 12; ++texel) {
    float sum = 0.0f, total = 0.0f;
    // The small margin keeps rounding in the repeated additions from letting in an extra sample at
    // the radius itself, where the weight is about zero.
    for (float x = -r + stepSize; x < r - 1e-4f; x += stepSize) {
      for (float y = -r + stepSize; y < r - 1e-4f; y += stepSize) {
        // The weight falls off linearly on each axis. The picture has a single row, so y changes
        // only the weights and cancels out in sum / total. For texel 7 the two white samples weigh
        // 3.33 and 1.67 out of 15, a third, which gives 85.
        float w = (r - std::fabs(x)) * (r - std::fabs(y));
        int sample = std::clamp(static_cast<int>(std::floor(texel + 0.5f + x)), 0, kWidth - 1);
        sum += (sample < 8 ? 0.0f : 1.0f) * w;
        total += w;
      }
    }
    uint8_t v = static_cast<uint8_t>(std::lround(sum / total * 255.0f));
    SCOPED_TRACE("texel " + std::to_string(texel));
    // Reads the middle of the texel's 10 by 10 block, well away from its neighbours: texel 7 is
    // read at x = 175.
    EXPECT_PIXEL_NEAR(100 + texel * 10 + 5, 105, (Color4B{v, v, v, 255}), 3);
  }
}

TEST_F(ZRSpriteShaderTest, GraySpriteDrawsItsLuminanceAndKeepsItAfterTheGrayModeEnds) {
  ZRSpriteShaderGray* gray = ZRSpriteShaderGray::create("picture.png");
  ASSERT_NE(gray, nullptr);
  EXPECT_TRUE(gray->isGrayEnabled());
  show(gray);
  // The weighted sum is 59.8 + 58.7 + 5.7 = 124.2, so the expected grey is 124.
  const uint8_t g = static_cast<uint8_t>(std::lround(200 * 0.299 + 100 * 0.587 + 50 * 0.114));
  EXPECT_PIXEL_NEAR(110, 110, (Color4B{g, g, g, 255}), 3);
  gray->setGrayEnabled(false, true);  // its own program is the gray one
  step();
  EXPECT_PIXEL_NEAR(110, 110, (Color4B{g, g, g, 255}), 3);
  EXPECT_EQ(gray->getGLProgram(), ZRSpriteShaderGray::getShader());
}

TEST_F(ZRSpriteShaderTest, SubtractingSpriteLeavesAddForWhatComesAfter) {
  // The white layer is added first so that it lies under both sprites and gives them a known
  // colour to subtract from or add to.
  scene_->addChild(engine::LayerColor::create({255, 255, 255, 255}, 1363, 768));
  writeSolidPng("half.png", 20, 20, {255, 0, 0, 128});
  ZRSpriteBlendEquation* subtracting = ZRSpriteBlendEquation::create("half.png");
  subtracting->setBlendGlFuncReverseSutract();
  EXPECT_EQ(subtracting->getBlendMode(), ZRSpriteBlendEquation::kBlendReverseSubtract);
  show(subtracting);
  ZRSpriteBlendEquation* adding = ZRSpriteBlendEquation::create("half.png");
  // This frame draws the subtracting sprite and then this one. If the subtracting equation were
  // still set, red would come out near 0 here instead of 255.
  show(adding, 200);
  // White minus the sprite (its alpha subtracted too); then white plus it.
  auto rgbNear = [](Color4B a, Color4B b) {
    return std::abs(a.r - b.r) <= 3 && std::abs(a.g - b.g) <= 3 && std::abs(a.b - b.b) <= 3;
  };
  // Alpha 128 leaves 255 - 128 = 127 of the white in each channel. The sprite's red of 128 is then
  // taken away, which stops at 0, or added for the second sprite, which gives 255; green and blue
  // stay at 127. Alpha is left out of this comparison, unlike the one below.
  EXPECT_TRUE(rgbNear(pixelAt(110, 110), {0, 127, 127, 0}))
      << engine::testing::describe(pixelAt(110, 110));
  EXPECT_PIXEL_NEAR(210, 110, (Color4B{255, 127, 127, 255}), 3);
}

}  // namespace
}  // namespace framework_testing
