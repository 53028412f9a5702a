// Easing curves and the timelines that sample them.
#include "engine/skeleton/curve.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/skeleton/rotate_timeline.h"
#include "engine/skeleton/skeleton.h"
#include "engine/skeleton/skeleton_math.h"
#include "engine/skeleton/translate_timeline.h"
#include "tests/engine/skeleton/skeleton_test_support.h"
#include "tests/harness/headless_test.h"

namespace engine::skeleton {
namespace {

// The value fraction of a bezier at time fraction x, solved in double precision by bisection
// on its parametric form.
double referenceBezier(double x1, double y1, double x2, double y2, double x) {
  auto at = [](double p1, double p2, double t) {
    double u = 1 - t;
    return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
  };
  double lo = 0, hi = 1;
  for (int i = 0; i < 100; ++i) {
    double mid = (lo + hi) / 2;
    (at(x1, x2, mid) < x ? lo : hi) = mid;
  }
  return at(y1, y2, (lo + hi) / 2);
}

TEST(Curve, LinearSteppedAndBezierAgainstComputedValues) {
  for (float x : {0.0f, 0.1f, 0.5f, 0.9f}) {
    EXPECT_FLOAT_EQ(Curve::linear().ease(x), x);
    EXPECT_FLOAT_EQ(Curve::stepped().ease(x), 0.0f);
  }
  struct Case {
    float x1, y1, x2, y2;
  } curves[] = {
      {0.25f, 0.0f, 0.75f, 1.0f},  // ease in-out
      {0.42f, 0.0f, 1.0f, 1.0f},   // ease in
      {0.0f, 0.0f, 0.58f, 1.0f},   // ease out
      {0.3f, 1.6f, 0.7f, -0.6f},   // overshoots above and below
      {0.0f, 1.0f, 0.0f, 1.0f},    // flat start: the solver falls back to bisection
      {1.0f, 0.0f, 1.0f, 1.0f},    // flat end
  };
  for (const Case& c : curves) {
    Curve curve = Curve::bezier(c.x1, c.y1, c.x2, c.y2);
    for (float x = 0.0f; x <= 1.0f; x += 0.05f) {
      EXPECT_NEAR(curve.ease(x), referenceBezier(c.x1, c.y1, c.x2, c.y2, x), 1e-4)
          << c.x1 << " " << c.y1 << " " << c.x2 << " " << c.y2 << " at " << x;
    }
    EXPECT_FLOAT_EQ(curve.ease(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(curve.ease(1.0f), 1.0f);
  }
  // Control points whose time runs backwards are clamped into 0-1; bad numbers do not spread.
  Curve clamped = Curve::bezier(-1.0f, 0.0f, 2.0f, 1.0f);
  EXPECT_FLOAT_EQ(clamped.cx1, 0.0f);
  EXPECT_FLOAT_EQ(clamped.cx2, 1.0f);
  Curve bad = Curve::bezier(NAN, INFINITY, 0.5f, 1.0f);
  EXPECT_TRUE(std::isfinite(bad.ease(0.5f)));
}

using CurveTimelineTest = engine::testing::HeadlessTest;

TEST_F(CurveTimelineTest, KeysAreEasedByTheirCurves) {
  std::shared_ptr<SkeletonData> data = testing::loadRig();
  ASSERT_TRUE(data);
  Skeleton skeleton(data);
  Bone& arm = *skeleton.findBone("arm");
  const Animation* wave = data->findAnimation("wave");  // 0 stepped, 60 bezier, 0 at 0.5/1 s
  ASSERT_NE(wave, nullptr);
  struct Case {
    float time;
    float angle;
  } cases[] = {
      {0.0f, 0.0f},
      {0.25f, 0.0f},  // stepped holds the first key
      {0.4999f, 0.0f},
      {0.5f, 60.0f},
      {0.625f, 60.0f - 60.0f * static_cast<float>(referenceBezier(0.25, 0, 0.75, 1, 0.25))},
      {0.75f, 30.0f},  // the symmetric curve is halfway at half time
      {1.0f, 0.0f},
      {3.0f, 0.0f},  // past the last key: the last value
  };
  for (const Case& c : cases) {
    wave->apply(skeleton, c.time, false);
    EXPECT_NEAR(arm.getRotation(), 45.0f + c.angle, 1e-3) << "t = " << c.time;
  }
}

TEST_F(CurveTimelineTest, RotationTakesTheShortWayAndWeightsBlend) {
  std::shared_ptr<SkeletonData> data = testing::loadRig();
  ASSERT_TRUE(data);
  Skeleton skeleton(data);
  int arm = data->findBoneIndex("arm");
  RotateTimeline turn(2, arm);
  const float a = 170.0f, b = -170.0f;
  turn.setFrame(0, 0.0f, &a);
  turn.setFrame(1, 1.0f, &b);
  turn.apply(skeleton, 0.5f, 1.0f, true);
  EXPECT_NEAR(wrapDegrees(skeleton.getBone(arm)->getRotation() - 45.0f), -180.0f, 1e-3);

  // Weight 0.25 from the setup pose, then from the current value.
  TranslateTimeline move(1, arm);
  const float xy[2] = {8.0f, -4.0f};
  move.setFrame(0, 0.0f, xy);
  move.apply(skeleton, 0.0f, 0.25f, true);
  EXPECT_FLOAT_EQ(skeleton.getBone(arm)->getX(), 5.0f + 2.0f);
  EXPECT_FLOAT_EQ(skeleton.getBone(arm)->getY(), -1.0f);
  move.apply(skeleton, 0.0f, 0.5f, false);
  EXPECT_FLOAT_EQ(skeleton.getBone(arm)->getX(), 7.0f + (13.0f - 7.0f) * 0.5f);
  // Before the first key: the setup pose from the setup pose, untouched otherwise.
  TranslateTimeline late(1, arm);
  const float far[2] = {100.0f, 100.0f};
  late.setFrame(0, 1.0f, far);
  late.apply(skeleton, 0.5f, 1.0f, false);
  EXPECT_FLOAT_EQ(skeleton.getBone(arm)->getX(), 10.0f);
  late.apply(skeleton, 0.5f, 1.0f, true);
  EXPECT_FLOAT_EQ(skeleton.getBone(arm)->getX(), 5.0f);
}

}  // namespace
}  // namespace engine::skeleton
