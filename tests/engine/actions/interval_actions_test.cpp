// The actions that change a node: moves (stacking), jumps, beziers, scale,
// rotation (shortest way, 3D), skew, fades, tints, blink, instants, easing.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/actions/actions.h"
#include "tests/engine/actions/action_test_support.h"

namespace engine {
namespace {

using testing::ActionTest;
using testing::kFrame;

TEST_F(ActionTest, MoveByActionsAddUpAndKeepMovesMadeMeanwhile) {
  Node* node = addNode();
  node->setPosition(10, 10);
  node->runAction(MoveBy::create(1.0f, {100, 0}));
  // After 0.5 s the first move is half done and this one is complete, so both coordinates have
  // grown from 10 to 60.
  node->runAction(MoveBy::create(0.5f, {0, 50}));
  stepFrames(30);
  EXPECT_NEAR(node->getPositionX(), 60.0f, 1e-3);
  EXPECT_NEAR(node->getPositionY(), 60.0f, 1e-3);
  // A move that rewrote its start plus its progress would put y back to 60. The expected (110, 40)
  // keeps the shift of -20 and the rest of the x move.
  node->setPosition(node->getPosition() + Vec2{0, -20});  // game code moves it meanwhile
  stepFrames(30);
  EXPECT_EQ(node->getPosition(), (Vec2{110, 40}));
}

TEST_F(ActionTest, ToMovesLandOnTheirDestinationWhateverElseMoves) {
  struct Case {
    const char* name;
    // A factory rather than a ready action, so that the action is made inside the loop, next to
    // the node it runs on.
    std::function<FiniteTimeAction*()> make;
  };
  const Case cases[] = {
      {"MoveTo",
       [] {
         return MoveTo::create(1.0f, {33.3f, -7.1f});
       }},
      {"JumpTo",
       [] {
         return JumpTo::create(1.0f, {33.3f, -7.1f}, 40.0f, 3);
       }},
      {"BezierTo",
       [] {
         return BezierTo::create(1.0f, BezierConfig{{0, 80}, {40, 80}, {33.3f, -7.1f}});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Node* node = addNode();
    // Neither these values nor the destination are exact in binary floating point, so adding up
    // steps could miss the destination by a rounding error. The exact comparison below demands
    // that the last step lands on it.
    node->setPosition(0.1f, 0.7f);
    node->runAction(c.make());
    // This move pushes the node by (500, 500) during the first half and then ends. The destination
    // has to hold all the same.
    node->runAction(MoveBy::create(0.5f, {500, 500}));
    stepFrames(60);
    EXPECT_EQ(node->getPosition(), (Vec2{33.3f, -7.1f}));
  }
}

TEST_F(ActionTest, JumpAndBezierFollowTheirCurves) {
  Node* jumper = addNode();
  // The height comes on top of a straight path to (100, 20). At a quarter of the time the path is
  // at (25, 5) and the first of two hops adds its full 40. At half the time the hop height is 0
  // and y is 10.
  jumper->runAction(JumpBy::create(1.0f, {100, 20}, 40.0f, 2));
  Node* curve = addNode();
  curve->setPosition(10, 10);
  // The points are relative to the node's position at the start, so the end point (100, 0) means
  // (110, 10) for a node at (10, 10).
  curve->runAction(BezierBy::create(1.0f, BezierConfig{{0, 100}, {100, 100}, {100, 0}}));
  stepFrames(15);  // a quarter: the top of the first hop
  EXPECT_NEAR(jumper->getPositionX(), 25.0f, 1e-3);
  EXPECT_NEAR(jumper->getPositionY(), 5.0f + 40.0f, 1e-3);
  stepFrames(15);  // half: between the hops
  EXPECT_NEAR(jumper->getPositionY(), 10.0f, 1e-3);
  // B(0.5) = 0.375 c1 + 0.375 c2 + 0.125 end
  EXPECT_TRUE(curve->getPosition().fuzzyEquals({10 + 37.5f + 12.5f, 10 + 75.0f}, 1e-3));
  stepFrames(30);
  EXPECT_EQ(jumper->getPosition(), (Vec2{100, 20}));
  EXPECT_TRUE(curve->getPosition().fuzzyEquals({110, 10}, 1e-4));

  // Made this late so that it records just the refusal of the negative jump count: a null result
  // and one log line.
  testing::LogCapture capture;
  EXPECT_EQ(JumpBy::create(1.0f, {}, 10.0f, -1), nullptr);
  EXPECT_EQ(capture.lines.size(), 1u);
}

TEST_F(ActionTest, ScaleActionsReachTheirFactors) {
  struct Case {
    const char* name;
    std::function<FiniteTimeAction*()> make;
    // "To" cases give the factor itself, "by" cases multiply the start: 2 * 1.5 = 3. Reversing
    // factors 2 and 4 divides instead, giving 1 and 0.5. An axis that is not named stays at 2.
    Vec3 expected;  // x, y, z scale from a start of (2, 2, 2)
  };
  const Case cases[] = {
      {"uniform to", [] { return ScaleTo::create(0.5f, 3.0f); }, {3, 3, 3}},
      {"x/y to keeps z", [] { return ScaleTo::create(0.5f, 1.0f, 4.0f); }, {1, 4, 2}},
      {"x/y/z to", [] { return ScaleTo::create(0.5f, 1.0f, 4.0f, 0.5f); }, {1, 4, 0.5f}},
      {"uniform by", [] { return ScaleBy::create(0.5f, 1.5f); }, {3, 3, 3}},
      {"x/y by keeps z", [] { return ScaleBy::create(0.5f, 0.5f, 2.0f); }, {1, 4, 2}},
      {"by reversed", [] { return ScaleBy::create(0.5f, 2.0f, 4.0f)->reverse(); }, {1, 0.5f, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Node* node = addNode();
    node->setScale(2.0f);
    node->runAction(c.make());
    stepFrames(30);
    EXPECT_FLOAT_EQ(node->getScaleX(), c.expected.x);
    EXPECT_FLOAT_EQ(node->getScaleY(), c.expected.y);
    EXPECT_FLOAT_EQ(node->getScaleZ(), c.expected.z);
  }
  testing::LogCapture capture;
  // Shrinking by 0 can be created, but undoing it would need a division by 0, so the reverse is
  // null and logs one line.
  EXPECT_EQ(ScaleBy::create(1.0f, 0.0f)->reverse(), nullptr);
  EXPECT_EQ(capture.lines.size(), 1u);
}

TEST_F(ActionTest, RotateToTakesTheShortestWay) {
  const struct {
    float from, to;
    // The halfway angle shows which way the node turned, which the end angle cannot. From 350 to
    // 10 the short way passes 0, the long way would pass 180.
    float halfway;  // the node's angle (modulo 360) after half the time
  } cases[] = {
      {350, 10, 0}, {10, 350, 0},  {0, 270, -45}, {0, 90, 45},    {-170, 170, 180},
      {0, 180, 90}, {720, 30, 15}, {45, -45, 0},  {0, -540, -90},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to);
    Node* node = addNode();
    node->setRotation(c.from);
    node->runAction(RotateTo::create(1.0f, c.to));
    stepFrames(30);
    // std::fmod keeps the sign of its input, so the difference lies between -360 and 360. Taking
    // the smaller of its size and 360 minus its size gives the distance on the circle: a
    // difference of 359.99 counts as 0.01.
    float mid = std::fmod(node->getRotation() - c.halfway, 360.0f);
    EXPECT_NEAR(std::min(std::fabs(mid), 360.0f - std::fabs(mid)), 0.0f, 1e-2);
    stepFrames(30);
    // Turning from 350 by +20 would leave the node at 370. It must read 10, the value that was
    // asked for.
    EXPECT_EQ(node->getRotation(), c.to) << "ends on the destination's own value";
  }
  // A turn beyond half a circle goes the other way: 190 becomes -170. Exactly half a circle keeps
  // its sign, which is why 0 -> 180 passes 90 and not -90 in the table.
  EXPECT_EQ(RotateTo::shortestTurn(190.0f), -170.0f);
  EXPECT_EQ(RotateTo::shortestTurn(-180.0f), -180.0f);
  EXPECT_EQ(RotateTo::shortestTurn(180.0f), 180.0f);
}

TEST_F(ActionTest, RotateAboutXForTiltingAndRotateBy) {
  // Tilting a node about x by -10 degrees in 0.3 s.
  Node* cradle = addNode();
  cradle->setRotation(15.0f);
  // The target names all three angles, so the z angle of 15 is repeated here to keep it as it is.
  // The 0.3 s are 18 frames, and after 9 of them x is at -5.
  cradle->runAction(RotateTo::create(0.3f, Vec3{-10, 0, 15}));
  stepFrames(9);
  EXPECT_NEAR(cradle->getRotation3D().x, -5.0f, 1e-3);
  stepFrames(9);
  EXPECT_EQ(cradle->getRotation3D(), (Vec3{-10, 0, 15}));
  EXPECT_EQ(cradle->getNumberOfRunningActions(), 0u);

  Node* node = addNode();
  node->setRotation(30.0f);
  // 400 is more than a full circle. It must be neither shortened to 40 nor wrapped, so the angle
  // reads 430 before the second turn takes it back to 30.
  node->runAction(
      Sequence::create(RotateBy::create(0.5f, 400.0f), RotateBy::create(0.5f, -400.0f)));
  stepFrames(30);
  EXPECT_FLOAT_EQ(node->getRotation(), 430.0f) << "RotateBy turns the full angle";
  stepFrames(30);
  EXPECT_FLOAT_EQ(node->getRotation(), 30.0f);

  node->runAction(RotateBy::create(0.5f, Vec3{90, 0, 0})->reverse());
  stepFrames(30);
  EXPECT_FLOAT_EQ(node->getRotation3D().x, -90.0f);
}

TEST_F(ActionTest, SkewActions) {
  Node* node = addNode();
  node->setSkewX(10.0f);
  // The first skew starts from (10, 0), so halfway it is at (20, -10). The second adds 5 to each
  // axis of whatever the first one reached: (35, -15).
  node->runAction(
      Sequence::create(SkewTo::create(0.5f, 30.0f, -20.0f), SkewBy::create(0.5f, 5, 5)));
  stepFrames(15);
  EXPECT_NEAR(node->getSkewX(), 20.0f, 1e-3);
  EXPECT_NEAR(node->getSkewY(), -10.0f, 1e-3);
  stepFrames(45);
  EXPECT_FLOAT_EQ(node->getSkewX(), 35.0f);
  EXPECT_FLOAT_EQ(node->getSkewY(), -15.0f);
}

TEST_F(ActionTest, FadesStartFromTheCurrentOpacity) {
  Node* node = addNode();
  node->setOpacity(100);
  node->runAction(FadeTo::create(1.0f, 200));
  stepFrames(30);
  EXPECT_EQ(node->getOpacity(), 150);
  stepFrames(30);
  EXPECT_EQ(node->getOpacity(), 200);

  // The fade-out starts from the 200 left by the previous action, hence 100 after half its time.
  // The fade-in goes up to the full 255 and not back to 200.
  node->runAction(Sequence::create(FadeOut::create(0.5f), FadeIn::create(0.5f)));
  stepFrames(15);
  EXPECT_EQ(node->getOpacity(), 100);
  stepFrames(15);
  EXPECT_EQ(node->getOpacity(), 0);
  stepFrames(30);
  EXPECT_EQ(node->getOpacity(), 255);

  // Easing that overshoots keeps the opacity in range (no wrap past 255).
  node->setOpacity(0);
  node->runAction(EaseBackOut::create(FadeTo::create(1.0f, 255)));
  // Set once the opacity has reached 250, after which a drop below 240 counts as a wrap. The back
  // curve peaks at about 1.088, or 277 of 255, which would become 21 in eight bits. The check runs
  // before the flag is updated, so it applies from the next frame on.
  bool wasHigh = false;
  for (int i = 0; i < 60; ++i) {
    stepFrames(1);
    if (wasHigh) {
      ASSERT_GE(node->getOpacity(), 240) << "frame " << i;
    }
    wasHigh = wasHigh || node->getOpacity() >= 250;
  }
  EXPECT_TRUE(wasHigh);
  EXPECT_EQ(node->getOpacity(), 255);
}

TEST_F(ActionTest, TintsChangeTheColourAndStayInRange) {
  Node* node = addNode();
  node->setColor({0, 100, 200});
  // One channel rises, one stays and one falls, so a mistake in the sign of a difference would
  // show at the midpoint, where all three are 100.
  node->runAction(TintTo::create(1.0f, Color3B{200, 100, 0}));
  stepFrames(30);
  EXPECT_EQ(node->getColor(), (Color3B{100, 100, 100}));
  stepFrames(30);
  EXPECT_EQ(node->getColor(), (Color3B{200, 100, 0}));

  // The sums would be 300, -50 and 20, so the first two channels are held at 255 and 0.
  node->runAction(TintBy::create(1.0f, 100, -150, 20));
  stepFrames(60);
  EXPECT_EQ(node->getColor(), (Color3B{255, 0, 20})) << "clamped to 0-255";
  // The reverse subtracts 10 from the clamped colour, not from the unclamped sums: 255 gives 245,
  // and green stays at 0.
  node->runAction(TintBy::create(1.0f, 10, 10, 10)->reverse());
  stepFrames(60);
  EXPECT_EQ(node->getColor(), (Color3B{245, 0, 10}));
}

TEST_F(ActionTest, BlinkTogglesAndRestoresTheVisibility) {
  // The hidden and shown phases are the same for both starts. Two blinks in 1 s take 0.5 s each,
  // hidden for the first 0.25 s and shown for the rest, so the starting visibility matters only
  // for what is restored.
  for (bool visibleAtStart : {true, false}) {
    SCOPED_TRACE(visibleAtStart);
    Node* node = addNode();
    node->setVisible(visibleAtStart);
    node->runAction(Blink::create(1.0f, 2));
    stepFrames(6);  // 0.1 s: first half of the first blink
    EXPECT_FALSE(node->isVisible());
    stepFrames(12);  // 0.3 s: second half
    EXPECT_TRUE(node->isVisible());
    stepFrames(12);  // 0.5 s: the second blink starts hidden
    EXPECT_FALSE(node->isVisible());
    stepFrames(30);
    EXPECT_EQ(node->isVisible(), visibleAtStart);
    // Five blinks take 0.2 s each, so after 3 frames (0.05 s) the node is in a hidden phase. For a
    // node that started visible, stopping here shows whether the restore happens.
    node->runAction(Blink::create(1.0f, 5));
    stepFrames(3);
    node->stopAllActions();
    EXPECT_EQ(node->isVisible(), visibleAtStart) << "stopping early restores it too";
  }
  testing::LogCapture capture;
  EXPECT_EQ(Blink::create(1.0f, 0), nullptr);
  EXPECT_EQ(capture.lines.size(), 1u);
}

TEST_F(ActionTest, InstantActionsInASequence) {
  Node* node = addNode();
  Node* seen = nullptr;
  // None of these actions takes time, so one frame runs the whole sequence in order. The two
  // toggles cancel out and leave the node hidden, and the last callback receives the node the
  // sequence runs on.
  node->runAction(Sequence::create(Hide::create(), Place::create({5, 6}),
                                   ToggleVisibility::create(), ToggleVisibility::create(),
                                   CallFuncN::create([&](Node* n) { seen = n; })));
  stepFrames(1);
  EXPECT_FALSE(node->isVisible());
  EXPECT_EQ(node->getPosition(), (Vec2{5, 6}));
  EXPECT_EQ(seen, node);
  node->runAction(Show::create());
  stepFrames(1);
  EXPECT_TRUE(node->isVisible());
}

// Gives the create function of each ease class the same signature, so that the table below can
// store its address. Eases that take further arguments, given or defaulted, use a lambda instead.
template <class Ease>
ActionInterval* wrapWith(ActionInterval* action) {
  return Ease::create(action);
}

// Every easing action on a 1-second move: the midpoint follows its curve, the end is exact.
TEST_F(ActionTest, EasingActionsFollowTheirCurvesAndEndExactly) {
  struct Case {
    const char* name;
    std::function<ActionInterval*(ActionInterval*)> wrap;
    // The expected positions come from the curve function itself, so this test shows that the
    // action applies the right curve, not that the curve has the right shape.
    std::function<float(float)> curve;
  };
  const Case cases[] = {
      {"SineIn", &wrapWith<EaseSineIn>, tween::sineEaseIn},
      {"SineOut", &wrapWith<EaseSineOut>, tween::sineEaseOut},
      {"SineInOut", &wrapWith<EaseSineInOut>, tween::sineEaseInOut},
      {"QuadIn", &wrapWith<EaseQuadIn>, tween::quadEaseIn},
      {"QuadOut", &wrapWith<EaseQuadOut>, tween::quadEaseOut},
      {"QuadInOut", &wrapWith<EaseQuadInOut>, tween::quadEaseInOut},
      {"CubicIn", &wrapWith<EaseCubicIn>, tween::cubicEaseIn},
      {"CubicOut", &wrapWith<EaseCubicOut>, tween::cubicEaseOut},
      {"CubicInOut", &wrapWith<EaseCubicInOut>, tween::cubicEaseInOut},
      {"QuartIn", &wrapWith<EaseQuartIn>, tween::quartEaseIn},
      {"QuartOut", &wrapWith<EaseQuartOut>, tween::quartEaseOut},
      {"QuartInOut", &wrapWith<EaseQuartInOut>, tween::quartEaseInOut},
      {"QuintIn", &wrapWith<EaseQuintIn>, tween::quintEaseIn},
      {"QuintOut", &wrapWith<EaseQuintOut>, tween::quintEaseOut},
      {"QuintInOut", &wrapWith<EaseQuintInOut>, tween::quintEaseInOut},
      {"ExpoIn", &wrapWith<EaseExpoIn>, tween::expoEaseIn},
      {"ExpoOut", &wrapWith<EaseExpoOut>, tween::expoEaseOut},
      {"ExpoInOut", &wrapWith<EaseExpoInOut>, tween::expoEaseInOut},
      {"CircIn", &wrapWith<EaseCircIn>, tween::circEaseIn},
      {"CircOut", &wrapWith<EaseCircOut>, tween::circEaseOut},
      {"CircInOut", &wrapWith<EaseCircInOut>, tween::circEaseInOut},
      {"BackIn", &wrapWith<EaseBackIn>, tween::backEaseIn},
      {"BackOut", &wrapWith<EaseBackOut>, tween::backEaseOut},
      {"BackInOut", &wrapWith<EaseBackInOut>, tween::backEaseInOut},
      {"BounceIn", &wrapWith<EaseBounceIn>, tween::bounceEaseIn},
      {"BounceOut", &wrapWith<EaseBounceOut>, tween::bounceEaseOut},
      {"BounceInOut", &wrapWith<EaseBounceInOut>, tween::bounceEaseInOut},
      {"ElasticIn", [](ActionInterval* a) { return EaseElasticIn::create(a); },
       [](float t) { return tween::elasticEaseIn(t); }},
      {"ElasticOut 0.45", [](ActionInterval* a) { return EaseElasticOut::create(a, 0.45f); },
       [](float t) { return tween::elasticEaseOut(t, 0.45f); }},
      {"ElasticInOut", [](ActionInterval* a) { return EaseElasticInOut::create(a); },
       [](float t) { return tween::elasticEaseInOut(t); }},
      {"EaseIn 3", [](ActionInterval* a) { return EaseIn::create(a, 3.0f); },
       [](float t) { return tween::easeIn(t, 3.0f); }},
      {"EaseOut 3", [](ActionInterval* a) { return EaseOut::create(a, 3.0f); },
       [](float t) { return tween::easeOut(t, 3.0f); }},
      {"EaseInOut 2", [](ActionInterval* a) { return EaseInOut::create(a, 2.0f); },
       [](float t) { return tween::easeInOut(t, 2.0f); }},
      {"Bezier", [](ActionInterval* a) { return EaseBezier::create(a, 0.0f, 0.8f, 1.1f, 1.0f); },
       [](float t) { return tween::bezierEase(t, 0.0f, 0.8f, 1.1f, 1.0f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Node* node = addNode();
    ActionInterval* eased = c.wrap(MoveBy::create(1.0f, {100, 0}));
    ASSERT_NE(eased, nullptr);
    EXPECT_EQ(eased->getDuration(), 1.0f);
    node->runAction(eased);
    stepFrames(15);
    // The quarter point is needed because the in-out curves pass 0.5 at the middle, where they
    // cannot be told from a plain linear move.
    EXPECT_NEAR(node->getPositionX(), 100.0f * c.curve(0.25f), 1e-3);
    stepFrames(15);
    EXPECT_NEAR(node->getPositionX(), 100.0f * c.curve(0.5f), 1e-3);
    stepFrames(30);
    // Compared exactly, so curves that overshoot or carry rounding errors must still finish on the
    // full distance.
    EXPECT_EQ(node->getPositionX(), 100.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    // The clone eases the same way; the reverse brings the node back.
    Node* other = addNode();
    // The original has finished by now, so the clone has to begin at 0 on its new node instead of
    // being done already.
    other->runAction(eased->clone());
    stepFrames(30);
    EXPECT_NEAR(other->getPositionX(), 100.0f * c.curve(0.5f), 1e-3);
    ActionInterval* back = eased->reverse();
    ASSERT_NE(back, nullptr);
    node->runAction(back);
    stepFrames(60);
    EXPECT_NEAR(node->getPositionX(), 0.0f, 1e-4);
  }
}

TEST_F(ActionTest, ReversedEaseRetracesTheForwardPath) {
  // Forward EaseSineIn over a move, then its reverse: at time t the reverse is where
  // the forward run was at 1 - t.
  Node* forward = addNode();
  Node* backward = addNode();
  auto* eased = EaseCubicIn::create(MoveBy::create(1.0f, {100, 0}));
  // The backward run starts where the forward run will end, so both cover the same stretch of x.
  backward->setPosition(100, 0);
  forward->runAction(eased);
  backward->runAction(eased->reverse());
  std::vector<float> ahead, behind;
  for (int i = 0; i < 60; ++i) {
    stepFrames(1);
    ahead.push_back(forward->getPositionX());
    behind.push_back(backward->getPositionX());
  }
  // Entry i was recorded at time (i + 1) / 60, so its counterpart at 1 - (i + 1) / 60 is entry 58
  // - i: the first backward sample pairs with the forward one at 59/60. The last backward sample
  // would need the forward position at time 0, which was not recorded, so the loop stops at 59.
  // The curve is not symmetrical, so a reverse that merely eased in again would fail.
  for (int i = 0; i < 59; ++i)
    EXPECT_NEAR(behind[static_cast<size_t>(i)], ahead[static_cast<size_t>(58 - i)], 1e-3) << i;
}

TEST_F(ActionTest, BadArgumentsGiveNullWithALogLine) {
  testing::LogCapture capture;
  EXPECT_EQ(Repeat::create(nullptr, 2), nullptr);
  EXPECT_EQ(Repeat::create(DelayTime::create(1.0f), 0), nullptr);
  EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
  EXPECT_EQ(Speed::create(nullptr, 1.0f), nullptr);
  EXPECT_EQ(ReverseTime::create(nullptr), nullptr);
  EXPECT_EQ(EaseSineIn::create(nullptr), nullptr);
  EXPECT_EQ(EaseElasticOut::create(nullptr), nullptr);
  EXPECT_EQ(EaseIn::create(DelayTime::create(1.0f), 0.0f), nullptr);
  EXPECT_EQ(EaseBezier::create(nullptr), nullptr);
  // One line for each of the nine refused calls above, so no refusal is silent and none logs
  // twice.
  EXPECT_EQ(capture.lines.size(), 9u);
  capture.lines.clear();
  // "To" actions and RemoveSelf have no reverse.
  EXPECT_EQ(MoveTo::create(1.0f, {})->reverse(), nullptr);
  EXPECT_EQ(RotateTo::create(1.0f, 10.0f)->reverse(), nullptr);
  EXPECT_EQ(RemoveSelf::create()->reverse(), nullptr);
  // A single child without a reverse makes the whole sequence irreversible, even though the delay
  // before it could be reversed.
  EXPECT_EQ(Sequence::create(DelayTime::create(1.0f), FadeTo::create(1.0f, 3))->reverse(), nullptr);
  EXPECT_EQ(EaseSineIn::create(ScaleTo::create(1.0f, 2.0f))->reverse(), nullptr);
  // A lower bound, which leaves room for a composite or ease to log a line besides the one from
  // its inner action.
  EXPECT_GE(capture.lines.size(), 5u);
}

}  // namespace
}  // namespace engine
