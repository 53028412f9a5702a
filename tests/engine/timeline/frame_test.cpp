// Keys of every property kind and their easing, seen on a node through a playing timeline.
#include "engine/timeline/frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/sprite.h"
#include "engine/render/sprite_frame.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/render/texture2d.h"
#include "engine/timeline/alpha_frame.h"
#include "engine/timeline/anchor_point_frame.h"
#include "engine/timeline/blend_func_frame.h"
#include "engine/timeline/color_frame.h"
#include "engine/timeline/rotation_frame.h"
#include "engine/timeline/rotation_skew_frame.h"
#include "engine/timeline/scale_frame.h"
#include "engine/timeline/skew_frame.h"
#include "engine/timeline/texture_frame.h"
#include "engine/timeline/visible_frame.h"
#include "engine/timeline/z_order_frame.h"
#include "tests/engine/timeline/timeline_test_support.h"

namespace engine::timeline {
namespace {

using testing::TimelineTest;

// Checks how keys turn into property values on a node, from the numbering of easing codes to the
// value shown between two keys. The node tests share one path: a track with keys at frames 0 and
// 10 is bound by running its action on the parent, and gotoFrameAndPause then shows a frame at
// once, with no stepping. Frame 5 is therefore the halfway point, where tweened properties show a
// blend and switched ones still hold the first key. The last test checks that a cloned key shares
// nothing with its source.
TEST(TweenTypeForEasingCode, FollowsTheEditorNumbering) {
  EXPECT_EQ(tweenTypeForEasingCode(0), TweenType::Linear);
  EXPECT_EQ(tweenTypeForEasingCode(1), TweenType::SineIn);
  EXPECT_EQ(tweenTypeForEasingCode(22), TweenType::ElasticIn);
  EXPECT_EQ(tweenTypeForEasingCode(30), TweenType::BounceInOut);
  EXPECT_EQ(tweenTypeForEasingCode(-1), TweenType::Custom);
  // Codes the editor does not write are linear, including the enum's own Custom value.
  EXPECT_EQ(tweenTypeForEasingCode(31), TweenType::Linear);
  EXPECT_EQ(tweenTypeForEasingCode(-7), TweenType::Linear);
  EXPECT_EQ(tweenTypeForEasingCode(10000), TweenType::Linear);
}

using FrameTest = TimelineTest;

TEST_F(FrameTest, EasedPositionHalfWayBetweenKeys) {
  struct Case {
    int code;
    // Easing parameters as x, y pairs, filled in only for the custom code.
    std::vector<float> points;
    float expectedX;  // at frame 5 of a move from 0 to 100 over frames 0-10
  };
  // Sine-in at half time is 1 - cos(45 degrees), about 0.293, so x is about 29.3.
  const float sineIn = 100.0f * (1.0f - std::cos(3.14159265f / 4.0f));
  // Time is 0.5 in each case. Code 4 squares it to 0.25 and code 5 mirrors that to 0.75. The
  // custom curve has weights 0, 1, 1, 1, which gives 0.375 + 0.375 + 0.125 = 0.875, so x is 87.5.
  // Code 99 is unknown and falls back to linear.
  const Case cases[] = {
      {0, {}, 50.0f},
      {1, {}, sineIn},
      {4, {}, 25.0f},
      {5, {}, 75.0f},
      {6, {}, 50.0f},
      // Custom: the y values of four points are the weights of a cubic bezier over t.
      {-1, {0.0f, 0.0f, 0.3f, 1.0f, 0.6f, 1.0f, 1.0f, 1.0f}, 87.5f},
      {99, {}, 50.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("easing code " + std::to_string(c.code));
    Node* root = addNode(Node::kInvalidTag);
    Node* node = addNode(1, root);
    ActionTimeline* action = timelineOf(
        10,
        {track(1, {positionKey(0, {0, 0}, true, c.code, c.points), positionKey(10, {100, 0})})});
    // The action must run before the seek, because running it is what binds the track to the node.
    root->runAction(action);
    action->gotoFrameAndPause(5);
    EXPECT_NEAR(node->getPositionX(), c.expectedX, 0.01f);
    // On the second key the node shows that key's own value, whatever the easing before it.
    action->gotoFrameAndPause(10);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100.0f);
  }
}

TEST_F(FrameTest, UntweenedKeyHoldsItsValueUntilTheNext) {
  Node* root = addNode(Node::kInvalidTag);
  Node* node = addNode(1, root);
  ActionTimeline* action =
      timelineOf(10, {track(1, {positionKey(0, {10, 20}, false), positionKey(10, {100, 200})})});
  root->runAction(action);
  // One frame before the next key the value is still the first one, with no blending.
  action->gotoFrameAndPause(9);
  EXPECT_EQ(node->getPosition(), (Vec2{10, 20}));
  action->gotoFrameAndPause(10);
  EXPECT_EQ(node->getPosition(), (Vec2{100, 200}));
}

// Each kind: keys at 0 and 10, then what the node shows at frames 5 and 10.
struct KindCase {
  const char* name;
  // Makes a new key on each call: the one for frame 0 when given false, the one for frame 10 when
  // given true.
  std::function<Frame*(bool second)> key;
  std::function<void(Node* node, int frame)> check;
  // True for kinds whose check casts the node to Sprite, so the test has to create one.
  bool sprite = false;
};

// Keeps the concrete key type; the lambda's conversion to KindCase's function type then turns it
// into a plain Frame pointer.
template <class F>
F* at(F* key, bool second) {
  key->setFrameIndex(second ? 10 : 0);
  return key;
}

TEST_F(FrameTest, EveryKindSetsItsPropertyTweenedOrSwitched) {
  RefPtr<Texture2D> texture = Texture2D::create();
  // Four bytes for each pixel of a 2 x 2 picture make 16.
  const uint8_t pixels[16] = {};
  ASSERT_TRUE(texture->initWithData(pixels, sizeof pixels, PixelFormat::RGBA8888, 2, 2, true));
  // Texture keys name their picture, so the frame has to be in the shared cache before a key can
  // find it.
  SpriteFrameCache::shared().addSpriteFrame(
      SpriteFrame::createWithTexture(texture.get(), Rect{0, 0, 1, 1}), "timeline-frame-b");

  const KindCase cases[] = {
      {"visible",
       [](bool second) {
         auto* k = VisibleFrame::create();
         // Visibility has no halfway value, so at frame 5 the node is still hidden.
         k->setVisible(second);
         return at(k, second);
       },
       [](Node* n, int frame) { EXPECT_EQ(n->isVisible(), frame == 10); }},
      {"rotation",
       [](bool second) {
         auto* k = RotationFrame::create();
         // Halfway from 10 to 90 is 50.
         k->setRotation(second ? 90.0f : 10.0f);
         return at(k, second);
       },
       [](Node* n, int frame) { EXPECT_FLOAT_EQ(n->getRotation(), frame == 10 ? 90.0f : 50.0f); }},
      {"rotation skew",
       [](bool second) {
         auto* k = RotationSkewFrame::create();
         k->setRotationSkewX(second ? 20.0f : 0.0f);
         k->setRotationSkewY(second ? 40.0f : 0.0f);
         return at(k, second);
       },
       [](Node* n, int frame) {
         EXPECT_FLOAT_EQ(n->getRotationSkewX(), frame == 10 ? 20.0f : 10.0f);
         EXPECT_FLOAT_EQ(n->getRotationSkewY(), frame == 10 ? 40.0f : 20.0f);
       }},
      {"skew",
       [](bool second) {
         auto* k = SkewFrame::create();
         k->setSkewX(second ? 30.0f : 10.0f);
         return at(k, second);
       },
       [](Node* n, int frame) { EXPECT_FLOAT_EQ(n->getSkewX(), frame == 10 ? 30.0f : 20.0f); }},
      {"scale",
       [](bool second) {
         auto* k = ScaleFrame::create();
         k->setScaleX(second ? 3.0f : 1.0f);
         // Falls while x rises, so the two axes must be blended separately: 2 and 1 at frame 5.
         k->setScaleY(second ? 0.5f : 1.5f);
         return at(k, second);
       },
       [](Node* n, int frame) {
         EXPECT_FLOAT_EQ(n->getScaleX(), frame == 10 ? 3.0f : 2.0f);
         EXPECT_FLOAT_EQ(n->getScaleY(), frame == 10 ? 0.5f : 1.0f);
       }},
      {"anchor point",
       [](bool second) {
         auto* k = AnchorPointFrame::create();
         k->setAnchorPoint(second ? Vec2{1, 1} : Vec2{0.5f, 0});
         return at(k, second);
       },
       [](Node* n, int frame) {
         // The anchor point is switched, not blended: frame 5 still shows the first key's value.
         EXPECT_EQ(n->getAnchorPoint(), frame == 10 ? (Vec2{1, 1}) : (Vec2{0.5f, 0}));
       }},
      {"colour",
       [](bool second) {
         auto* k = ColorFrame::create();
         k->setColor(second ? Color3B{110, 120, 255} : Color3B{10, 20, 0});
         return at(k, second);
       },
       [](Node* n, int frame) {
         // Each channel is blended alone: 10 to 110 gives 60, 20 to 120 gives 70, and 0 to 255
         // gives 127.5, which must round up to 128.
         Color3B expected = frame == 10 ? Color3B{110, 120, 255} : Color3B{60, 70, 128};
         EXPECT_EQ(n->getColor(), expected);
       }},
      {"alpha",
       [](bool second) {
         auto* k = AlphaFrame::create();
         k->setAlpha(second ? 200 : 0);
         return at(k, second);
       },
       [](Node* n, int frame) { EXPECT_EQ(n->getOpacity(), frame == 10 ? 200 : 100); }},
      {"z-order",
       [](bool second) {
         auto* k = ZOrderFrame::create();
         k->setZOrder(second ? 7 : -3);
         return at(k, second);
       },
       [](Node* n, int frame) { EXPECT_EQ(n->getLocalZOrder(), frame == 10 ? 7 : -3); }},
      {"blend function",
       [](bool second) {
         auto* k = BlendFuncFrame::create();
         k->setBlendFunc(second ? BlendFunc::disable() : BlendFunc::alphaNonPremultiplied());
         return at(k, second);
       },
       [](Node* n, int frame) {
         EXPECT_EQ(static_cast<Sprite*>(n)->getBlendFunc(),
                   frame == 10 ? BlendFunc::disable() : BlendFunc::alphaNonPremultiplied());
       },
       true},
      {"texture",
       [](bool second) {
         auto* k = TextureFrame::create();
         k->setTextureName(second ? "timeline-frame-b" : "");
         return at(k, second);
       },
       [texture](Node* n, int frame) {
         auto* sprite = static_cast<Sprite*>(n);
         // Compares texture objects, not contents: the sprite must show the very texture
         // registered above, and only from the second key on.
         EXPECT_EQ(sprite->getTexture() == texture.get(), frame == 10);
       },
       true},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.name);
    Node* root = addNode(Node::kInvalidTag);
    Node* node = c.sprite ? Sprite::create() : Node::create();
    // The tag must match the track's for the action to bind to this node.
    node->setTag(3);
    root->addChild(node);
    ActionTimeline* action = timelineOf(10, {track(3, {c.key(false), c.key(true)})});
    root->runAction(action);
    action->gotoFrameAndPause(5);
    c.check(node, 5);
    action->gotoFrameAndPause(10);
    c.check(node, 10);
  }
  // The cache is shared by the whole process, so the frame added above must not stay for other
  // tests.
  SpriteFrameCache::shared().removeSpriteFrames();
}

TEST_F(FrameTest, ClonedKeysAreIndependent) {
  PositionFrame* key = positionKey(4, {1, 2}, false, 5, {0.5f});
  RefPtr<PositionFrame> copy(key->clone());
  // The source is changed after the clone, so a shared value would show up in the copy.
  key->setPosition({9, 9});
  EXPECT_EQ(copy->getPosition(), (Vec2{1, 2}));
  EXPECT_EQ(copy->getFrameIndex(), 4);
  EXPECT_FALSE(copy->isTween());
  // Easing code 5 was turned into its tween type when the key was made, and the copy carries it
  // over.
  EXPECT_EQ(copy->getTweenType(), TweenType::QuadOut);
  EXPECT_EQ(copy->getEasingParams(), std::vector<float>{0.5f});
  // A copy belongs to no track until it is added to one.
  EXPECT_EQ(copy->getTimeline(), nullptr);
}

}  // namespace
}  // namespace engine::timeline
