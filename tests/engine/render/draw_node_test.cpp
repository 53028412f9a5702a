// Draw nodes: the shapes cover the pixels they should.
#include "engine/render/draw_node.h"

#include <gtest/gtest.h>

#include "tests/engine/render/gl_test.h"

namespace engine::testing {
namespace {

constexpr Color4B kBlack{0, 0, 0, 255};
constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};

class DrawNodeTest : public GLTest {};

TEST_F(DrawNodeTest, SolidCirclePolygonAndSegment) {
  Scene* scene = Scene::create();
  DrawNode* d = DrawNode::create();
  // The probe at (100, 147) is 47 from the centre and inside. The one at (137, 137) is about 52
  // away and outside.
  d->drawSolidCircle({100, 100}, 50, 0, 64, {1, 0, 0, 1});
  // At y = 80 the triangle spans x 315 to 385, so (350, 80) is inside. At y = 140 it has narrowed
  // to 345 to 355, so (310, 140) is outside.
  const Vec2 triangle[3] = {{300, 50}, {400, 50}, {350, 150}};
  d->drawPolygon(triangle, 3, {0, 1, 0, 1}, 0, {0, 0, 0, 0});
  // The 10 is a radius: 5 off the axis is blue and 15 off is not, and the cap reaches past the end
  // at x = 700.
  d->drawSegment({500, 100}, {700, 100}, 10, {0, 0, 1, 1});
  scene->addChild(d);
  runAndDraw(scene);
  EXPECT_PIXEL_NEAR(100, 100, kRed, 1);
  EXPECT_PIXEL_NEAR(100, 147, kRed, 1);
  EXPECT_PIXEL_NEAR(137, 137, kBlack, 1);  // outside the circle, inside its square
  EXPECT_PIXEL_NEAR(350, 80, kGreen, 1);
  EXPECT_PIXEL_NEAR(310, 140, kBlack, 1);
  EXPECT_PIXEL_NEAR(600, 105, kBlue, 1);
  EXPECT_PIXEL_NEAR(705, 100, kBlue, 1);  // the round end
  EXPECT_PIXEL_NEAR(600, 115, kBlack, 1);
  // All three shapes, though of different kinds and colours, must go out in one draw call.
  EXPECT_EQ(renderer().getDrawCallsLastFrame(), 1u);
}

TEST_F(DrawNodeTest, OutlinesLinesAndPoints) {
  Scene* scene = Scene::create();
  DrawNode* d = DrawNode::create();
  d->setLineWidth(4);
  d->drawRect({100, 100}, {200, 200}, {1, 1, 1, 1});
  d->drawLine({300, 100}, {300, 200}, {1, 0, 0, 1});
  // The 6 is the full width, reaching 3 to each side, so x = 405 stays black. Taken as a half
  // width it would reach 406 and fail.
  d->drawPoint({400, 150}, 6, {0, 1, 0, 1});
  scene->addChild(d);
  runAndDraw(scene);
  EXPECT_PIXEL_NEAR(150, 100, (Color4B{255, 255, 255, 255}), 1);
  EXPECT_PIXEL_NEAR(150, 150, kBlack, 1);
  EXPECT_PIXEL_NEAR(300, 150, kRed, 1);
  EXPECT_PIXEL_NEAR(400, 150, kGreen, 1);
  EXPECT_PIXEL_NEAR(405, 150, kBlack, 1);
}

TEST_F(DrawNodeTest, OpacityAndTranslucentColours) {
  Scene* scene = Scene::create();
  DrawNode* d = DrawNode::create();
  // Red at half alpha over the black background gives about 128.
  d->drawSolidRect({0, 0}, {50, 50}, {1, 0, 0, 0.5f});
  d->setPosition(100, 100);
  scene->addChild(d);
  runAndDraw(scene);
  EXPECT_PIXEL_NEAR(125, 125, (Color4B{128, 0, 0, 255}), 2);
  // Node opacity multiplies with the shape's own alpha: 0.5 x 0.5 x 255 is about 64. The tolerance
  // of 2 leaves room for rounding.
  d->setOpacity(128);
  step();
  EXPECT_PIXEL_NEAR(125, 125, (Color4B{64, 0, 0, 255}), 2);
  // The node stays in the scene, so the next step also shows that a node without vertices draws
  // nothing.
  d->clear();
  EXPECT_EQ(d->getVertexCount(), 0u);
  step();
  EXPECT_PIXEL_NEAR(125, 125, kBlack, 0);
}

TEST_F(DrawNodeTest, BadShapesAreIgnored) {
  DrawNode* d = DrawNode::create();
  d->drawSolidCircle({0, 0}, -5, 0, 10, {1, 1, 1, 1});
  d->drawSolidCircle({0, 0}, 5, 0, 1000000, {1, 1, 1, 1});  // segments are capped
  d->drawPolygon(nullptr, 5, {1, 1, 1, 1}, 1, {1, 1, 1, 1});
  const Vec2 two[2] = {{0, 0}, {1, 1}};
  d->drawSolidPoly(two, 2, {1, 1, 1, 1});
  d->drawLine({0, 0}, {std::nanf(""), 0}, {1, 1, 1, 1});
  // The capped circle accounts for the whole count. The negative radius, null points, two-point
  // polygon and NaN line add nothing.
  EXPECT_EQ(d->getVertexCount(), 4096u);
  // Many shapes spill into more submissions, each within 16-bit indices.
  for (int i = 0; i < 20000; ++i)
    d->drawPoint({1, 1}, 1, {1, 1, 1, 1});
  Scene* scene = Scene::create();
  scene->addChild(d);
  runAndDraw(scene);
  // Each point is a square of 4 vertices, so 20000 points give 80000. That is more than 16-bit
  // indices can address at once, and none may be lost where the submissions split.
  EXPECT_EQ(renderer().getDrawnVerticesLastFrame(), 4096u + 80000u);
}

}  // namespace
}  // namespace engine::testing
