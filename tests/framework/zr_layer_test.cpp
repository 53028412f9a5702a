// ZRLayer: hit rectangles from the framework children, and with real GL the drawing order
// around a protected node and clipping (in a moving parent, nested clips intersecting).
#include <gtest/gtest.h>

#include "engine/platform/file_utils.h"
#include "engine/render/sprite.h"
#include "engine/scene/scene.h"
#include "framework/zr_layer.h"
#include "framework/zr_sprite.h"
#include "tests/engine/render/gl_test.h"
#include "tests/framework/framework_fixture.h"

namespace framework_testing {
namespace {

using engine::Node;
using engine::Rect;
using engine::Vec2;

using ZRLayerHitTest = FrameworkTest;

TEST_F(ZRLayerHitTest, WithoutFrameworkChildrenTheLayerIsItsOwnBox) {
  ZRLayer* layer = ZRLayer::create();
  layer->setContentSize({200, 100});
  layer->setPosition(100, 50);
  layer->setScale(2.0f);  // about the layer's centre
  scene_->addChild(layer);
  engine::Sprite* plain = engine::Sprite::create();
  plain->setContentSize({1000, 1000});  // plain children never count
  layer->addChild(plain);
  EXPECT_EQ(layer->getContentRectInWorld(), (Rect{0, 0, 400, 200}));
  EXPECT_EQ(layer->getContentScaleSize(), (engine::Size{400, 200}));
  recordClicks(layer);
  tap({390, 190});
  tap({410, 190});
  EXPECT_EQ(joinedCalls(), "click");
}

TEST_F(ZRLayerHitTest, FrameworkChildrenMakeTheHitAreaEvenInsideALargerLayer) {
  ZRLayer* layer = ZRLayer::create();
  layer->setContentSize({800, 600});
  layer->setPosition(100, 100);
  scene_->addChild(layer);
  addBox({50, 50}, {20, 20}, layer);
  ZRLayer* inner = ZRLayer::create();
  inner->setContentSize({0, 0});
  layer->addChild(inner);
  addBox({250, 150}, {20, 20}, inner);  // counts with the inner layer's whole subtree
  EXPECT_EQ(layer->getContentRectInWorld(), (Rect{140, 140, 220, 120}));
  EXPECT_EQ(layer->getContentRectInNode(), (Rect{40, 40, 220, 120}));
  recordClicks(layer);
  tap({250, 200});  // between the children, inside their union
  tap({500, 500});  // inside the layer's size, outside the union
  EXPECT_EQ(joinedCalls(), "click");
}

TEST_F(ZRLayerHitTest, CustomisedRectangleInNodeOrWorldSpace) {
  ZRSprite* box = addBox({300, 300}, {100, 100});
  recordClicks(box);
  box->setCustomizeTouchRect({0, 0, 10, 10}, true);  // the box's lower-left corner
  tap({255, 255});
  tap({300, 300});
  EXPECT_EQ(joinedCalls(), "click");
  box->setCustomizeTouchRect({600, 600, 10, 10}, false);  // anywhere in the world
  tap({605, 605});
  EXPECT_EQ(joinedCalls(), "click,click");
  box->cancelCustomizeTouchRect();
  tap({300, 300});
  EXPECT_EQ(joinedCalls(), "click,click,click");
}

class ZRLayerDrawTest : public engine::testing::GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    if (IsSkipped()) return;
    ZRBase::globalMovingTouchId = -1;
    scene_ = engine::Scene::create();
  }
  void TearDown() override {
    scene_ = nullptr;
    GLTest::TearDown();
  }
  /// A solid sprite of `size` centred on `centre` in `parent`'s space.
  engine::Sprite* solid(Node* parent, const char* name, engine::Color4B color, Vec2 centre,
                        engine::Size size, int z = 0) {
    std::string file =
        writeSolidPng(name, static_cast<int>(size.width), static_cast<int>(size.height), color);
    engine::Sprite* sprite = engine::Sprite::create(file);
    sprite->setPosition(centre);
    parent->addChild(sprite, z);
    return sprite;
  }
  engine::RefPtr<engine::Scene> scene_;
};

const engine::Color4B kRed{255, 0, 0, 255};
const engine::Color4B kGreen{0, 255, 0, 255};
const engine::Color4B kBlue{0, 0, 255, 255};
const engine::Color4B kWhite{255, 255, 255, 255};
const engine::Color4B kBlack{0, 0, 0, 255};

TEST_F(ZRLayerDrawTest, ProtectedNodeDrawsBetweenTheNodeAndItsUpperChildren) {
  std::string file = writeSolidPng("s.png", 100, 100, kRed);
  ZRSprite* sprite = ZRSprite::create(file);
  sprite->setPosition(300, 300);  // covers 250..350
  scene_->addChild(sprite);
  solid(sprite, "n.png", kGreen, {20, 50}, {100, 100}, -1);                  // 220..320
  solid(sprite->getProtectedNode(), "q.png", kWhite, {80, 50}, {100, 100});  // 280..380
  solid(sprite, "p.png", kBlue, {110, 50}, {100, 100}, 1);                   // 310..410
  EXPECT_EQ(sprite->getChildrenCount(), 2u) << "the protected node is not a child";
  runAndDraw(scene_.get());
  EXPECT_PIXEL_NEAR(230, 300, kGreen, 3);
  EXPECT_PIXEL_NEAR(265, 300, kRed, 3);
  EXPECT_PIXEL_NEAR(295, 300, kWhite, 3);
  EXPECT_PIXEL_NEAR(345, 300, kBlue, 3);

  // Opacity reaches the protected node as it reaches the children.
  sprite->setOpacity(0);
  step();
  EXPECT_PIXEL_NEAR(295, 300, kBlack, 3);
}

TEST_F(ZRLayerDrawTest, ClipInParentSpaceMovesWithTheParent) {
  Node* parent = Node::create();
  parent->setPosition(100, 100);
  scene_->addChild(parent);
  ZRLayer* layer = ZRLayer::create();
  layer->setContentSize({400, 400});
  parent->addChild(layer);
  layer->setClipArea({50, 50, 100, 100}, true);
  solid(layer, "big.png", kRed, {200, 200}, {400, 400});
  runAndDraw(scene_.get());
  EXPECT_PIXEL_NEAR(200, 200, kRed, 3);
  EXPECT_PIXEL_NEAR(120, 120, kBlack, 3);
  EXPECT_PIXEL_NEAR(300, 300, kBlack, 3);
  EXPECT_EQ(layer->getLastScissorBox(), (Rect{150, 150, 100, 100}));

  parent->setPosition(200, 100);
  step();
  EXPECT_PIXEL_NEAR(300, 200, kRed, 3);
  EXPECT_PIXEL_NEAR(200, 200, kBlack, 3);

  layer->setClipEnabled(false);
  step();
  EXPECT_PIXEL_NEAR(500, 400, kRed, 3);
}

TEST_F(ZRLayerDrawTest, NestedClipsIntersectAndTheOuterOneComesBack) {
  ZRLayer* outer = ZRLayer::create();
  outer->setContentSize({300, 300});
  outer->setClipArea({0, 0, 300, 300}, false);
  scene_->addChild(outer);
  ZRLayer* inner = ZRLayer::create();
  inner->setContentSize({400, 400});
  inner->setClipArea({100, 100, 300, 300}, false);
  outer->addChild(inner);
  solid(inner, "red.png", kRed, {300, 300}, {600, 600});
  solid(outer, "green.png", kGreen, {300, 40}, {200, 40});         // after the inner layer
  solid(scene_.get(), "blue.png", kBlue, {500, 500}, {100, 100});  // after the outer layer
  runAndDraw(scene_.get());
  EXPECT_PIXEL_NEAR(200, 200, kRed, 3);
  EXPECT_PIXEL_NEAR(290, 290, kRed, 3);
  EXPECT_PIXEL_NEAR(50, 200, kBlack, 3);   // outer only
  EXPECT_PIXEL_NEAR(350, 200, kBlack, 3);  // inner only: the intersection holds
  EXPECT_PIXEL_NEAR(250, 40, kGreen, 3);
  EXPECT_PIXEL_NEAR(350, 40, kBlack, 3);  // the outer clip is back after the inner one
  EXPECT_PIXEL_NEAR(500, 500, kBlue, 3);  // and nothing is clipped after the outer one
}

}  // namespace
}  // namespace framework_testing
