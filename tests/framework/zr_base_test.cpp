// ZRBase apart from the single touch: two-finger pinch and rotation, fades over subtrees with
// the current and saved opacities, saved state, following, enabled and gray over subtrees, and
// cloning.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/platform/view.h"
#include "engine/render/gl_program.h"
#include "engine/render/gl_program_cache.h"
#include "engine/render/gl_program_state.h"
#include "engine/render/sprite.h"
#include "engine/scene/layer.h"
#include "engine/scene/layer_color.h"
#include "framework/zr_base.h"
#include "framework/zr_layer.h"
#include "framework/zr_sprite.h"
#include "tests/framework/framework_fixture.h"

namespace framework_testing {
namespace {

using engine::Node;
using engine::Vec2;

// The box sits under the first finger at (500, 400), and its click hook is set for each test. A
// pinch test can therefore show that a click was held back, and the test without zoom or rotation
// that one came through.
class ZRBaseTwoFingers : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    // A window 1024 units wide: a pinch of 32 units is a factor of 1 + 2 * 32 / 1024.
    director()->getView()->setDesignResolutionSize(1024, 768, engine::ResolutionPolicy::NoBorder);
    box_ = addBox({500, 400});
    box_->setOnClick([this](Node*, ZRTouchEvent*) { calls_.push_back("click"); });
  }
  /// The first finger on the box, the second `distance` units to its right. (The view drops
  /// a move to where the finger already is, so tests move the second finger somewhere else.)
  void putFingers(float distance) {
    // Finger 0 goes down first and rests on the box, so the box already holds one touch when
    // finger 1 arrives as the second. Distances and angles in the tests run from finger 0 to
    // finger 1.
    touchBegan(0, {500, 400});
    touchBegan(1, {500 + distance, 400});
  }
  // Set in SetUp and not owned by this pointer.
  ZRSprite* box_ = nullptr;
};

// Scaling needs an earlier distance to compare with, so the first move of the second finger sets
// that distance and leaves the scale at 1. Later moves change the scale by the difference.
TEST_F(ZRBaseTwoFingers, PinchScalesByTwiceTheChangeOverTheWindowWidth) {
  box_->setZoomAble(true);
  // The second finger starts at x 590, so going to 600 is a real move and the measured distance is
  // 100.
  putFingers(90);
  touchMoved(1, {600, 400});  // the first move only measures
  EXPECT_FLOAT_EQ(box_->getScale(), 1.0f);
  touchMoved(1, {632, 400});
  // The distance grows from 100 to 132, a change of 32, and 1 + 2 * 32 / 1024 = 1.0625. Both axes
  // take the same factor.
  EXPECT_FLOAT_EQ(box_->getScale(), 1.0625f);
  EXPECT_FLOAT_EQ(box_->getScaleY(), 1.0625f);
  touchEnded(1, {632, 400});
  touchEnded(0, {500, 400});
  EXPECT_EQ(joinedCalls(), "") << "a touch that had a second finger never clicks";
}

// The box has no bounds set here, so 0.5 and 2 are the limits it starts with. Each loop goes on
// well past the point where its limit is reached, to show that the scale stays there.
TEST_F(ZRBaseTwoFingers, PinchStaysWithinTheScaleBoundsKeepingTheSign) {
  box_->setZoomAble(true);
  putFingers(100);
  touchMoved(1, {600, 400});
  // Each step widens the distance by 100, a factor of 1 + 200 / 1024, or about 1.195. Four or so
  // of them would already pass 2 without the upper bound.
  for (int x = 700; x <= 3000; x += 100)
    touchMoved(1, {static_cast<float>(x), 400});
  EXPECT_FLOAT_EQ(box_->getScale(), 2.0f);
  // Coming back, a step is a factor of 1 - 200 / 1024, about 0.805. The last one puts both fingers
  // on the same spot, a distance of 0, and the scale must still be 0.5 there.
  for (int x = 3000; x >= 500; x -= 100)
    touchMoved(1, {static_cast<float>(x), 400});
  EXPECT_FLOAT_EQ(box_->getScale(), 0.5f);
  // Both fingers lift before the next part, because putFingers begins touches 0 and 1 anew.
  touchEnded(1, {500, 400});
  touchEnded(0, {500, 400});

  // The bounds apply to the size of each axis without its sign. Y starts at 1.5 and meets 2 first;
  // x goes on from -1 until it stops at -2, so the mirroring survives the pinch.
  box_->setScale(-1.0f, 1.5f);  // mirrored and stretched: each axis on its own
  putFingers(100);
  touchMoved(1, {600, 400});
  for (int x = 700; x <= 3000; x += 100)
    touchMoved(1, {static_cast<float>(x), 400});
  EXPECT_FLOAT_EQ(box_->getScaleX(), -2.0f);
  EXPECT_FLOAT_EQ(box_->getScaleY(), 2.0f);
  touchEnded(1, {3000, 400});
  touchEnded(0, {500, 400});
}

// The angle is taken from the line between the fingers, and the box turns by its change. As with
// the pinch, the early moves only set the starting values: first the distance, then the angle.
TEST_F(ZRBaseTwoFingers, RotationFollowsTheSecondFingerAcrossTheAxes) {
  box_->setRotateAble(true);
  putFingers(90);
  touchMoved(1, {600, 400});  // measures the distance
  touchMoved(1, {610, 400});  // first angle: 0 degrees
  EXPECT_FLOAT_EQ(box_->getRotation(), 0.0f);
  struct Step {
    Vec2 second;
    float rotation;  // clockwise degrees
  };
  // The first finger stays at (500, 400). With the second at (500, 500) the line points straight
  // up, 90 degrees counter-clockwise, which is 270 in clockwise degrees. The entry {500, 400} lies
  // exactly on the first finger, where no angle exists and the last rotation has to stand.
  const Step steps[] = {
      {{500, 500}, 270},                   // 90 counter-clockwise
      {{400, 400}, 180},                   // onto the negative x axis: no jump
      {{500, 300}, 90},                    // onto the negative y axis: no jump
      {{600, 400}, 0},   {{500, 400}, 0},  // both fingers on one spot: no direction, no NaN
      {{600, 400}, 0},
  };
  for (const Step& s : steps) {
    touchMoved(1, s.second);
    SCOPED_TRACE(testing::Message() << s.second.x << "," << s.second.y);
    EXPECT_FALSE(std::isnan(box_->getRotation()));
    // fmod drops whole turns but keeps the sign, so the 270 expected above passes for 270 or 630
    // and fails for -90.
    EXPECT_NEAR(std::fmod(box_->getRotation(), 360.0f), s.rotation, 1e-3);
  }
  touchEnded(1, {600, 400});
  touchMoved(0, {520, 400});  // one finger again: it moves nothing and rotates nothing
  EXPECT_NEAR(std::fmod(box_->getRotation(), 360.0f), 0.0f, 1e-3);
  touchEnded(0, {520, 400});
}

// Neither zoom nor rotation is switched on, so the second touch is turned away and the first stays
// an ordinary single touch. Its release clicks, unlike the release after a pinch.
TEST_F(ZRBaseTwoFingers, WithoutZoomOrRotateASecondFingerIsJustRefused) {
  putFingers(100);
  touchEnded(1, {600, 400});
  touchEnded(0, {500, 400});
  EXPECT_EQ(joinedCalls(), "click");
}

using ZRBaseFades = FrameworkTest;

// Two sources for the target of a fade-in: the opacity at the moment of the call, and the one
// stored earlier by saveCurrentOpacity.
TEST_F(ZRBaseFades, FadeInToTheCurrentAndToTheSavedOpacity) {
  ZRSprite* box = addBox({300, 300});
  box->setOpacity(120);
  // The present 120 becomes the target before the opacity drops to 0, which happens within the
  // call and not at the next frame.
  box->runActionFadeInCurrentOpacity(1.0f);
  EXPECT_EQ(box->getOpacity(), 0);
  // A tenth of a second more than the fade's length, so that it has surely finished. The other
  // waits in these tests leave a similar margin.
  stepSeconds(1.1);
  EXPECT_EQ(box->getOpacity(), 120);

  box->setOpacity(80);
  box->saveCurrentOpacity();
  // Moves the current opacity away from the saved 80, so that ending at 80 can only come from the
  // saved value.
  box->setOpacity(255);
  box->setVisible(false);
  // Half a second of fade after half a second of delay. The opacity is 0 at once, but the node is
  // shown when the delay ends: at 0.4 s it is still hidden, and at 1.1 s it is visible and the
  // fade is complete.
  box->runActionFadeInSavedOpacity(0.5f, 0.5f);
  EXPECT_EQ(box->getOpacity(), 0);
  stepSeconds(0.4);
  EXPECT_FALSE(box->isVisible()) << "shown after the delay";
  stepSeconds(0.7);
  EXPECT_TRUE(box->isVisible());
  EXPECT_EQ(box->getOpacity(), 80);
}

// With cascading off, a layer's own opacity would not show on its children, so the fade runs on
// the children instead. A plain engine sprite has no saved opacity and goes to 255, while a
// ZRSprite goes to the value saved in it.
TEST_F(ZRBaseFades, ALayerThatDoesNotCascadeFadesItsChildrenEachToItsOwnTarget) {
  ZRLayer* layer = ZRLayer::create();
  layer->setCascadeOpacityEnabled(false);
  scene_->addChild(layer);
  engine::Sprite* plain = engine::Sprite::create();
  layer->addChild(plain);
  ZRSprite* framed = addBox({300, 300}, {100, 100}, layer);
  framed->setSavedOpacity(90);
  engine::Sprite* hidden = engine::Sprite::create();
  hidden->setVisible(false);
  layer->addChild(hidden);

  // The last argument is the depth to which hidden children are made visible. At 0 the hidden
  // sprite stays hidden, although its visible siblings fade.
  layer->runActionFadeInSavedOpacity(1.0f, 0.0f, true, 0);
  EXPECT_EQ(plain->getOpacity(), 0);
  EXPECT_EQ(framed->getOpacity(), 0);
  stepSeconds(1.1);
  EXPECT_EQ(layer->getOpacity(), 255) << "the layer itself is not faded";
  EXPECT_EQ(plain->getOpacity(), 255);
  EXPECT_EQ(framed->getOpacity(), 90);
  EXPECT_FALSE(hidden->isVisible()) << "depth 0 shows no child";

  // Depth 1 reaches the direct children, so the hidden one appears. This variant fades to full
  // opacity and ignores the saved 90 of the framed sprite.
  layer->runActionFadeIn(0.5f, 0.0f, true, 1);
  stepSeconds(0.6);
  EXPECT_TRUE(hidden->isVisible());
  EXPECT_EQ(framed->getOpacity(), 255);

  // Fading out ends with the children and the layer itself invisible, not merely at opacity 0.
  layer->runActionFadeOut(0.5f, 0.0f, true, 1);
  stepSeconds(0.6);
  EXPECT_EQ(plain->getOpacity(), 0);
  EXPECT_FALSE(plain->isVisible());
  EXPECT_FALSE(framed->isVisible());
  EXPECT_FALSE(layer->isVisible()) << "hidden after the fade's length";
}

// A new layer cascades its opacity, so writing the children as well would dim them twice. The
// setter therefore leaves them alone until cascading is switched off.
TEST_F(ZRBaseFades, PressEffectReachesChildrenOnlyWhenTheNodeDoesNotCascade) {
  ZRLayer* layer = ZRLayer::create();
  scene_->addChild(layer);
  engine::Sprite* plain = engine::Sprite::create();
  layer->addChild(plain);
  layer->setOpacityAndChildren(100);
  EXPECT_EQ(plain->getOpacity(), 255);
  // The child keeps its own 255; the 100 it displays comes from the layer.
  EXPECT_EQ(plain->getDisplayedOpacity(), 100) << "cascaded instead";
  layer->setCascadeOpacityEnabled(false);
  layer->setOpacityAndChildren(50);
  layer->setColorAndChildren({10, 20, 30});
  EXPECT_EQ(plain->getOpacity(), 50);
  EXPECT_EQ(plain->getColor(), (engine::Color3B{10, 20, 30}));
}

using ZRBaseSavedState = FrameworkTest;

// A single save stores the whole set of properties, and each is then changed to another value so
// that a restore which did nothing would show.
TEST_F(ZRBaseSavedState, RestoresAtOnceOrByAnAction) {
  ZRSprite* box = addBox({100, 100});
  box->setRotation(30);
  box->setScale(2.0f, 3.0f);
  box->setLocalZOrder(4);
  // A global z order is a float but is stored as an int, so 7.6 comes back cut to 7, not rounded
  // to 8.
  box->setGlobalZOrder(7.6f);
  box->saveCurrentProperties();
  box->setPosition(400, 400);
  box->setRotation(0);
  box->setScale(1.0f);
  box->setLocalZOrder(0);
  box->setGlobalZOrder(0);
  box->setVisible(false);
  box->setOpacity(10);

  // A duration of 0 or below restores within the call, which is why the checks follow without a
  // step in between.
  box->restoreSavedPosition(0);
  box->restoreSavedRotation(-1);
  box->restoreSavedZOrder();
  box->restoreSavedGlobalZOrder();
  box->restoreSavedVisible();
  EXPECT_EQ(box->getPosition(), (Vec2{100, 100}));
  EXPECT_EQ(box->getRotation(), 30);
  EXPECT_EQ(box->getLocalZOrder(), 4);
  EXPECT_EQ(box->getGlobalZOrder(), 7.0f) << "saved as an int";
  EXPECT_TRUE(box->isVisible());

  // A positive duration runs an action instead: the scale is still 1 right after the call and
  // reaches its saved values once the half second has passed.
  box->restoreSavedScale(0.5f);
  box->restoreSavedOpacity(0.5f);
  EXPECT_EQ(box->getScaleX(), 1.0f);
  stepSeconds(0.6);
  EXPECT_FLOAT_EQ(box->getScaleX(), 2.0f);
  EXPECT_FLOAT_EQ(box->getScaleY(), 3.0f);
  // The box had not been given an opacity before the save, so the saved value is the initial 255
  // and not the 10 set later.
  EXPECT_EQ(box->getOpacity(), 255);
}

// While the tool travels back, it and the nodes below it are disabled, so that they cannot be used
// half-way. The move's end enables them again and runs the callback.
TEST_F(ZRBaseSavedState, RestoringThePositionKeepsTheSubtreeDisabledDuringTheMove) {
  ZRLayer* tool = ZRLayer::create();
  scene_->addChild(tool);
  // An engine layer that is no ZRBase stands between the tool and the handle. The disabling has to
  // pass through it and not stop at the first node without an enabled state.
  engine::Layer* plain = engine::Layer::create();
  tool->addChild(plain);
  ZRSprite* handle = addBox({300, 300}, {100, 100}, plain);
  tool->saveCurrentPosition();
  tool->setPosition(200, 0);
  bool called = false;
  tool->restoreSavedPosition(1.0f, false, true, true, 0.0f, [&] { called = true; });
  // One frame puts the move under way, far from its end at 1 s, so the disabled state can be seen.
  step();
  EXPECT_FALSE(tool->isEnabled());
  EXPECT_FALSE(handle->isEnabled()) << "through the plain layer between them";
  stepSeconds(1.1);
  EXPECT_TRUE(handle->isEnabled());
  EXPECT_TRUE(called);
  EXPECT_EQ(tool->getPosition(), (Vec2{0, 0}));
}

// The flag means different depths in different calls: saving, enabling and restoring go down the
// whole chain to the grandchild, but setSavedEnabled stops at the direct children.
TEST_F(ZRBaseSavedState, SavedEnabledRecursivelyAndForDirectChildren) {
  ZRLayer* top = ZRLayer::create();
  scene_->addChild(top);
  ZRSprite* child = addBox({0, 0}, {10, 10}, top);
  ZRSprite* grandchild = addBox({0, 0}, {10, 10}, child);
  // Saves first, while the three nodes are still enabled; the restore below brings back exactly
  // these values.
  top->saveCurrentEnabled(true);
  top->setEnabled(false, true);
  EXPECT_FALSE(grandchild->isEnabled());
  top->restoreSavedEnabled(true);
  EXPECT_TRUE(grandchild->isEnabled());
  // The child's saved value becomes false, and the grandchild keeps the true stored by the
  // recursive save.
  top->setSavedEnabled(false, true);
  EXPECT_FALSE(child->getSavedEnabled());
  EXPECT_TRUE(grandchild->getSavedEnabled()) << "only the direct children";
}

using ZRBaseFollow = FrameworkTest;

// Leader and follower have different parents, so the follower has to take the leader's place,
// scale and rotation as seen from its own parent.
TEST_F(ZRBaseFollow, FollowsPositionScaleAndRotationAndLetsGoOfADeadTarget) {
  Node* group = Node::create();
  group->setPosition(100, 50);
  group->setScale(2.0f);
  scene_->addChild(group);
  // The reference keeps the leader alive after it leaves its parent, so the test decides when it
  // is destroyed.
  engine::RefPtr<ZRSprite> leader = addBox({10, 10}, {10, 10}, group);
  leader->setRotation(15);
  ZRSprite* follower = addBox({0, 0});
  follower->followNode(leader.get(), {5, 0}, true, true);
  step();
  // The group puts the leader at 100 + 2 * 10 = 120 and 50 + 2 * 10 = 70. The offset of 5 is added
  // without the group's scale, which gives (125, 70).
  EXPECT_EQ(follower->getPosition(), (Vec2{125, 70}));
  EXPECT_FLOAT_EQ(follower->getScaleX(), 2.0f);
  EXPECT_FLOAT_EQ(follower->getRotation(), 15.0f);
  leader->setPosition(20, 10);
  step();
  // With the leader at x 20 the sum is 100 + 2 * 20 + 5 = 145.
  EXPECT_EQ(follower->getPosition(), (Vec2{145, 70}));

  leader->removeFromParent();
  leader = nullptr;  // the followed node is gone
  step();
  step();
  // The follower must notice the loss by itself, clear its target and stay at its last position.
  EXPECT_EQ(follower->getFollowingNode(), nullptr);
  EXPECT_EQ(follower->getPosition(), (Vec2{145, 70}));
}

using ZRBaseGray = FrameworkTest;

// The tree is box with plain and child below it, and grandPlain below child. Gray replaces the
// program of ZRBase nodes and plain sprites alike, so each node's earlier state has to be
// remembered for switching it off.
TEST_F(ZRBaseGray, TurningGrayOffGivesEachNodeItsOwnProgramBack) {
  engine::GLProgram* textured =
      engine::GLProgramCache::shared().getGLProgram(engine::GLProgram::kPositionTextureColorNoMVP);
  ASSERT_NE(textured, nullptr);
  // Two states of the same program: comparing the pointers later shows that each node got its own
  // state back, where the program's name alone could not tell them apart.
  engine::RefPtr<engine::GLProgramState> ownState = engine::GLProgramState::create(textured);
  engine::RefPtr<engine::GLProgramState> plainState = engine::GLProgramState::create(textured);
  ZRSprite* box = addBox({300, 300});
  box->setGLProgramState(ownState.get());
  engine::Sprite* plain = engine::Sprite::create();
  plain->setGLProgramState(plainState.get());
  box->addChild(plain);
  ZRSprite* child = addBox({0, 0}, {10, 10}, box);
  engine::Sprite* grandPlain = engine::Sprite::create();
  child->addChild(grandPlain);

  box->setGrayEnabled(true, true);
  const char* gray = engine::GLProgram::kGrayScaleNoMVP;
  EXPECT_EQ(box->getGLProgram()->getName(), gray);
  EXPECT_EQ(plain->getGLProgram()->getName(), gray);
  EXPECT_EQ(child->getGLProgram()->getName(), gray);
  EXPECT_EQ(grandPlain->getGLProgram()->getName(), gray) << "through the ZRBase child";
  EXPECT_TRUE(child->isGrayEnabled());

  box->setGrayEnabled(false, true);
  EXPECT_EQ(box->getGLProgramState(), ownState.get());
  EXPECT_EQ(plain->getGLProgramState(), plainState.get());
  // The child was given no state by hand, so its program's name is what can be compared.
  EXPECT_EQ(child->getGLProgram()->getName(), engine::GLProgram::kPositionTextureColorNoMVP);
  EXPECT_FALSE(child->isGrayEnabled());
}

using ZRBaseClone = FrameworkTest;

// The copy goes under another parent with another position and scale, yet has to appear in the
// same place and size, so its position and scale are worked out anew for that parent.
TEST_F(ZRBaseClone, CloneToNodeLooksTheSameAndKeepsItsOwnZOrderOnRequest) {
  Node* from = Node::create();
  from->setPosition(100, 100);
  scene_->addChild(from);
  ZRSprite* box = addBox({50, 50}, {40, 40}, from);
  box->setLocalZOrder(7);
  box->setRotation(10);
  box->setUserTag(3.5f);
  box->setName("tool");
  recordClicks(box);
  engine::LayerColor* shade = engine::LayerColor::create({1, 2, 3, 4}, 5, 6);
  shade->setTag(9);
  box->addChild(shade);
  box->addChild(Node::create());  // a kind that is not copied

  Node* target = Node::create();
  target->setPosition(300, 0);
  target->setScale(0.5f);
  scene_->addChild(target);
  // Between them, the two flags carry over the touch settings and the children; the plain copy at
  // the end of the test passes false for both and gets neither.
  ZRBase* copy = box->cloneToNode(target, ZRBase::kCloneOwnZOrder, true, true);
  ASSERT_NE(copy, nullptr);
  Node* node = copy->nodeInstance();
  EXPECT_EQ(node->getParent(), target);
  EXPECT_EQ(node->getLocalZOrder(), 7);
  // The box stands at 100 + 50 = 150 on both axes in the scene. Seen from the target that is (150
  // - 300) / 0.5 = -300 and (150 - 0) / 0.5 = 300.
  EXPECT_EQ(node->getPosition(), (Vec2{-300, 300}));
  // The target halves its children, so the copy needs scale 2 to look like the original at 1.
  EXPECT_FLOAT_EQ(node->getScale(), 2.0f);
  EXPECT_FLOAT_EQ(node->getRotation(), 10.0f);
  EXPECT_EQ(copy->getUserTag(), 3.5f);
  EXPECT_EQ(node->getName(), "tool");
  // The box has two children, but a bare Node is not among the kinds that are copied, so only the
  // colour layer arrives.
  ASSERT_EQ(node->getChildrenCount(), 1u);
  auto* shadeCopy = dynamic_cast<engine::LayerColor*>(node->getChildByTag(9));
  ASSERT_NE(shadeCopy, nullptr);
  EXPECT_EQ(shadeCopy->getContentSize(), (engine::Size{5, 6}));
  EXPECT_EQ(shadeCopy->getColor(), (engine::Color3B{1, 2, 3}));

  // The touch settings came along: the copy clicks.
  target->setScale(1.0f);
  // With the target at (300, 0) and scale 1 this puts the copy at (900, 300), far from the
  // original at (150, 150), so the click can only come from the copy.
  node->setPosition(600, 300);
  tap(Vec2{900, 300});
  EXPECT_EQ(joinedCalls(), "click");

  ZRBase* plainCopy = box->clone(false, false);
  EXPECT_FALSE(plainCopy->isClickAble());
  EXPECT_EQ(plainCopy->nodeInstance()->getChildrenCount(), 0u);
}

}  // namespace
}  // namespace framework_testing
