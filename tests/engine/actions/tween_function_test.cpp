// The easing curves: values at chosen points, ends, shape (monotonic or
// overshooting), the In/Out mirror relation and the tweenTo dispatch.
#include "engine/actions/tween_function.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/actions/action_test_support.h"

namespace engine {
namespace {

struct CurveCase {
  TweenType type;
  const char* name;
  float at25, at50, at75;  // reference values at t = 0.25, 0.5, 0.75
};

// Computed independently from the textbook definitions (period 0.3, overshoot 1.70158).
const CurveCase kCurves[] = {
    {TweenType::Linear, "Linear", 0.2500000f, 0.5000000f, 0.7500000f},
    {TweenType::SineIn, "SineIn", 0.0761205f, 0.2928932f, 0.6173166f},
    {TweenType::SineOut, "SineOut", 0.3826834f, 0.7071068f, 0.9238795f},
    {TweenType::SineInOut, "SineInOut", 0.1464466f, 0.5000000f, 0.8535534f},
    {TweenType::QuadIn, "QuadIn", 0.0625000f, 0.2500000f, 0.5625000f},
    {TweenType::QuadOut, "QuadOut", 0.4375000f, 0.7500000f, 0.9375000f},
    {TweenType::QuadInOut, "QuadInOut", 0.1250000f, 0.5000000f, 0.8750000f},
    {TweenType::CubicIn, "CubicIn", 0.0156250f, 0.1250000f, 0.4218750f},
    {TweenType::CubicOut, "CubicOut", 0.5781250f, 0.8750000f, 0.9843750f},
    {TweenType::CubicInOut, "CubicInOut", 0.0625000f, 0.5000000f, 0.9375000f},
    {TweenType::QuartIn, "QuartIn", 0.0039062f, 0.0625000f, 0.3164062f},
    {TweenType::QuartOut, "QuartOut", 0.6835938f, 0.9375000f, 0.9960938f},
    {TweenType::QuartInOut, "QuartInOut", 0.0312500f, 0.5000000f, 0.9687500f},
    {TweenType::QuintIn, "QuintIn", 0.0009766f, 0.0312500f, 0.2373047f},
    {TweenType::QuintOut, "QuintOut", 0.7626953f, 0.9687500f, 0.9990234f},
    {TweenType::QuintInOut, "QuintInOut", 0.0156250f, 0.5000000f, 0.9843750f},
    {TweenType::ExpoIn, "ExpoIn", 0.0055243f, 0.0312500f, 0.1767767f},
    {TweenType::ExpoOut, "ExpoOut", 0.8232233f, 0.9687500f, 0.9944757f},
    {TweenType::ExpoInOut, "ExpoInOut", 0.0156250f, 0.5000000f, 0.9843750f},
    {TweenType::CircIn, "CircIn", 0.0317542f, 0.1339746f, 0.3385622f},
    {TweenType::CircOut, "CircOut", 0.6614378f, 0.8660254f, 0.9682458f},
    {TweenType::CircInOut, "CircInOut", 0.0669873f, 0.5000000f, 0.9330127f},
    {TweenType::ElasticIn, "ElasticIn", -0.0055243f, -0.0156250f, 0.0883883f},
    {TweenType::ElasticOut, "ElasticOut", 0.9116117f, 1.0156250f, 1.0055243f},
    {TweenType::ElasticInOut, "ElasticInOut", -0.0078125f, 0.5000000f, 1.0078125f},
    {TweenType::BackIn, "BackIn", -0.0641366f, -0.0876975f, 0.1825903f},
    {TweenType::BackOut, "BackOut", 0.8174097f, 1.0876975f, 1.0641366f},
    {TweenType::BackInOut, "BackInOut", -0.0996818f, 0.5000000f, 1.0996818f},
    {TweenType::BounceIn, "BounceIn", 0.0273438f, 0.2343750f, 0.5273438f},
    {TweenType::BounceOut, "BounceOut", 0.4726562f, 0.7656250f, 0.9726562f},
    {TweenType::BounceInOut, "BounceInOut", 0.1171875f, 0.5000000f, 0.8828125f},
};

// Tells which curves leave the range 0 to 1 on their way, such as BackIn with -0.0877 at the
// middle. A type that is not listed counts as staying in range, so a new overshooting curve has to
// be added here.
bool overshoots(TweenType type) {
  switch (type) {
    case TweenType::ElasticIn:
    case TweenType::ElasticOut:
    case TweenType::ElasticInOut:
    case TweenType::BackIn:
    case TweenType::BackOut:
    case TweenType::BackInOut:
      return true;
    default:
      return false;
  }
}

// These curves fall back on their way but stay between 0 and 1, so they are neither monotonic nor
// overshooting and need a test of their own.
bool isBounce(TweenType type) {
  return type == TweenType::BounceIn || type == TweenType::BounceOut ||
         type == TweenType::BounceInOut;
}

TEST(TweenFunction, EveryCurveMatchesReferenceValuesAndEnds) {
  for (const CurveCase& c : kCurves) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(tweenTo(0.0f, c.type), 0.0f, 1e-6);
    EXPECT_NEAR(tweenTo(1.0f, c.type), 1.0f, 1e-6);
    // The table is rounded to seven decimals, so the tolerance has to cover that rounding as well
    // as float arithmetic.
    EXPECT_NEAR(tweenTo(0.25f, c.type), c.at25, 2e-6);
    EXPECT_NEAR(tweenTo(0.5f, c.type), c.at50, 2e-6);
    EXPECT_NEAR(tweenTo(0.75f, c.type), c.at75, 2e-6);
    // The free function the easing actions use is the same curve.
    tween::Curve curve = tween::curveFor(c.type);
    ASSERT_NE(curve, nullptr);
    // Exact equality at a point outside the table: both ways of reaching a curve must give the
    // same result, not just a similar one.
    EXPECT_EQ(curve(0.3f), tweenTo(0.3f, c.type));
  }
}

TEST(TweenFunction, ShapesAreMonotonicOrOvershootAsDesigned) {
  for (const CurveCase& c : kCurves) {
    SCOPED_TRACE(c.name);
    // Starting from the two end values means that these change only when a curve goes below 0 or
    // above 1.
    float lowest = 0.0f, highest = 1.0f, previous = 0.0f;
    bool isMonotonic = true;
    for (int i = 0; i <= 1000; ++i) {
      float v = tweenTo(static_cast<float>(i) / 1000.0f, c.type);
      ASSERT_TRUE(std::isfinite(v));
      lowest = std::min(lowest, v);
      highest = std::max(highest, v);
      // The small allowance keeps rounding noise on flat stretches from counting as a fall.
      if (v < previous - 1e-6f) isMonotonic = false;
      previous = v;
    }
    if (overshoots(c.type)) {
      // Either side is enough, since the in curves dip below 0 near the start and the out curves
      // rise above 1 near the end.
      EXPECT_TRUE(lowest < -0.01f || highest > 1.01f) << "expected an overshoot";
    } else {
      EXPECT_GE(lowest, -1e-6f);
      EXPECT_LE(highest, 1.0f + 1e-6f);
      // Checks both directions: a bounce curve has to fall back somewhere, and the other curves in
      // this branch must not.
      EXPECT_EQ(isMonotonic, !isBounce(c.type));
    }
  }
  // The back curves overshoot by about 10 %.
  float lowest = 0.0f;
  // The lowest point lies near t = 0.42, between the table's points, so it is searched for in
  // small steps.
  for (int i = 0; i <= 1000; ++i)
    lowest = std::min(lowest, tween::backEaseIn(i / 1000.0f));
  EXPECT_NEAR(lowest, -0.1002f, 1e-3);
}

TEST(TweenFunction, OutCurvesMirrorInCurves) {
  // Played backwards in time, an In curve is its Out curve: out(t) = 1 - in(1 - t).
  const std::pair<TweenType, TweenType> pairs[] = {
      {TweenType::SineIn, TweenType::SineOut},   {TweenType::QuadIn, TweenType::QuadOut},
      {TweenType::CubicIn, TweenType::CubicOut}, {TweenType::QuartIn, TweenType::QuartOut},
      {TweenType::QuintIn, TweenType::QuintOut}, {TweenType::ExpoIn, TweenType::ExpoOut},
      {TweenType::CircIn, TweenType::CircOut},   {TweenType::ElasticIn, TweenType::ElasticOut},
      {TweenType::BackIn, TweenType::BackOut},   {TweenType::BounceIn, TweenType::BounceOut},
  };
  // With the quadratic pair at t = 0.25, the in curve at 0.75 is 0.5625, and 1 - 0.5625 = 0.4375
  // is the out curve's value.
  for (auto [in, out] : pairs) {
    for (float t : {0.1f, 0.33f, 0.5f, 0.8f, 0.95f}) {
      EXPECT_NEAR(tweenTo(t, out), 1.0f - tweenTo(1.0f - t, in), 2e-5)
          << static_cast<int>(in) << " at " << t;
    }
  }
}

TEST(TweenFunction, ParametersAndOddInput) {
  // Elastic period from the parameter list.
  const float period[] = {0.6f};
  EXPECT_EQ(tweenTo(0.3f, TweenType::ElasticOut, period, 1), tween::elasticEaseOut(0.3f, 0.6f));
  // The equality above would also hold if both calls ignored the period, so the result must differ
  // clearly from the one with the default.
  EXPECT_GT(
      std::fabs(tweenTo(0.3f, TweenType::ElasticOut, period, 1) - tween::elasticEaseOut(0.3f)),
      0.01f);
  // A period of 0 cannot be used as a divisor, so it selects the default.
  EXPECT_EQ(tween::elasticEaseIn(0.3f, 0.0f), tween::elasticEaseIn(0.3f)) << "0 means default";

  // Custom: the y values of four points are the bezier weights.
  const float points[] = {0.0f, 0.0f, 0.2f, 0.9f, 0.5f, 1.0f, 1.0f, 1.0f};
  EXPECT_FLOAT_EQ(tweenTo(0.5f, TweenType::Custom, points, 8),
                  0.125f * 0.0f + 0.375f * 0.9f + 0.375f * 1.0f + 0.125f * 1.0f);
  EXPECT_EQ(tweenTo(0.5f, TweenType::Custom, points, 8),
            tween::bezierEase(0.5f, 0.0f, 0.9f, 1.0f, 1.0f));
  {
    // An earlier use in the same process may have spent the one-time message, so it is made
    // available again before the capture counts lines.
    resetLogOnce();
    testing::LogCapture log;
    // The count passed in decides, not the size of the array: with 4 of the 8 numbers announced,
    // the progress comes back unchanged.
    EXPECT_EQ(tweenTo(0.3f, TweenType::Custom, points, 4), 0.3f) << "too few numbers: linear";
    EXPECT_EQ(tweenTo(0.3f, TweenType::Custom), 0.3f);
    EXPECT_EQ(log.lines.size(), 1u) << "logged once";
  }
  // A code outside the enumeration is linear.
  EXPECT_EQ(tweenTo(0.3f, static_cast<TweenType>(999)), 0.3f);

  // Rates.
  EXPECT_FLOAT_EQ(tween::easeIn(0.5f, 3.0f), 0.125f);
  EXPECT_FLOAT_EQ(tween::easeOut(0.125f, 3.0f), 0.5f);
  // Each half is a scaled copy of the curve: at 0.25 the first half is at its middle, giving 0.5 *
  // 0.5 squared = 0.125, and 0.75 mirrors that as 1 - 0.125.
  EXPECT_FLOAT_EQ(tween::easeInOut(0.25f, 2.0f), 0.125f);
  EXPECT_FLOAT_EQ(tween::easeInOut(0.75f, 2.0f), 0.875f);

  // Nested easing can hand any curve progress outside [0, 1]: results stay finite.
  for (int type = 0; type <= static_cast<int>(TweenType::BounceInOut); ++type) {
    for (float t : {-0.5f, -0.01f, 1.01f, 1.5f}) {
      // Circular curves are the critical ones here: their square root of 1 - t * t has no real
      // value at t = 1.5 unless the input is handled first.
      EXPECT_TRUE(std::isfinite(tweenTo(t, static_cast<TweenType>(type)))) << type << " " << t;
    }
  }
  // A negative base with a fractional exponent gives NaN in a plain power function, so this input
  // needs separate treatment in the curve.
  EXPECT_TRUE(std::isfinite(tween::easeIn(-0.2f, 2.5f)));
}

}  // namespace
}  // namespace engine
