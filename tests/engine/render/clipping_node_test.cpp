// Stencil clipping: a circle, inverted, alpha threshold and nesting.
#include "engine/render/clipping_node.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/render/draw_node.h"
#include "engine/render/sprite.h"
#include "engine/scene/layer_color.h"
#include "tests/engine/render/gl_test.h"

namespace engine::testing {
namespace {

constexpr Color4B kBlack{0, 0, 0, 255};
constexpr Color4B kRed{255, 0, 0, 255};

class ClippingNodeTest : public GLTest {
 protected:
  // With 64 segments the polygon's edges stay within about 0.12 of a radius of 100, so checks 5
  // pixels either side of the rim are not affected by the flat sides.
  static DrawNode* circle(Vec2 center, float radius) {
    DrawNode* d = DrawNode::create();
    d->drawSolidCircle(center, radius, 0.0f, 64, {1, 1, 1, 1});
    return d;
  }
  // As large as the fixture's design area, so a pixel that is not red was clipped and not merely
  // left uncovered.
  static LayerColor* redFill() { return LayerColor::create({255, 0, 0, 255}, 1363, 768); }
};

TEST_F(ClippingNodeTest, ChildrenShowOnlyInsideACircle) {
  Scene* scene = Scene::create();
  ClippingNode* clip = ClippingNode::create(circle({300, 300}, 100));
  clip->addChild(redFill());
  scene->addChild(clip);
  runAndDraw(scene);
  EXPECT_PIXEL_NEAR(300, 300, kRed, 0);
  EXPECT_PIXEL_NEAR(300 + 95, 300, kRed, 0);
  // 75 across and 75 up is about 106 from the centre, just beyond the radius of 100.
  EXPECT_PIXEL_NEAR(300 + 75, 300 + 75, kBlack, 0);  // inside the square, outside the circle
  EXPECT_PIXEL_NEAR(300 + 105, 300, kBlack, 0);
  EXPECT_PIXEL_NEAR(10, 10, kBlack, 0);
  // The stencil itself is never drawn, and the clip ends with the node.
  scene->addChild(LayerColor::create({0, 0, 255, 255}, 50, 50));
  // The blue layer is a later sibling of the clip and lies outside the circle. It can only show at
  // (10, 10) if the stencil test is off again after the clip's children.
  step();
  EXPECT_PIXEL_NEAR(10, 10, (Color4B{0, 0, 255, 255}), 0);
}

TEST_F(ClippingNodeTest, InvertedShowsOnlyOutside) {
  Scene* scene = Scene::create();
  ClippingNode* clip = ClippingNode::create(circle({300, 300}, 100));
  clip->setInverted(true);
  clip->addChild(redFill());
  scene->addChild(clip);
  runAndDraw(scene);
  EXPECT_PIXEL_NEAR(300, 300, kBlack, 0);
  EXPECT_PIXEL_NEAR(300 + 75, 300 + 75, kRed, 0);
  EXPECT_PIXEL_NEAR(10, 10, kRed, 0);
}

TEST_F(ClippingNodeTest, AlphaThresholdUsesOnlyOpaqueStencilPixels) {
  // A 40x40 stencil picture: left half opaque, right half transparent.
  std::vector<uint8_t> px(40 * 40 * 4, 0);
  // The buffer starts as all zeros, so only the alpha byte, at offset 3 of each 4-byte pixel, is
  // set for x below 20. The colour stays black in both halves, which leaves alpha as the only
  // difference.
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 20; ++x)
      px[(y * 40 + x) * 4 + 3] = 255;
  RefPtr<Image> image = Image::create();
  image->initWithRawData(px.data(), px.size(), 40, 40, PixelFormat::RGBA8888, false);
  RefPtr<Texture2D> texture = Texture2D::create();
  texture->initWithImage(image.get());
  // At 1.0 the transparent half counts as stencil too, so x = 110 is red. At 0.5 its alpha of 0
  // fails the test and the same pixel stays black.
  for (float threshold : {1.0f, 0.5f}) {
    Scene* scene = Scene::create();
    Sprite* stencil = Sprite::createWithTexture(texture.get());
    stencil->setPosition(100, 100);  // x 80..120
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setAlphaThreshold(threshold);
    clip->addChild(redFill());
    scene->addChild(clip);
    director()->replaceScene(scene);
    step();
    SCOPED_TRACE(threshold);
    EXPECT_PIXEL_NEAR(90, 100, kRed, 0);
    EXPECT_PIXEL_NEAR(110, 100, threshold < 1.0f ? kBlack : kRed, 0);
  }
}

TEST_F(ClippingNodeTest, NestedClipsIntersect) {
  Scene* scene = Scene::create();
  // Along y = 300 the outer circle covers x 200 to 400 and the inner one 300 to 500, so they share
  // 300 to 400. The probes at 350, 250 and 450 fall in the shared part and in each circle alone.
  ClippingNode* outer = ClippingNode::create(circle({300, 300}, 100));
  ClippingNode* inner = ClippingNode::create(circle({400, 300}, 100));
  inner->addChild(redFill());
  outer->addChild(inner);
  scene->addChild(outer);
  runAndDraw(scene);
  EXPECT_PIXEL_NEAR(350, 300, kRed, 0);    // in both circles
  EXPECT_PIXEL_NEAR(250, 300, kBlack, 0);  // outer only
  EXPECT_PIXEL_NEAR(450, 300, kBlack, 0);  // inner only
}

TEST_F(ClippingNodeTest, WithoutAStencilNothingShowsUnlessInverted) {
  Scene* scene = Scene::create();
  // Without a stencil no pixel is marked: the normal clip then hides everything, and the inverted
  // one hides nothing.
  ClippingNode* clip = ClippingNode::create();
  clip->addChild(redFill());
  scene->addChild(clip);
  runAndDraw(scene);
  EXPECT_PIXEL_NEAR(10, 10, kBlack, 0);
  // Changed while the node is running, so the next step has to pick up the new setting.
  clip->setInverted(true);
  step();
  EXPECT_PIXEL_NEAR(10, 10, kRed, 0);
}

TEST_F(ClippingNodeTest, StencilEntersAndLeavesWithTheNode) {
  // These references keep both nodes alive after removeFromParent, so the stencil can still be
  // asked for its state.
  RefPtr<DrawNode> stencil = circle({0, 0}, 10);
  RefPtr<ClippingNode> clip = ClippingNode::create(stencil.get());
  Scene* scene = Scene::create();
  scene->addChild(clip.get());
  runAndDraw(scene);
  // The stencil was never passed to addChild, so the clip itself has to pass entering and leaving
  // on to it.
  EXPECT_TRUE(stencil->isRunning());
  clip->removeFromParent();
  EXPECT_FALSE(stencil->isRunning());
}

}  // namespace
}  // namespace engine::testing
