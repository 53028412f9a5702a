// Bezier path files: reading points and curves, the segment resampler, the move actions and
// the evenly spaced point lists.
#include <gtest/gtest.h>

#include "engine/actions/bezier_to.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/sequence.h"
#include "engine/platform/file_utils.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "framework/utils/zr_utils.h"
#include "framework/utils/zr_utils_internal.h"
#include "tests/framework/utils/zr_utils_fixture.h"

namespace {

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;
using engine::Vec2;

Value pathValue(ValueVector points, ValueVector curves) {
  return Value(
      ValueMap{{"points", Value(std::move(points))}, {"curves", Value(std::move(curves))}});
}

/// A square path: anchors at the corners of (0,0)-(100,100), controls on the edges.
Value squarePath() {
  return pathValue({Value("{0,0}|{-10,0}|{10,0}"), Value("{100,0}|{90,0}|{100,10}"),
                    Value("{100,100}|{100,90}|{90,100}"), Value("{0,100}|{10,100}|{0,90}")},
                   {Value("0,1,2,3"), Value("0,1,2"), Value("2")});
}

TEST(ZRUtilsBezierRead, PointsAndCurves) {
  std::vector<ZRBezierPoint> points;
  std::vector<std::vector<int>> curves;
  ASSERT_TRUE(ZRUtils::parseBezierPaths(squarePath(), "square", &points, &curves));
  ASSERT_EQ(points.size(), 4u);
  EXPECT_EQ(points[1].endPosition, Vec2(100, 0));     // anchor
  EXPECT_EQ(points[1].controlPoint1, Vec2(90, 0));    // incoming
  EXPECT_EQ(points[1].controlPoint2, Vec2(100, 10));  // outgoing
  EXPECT_EQ(curves, (std::vector<std::vector<int>>{{0, 1, 2, 3}, {0, 1, 2}, {2}}));
  auto records = zr_utils_detail::bezierCurveRecords(points, curves);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[2][0].endPosition, Vec2(100, 100));
}

TEST(ZRUtilsBezierRead, MalformedFilesAreRefusedOrMended) {
  std::vector<ZRBezierPoint> points;
  std::vector<std::vector<int>> curves;
  EXPECT_FALSE(ZRUtils::parseBezierPaths(Value(ValueMap{{"points", Value(ValueVector{})}}), "x",
                                         &points, &curves));
  EXPECT_FALSE(ZRUtils::parseBezierPaths(Value(ValueMap{{"curves", Value(ValueVector{})}}), "x",
                                         &points, &curves));
  EXPECT_FALSE(ZRUtils::parseBezierPaths(Value("not a map"), "x", &points, &curves));
  EXPECT_FALSE(ZRUtils::parseBezierPaths(pathValue({}, {}), "x", nullptr, &curves));

  // Short point texts leave the missing parts at the origin; a curve naming a point that does
  // not exist is skipped.
  ASSERT_TRUE(ZRUtils::parseBezierPaths(
      pathValue({Value("{5,6}"), Value("{1,2}|{3,4}"), Value(""), Value(7)},
                {Value("0,1"), Value("0,4"), Value("-1"), Value("3,2")}),
      "x", &points, &curves));
  EXPECT_EQ(points[0].endPosition, Vec2(5, 6));
  EXPECT_EQ(points[0].controlPoint1, Vec2(0, 0));
  EXPECT_EQ(points[1].controlPoint1, Vec2(3, 4));
  EXPECT_EQ(points[1].controlPoint2, Vec2(0, 0));
  EXPECT_EQ(points[2].endPosition, Vec2(0, 0));
  EXPECT_EQ(curves, (std::vector<std::vector<int>>{{0, 1}, {3, 2}}));
}

TEST(ZRUtilsBezierSample, SegmentResampling) {
  std::vector<Vec2> points;
  // A straight segment with its controls at the thirds: B(t) = (100 t, 0). With 4 steps the
  // estimate is 75 (the last quarter is not counted): 7 points at t = 0, 1/7, ... 6/7.
  ZRUtils::getPointVector(points, {0, 0}, {100.0f / 3, 0}, {200.0f / 3, 0}, {100, 0}, 10, 4);
  ASSERT_EQ(points.size(), 7u);
  for (size_t k = 0; k < points.size(); ++k) {
    EXPECT_NEAR(points[k].x, 100.0f * static_cast<float>(k) / 7.0f, 1e-3) << k;
    EXPECT_NEAR(points[k].y, 0.0f, 1e-4);
  }

  struct Case {
    float spacing;
    int steps;
    size_t expected;
  } cases[] = {
      {10, 2, 5},                 // steps 2: the estimate is |B(0.5) - P0| = 50
      {10, 1, 5},                 // steps below 2 count as 2
      {0.5f, 2, 50},              // spacing below 1 counts as 1
      {60, 4, 1},    {80, 4, 0},  // shorter than the spacing: nothing
      {10, 100, 9},               // 99 of 100 chords: 99 -> 9
  };
  for (const auto& c : cases) {
    std::vector<Vec2> out{{-1, -1}};  // appended to, never cleared
    ZRUtils::getPointVector(out, {0, 0}, {100.0f / 3, 0}, {200.0f / 3, 0}, {100, 0}, c.spacing,
                            c.steps);
    EXPECT_EQ(out.size(), c.expected + 1) << c.spacing << " " << c.steps;
    EXPECT_EQ(out[0], Vec2(-1, -1));
  }

  std::vector<Vec2> none;
  ZRUtils::getPointVector(none, {0, 0}, {0, 0}, {0, 0}, {0, 0}, 1, 10);
  EXPECT_TRUE(none.empty());
  ZRUtils::getPointVector(none, {0, 0}, {NAN, 0}, {0, 0}, {1e9f, 0}, NAN, 10);
  EXPECT_LE(none.size(), 100000u);  // bad numbers end quickly and bounded
  std::vector<Vec2> huge;
  ZRUtils::getPointVector(huge, {0, 0}, {0, 0}, {1e30f, 0}, {1e30f, 0}, 1, 10);
  EXPECT_EQ(huge.size(), 100000u);
}

TEST(ZRUtilsBezierSample, CurvePointLists) {
  std::vector<ZRBezierPoint> points;
  std::vector<std::vector<int>> curves;
  ASSERT_TRUE(ZRUtils::parseBezierPaths(
      pathValue({Value("{0,0}|{0,0}|{33.333333,0}"), Value("{100,0}|{66.666667,0}|{100,0}"),
                 Value("{105,0}|{105,0}|{105,0}")},
                {Value("0,1,2"), Value("1"), Value("")}),
      "line", &points, &curves));
  auto lists =
      zr_utils_detail::bezierPointLists(zr_utils_detail::bezierCurveRecords(points, curves), 10, 4);
  ASSERT_EQ(lists.size(), 3u);
  // 7 points of the long segment, none of the 5-point one (shorter than the spacing), then the
  // end anchor of the last segment.
  ASSERT_EQ(lists[0].size(), 8u);
  EXPECT_EQ(lists[0].back(), Vec2(105, 0));
  EXPECT_TRUE(lists[1].empty());  // a curve of one point
  EXPECT_TRUE(lists[2].empty());  // "" names no point
}

class ZRUtilsBezierActions : public ZRUtilsTest {};

TEST_F(ZRUtilsBezierActions, OpenAndClosedCurves) {
  std::vector<ZRBezierPoint> points;
  std::vector<std::vector<int>> curves;
  ASSERT_TRUE(ZRUtils::parseBezierPaths(squarePath(), "square", &points, &curves));

  auto open = zr_utils_detail::bezierActions(points, curves, 2.0f, false);
  ASSERT_EQ(open.size(), 3u);
  ASSERT_EQ(open[0].size(), 4u);
  EXPECT_NE(dynamic_cast<engine::Place*>(open[0][0].get()), nullptr);
  auto* toTwo = dynamic_cast<engine::BezierTo*>(open[0][2].get());
  ASSERT_NE(toTwo, nullptr);
  EXPECT_FLOAT_EQ(toTwo->getDuration(), 2.0f);
  EXPECT_EQ(toTwo->getConfig().endPosition, Vec2(100, 100));
  EXPECT_EQ(toTwo->getConfig().controlPoint1, Vec2(100, 10));  // point 1's outgoing control
  EXPECT_EQ(toTwo->getConfig().controlPoint2, Vec2(100, 90));  // point 2's incoming control
  ASSERT_EQ(open[2].size(), 1u);  // a curve of one point: the placement alone

  // Closed, curve 0,1,2: place at 0, move to 1, then the closing move back to 0 (2 is skipped).
  auto closed = zr_utils_detail::bezierActions(points, curves, 1.0f, true);
  ASSERT_EQ(closed[1].size(), 3u);
  auto* toOne = dynamic_cast<engine::BezierTo*>(closed[1][1].get());
  auto* back = dynamic_cast<engine::BezierTo*>(closed[1][2].get());
  ASSERT_NE(toOne, nullptr);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(toOne->getConfig().endPosition, Vec2(100, 0));
  EXPECT_EQ(back->getConfig().endPosition, Vec2(0, 0));
  EXPECT_EQ(back->getConfig().controlPoint1, Vec2(0, 90));  // the file's last point, outgoing
  EXPECT_EQ(back->getConfig().controlPoint2, Vec2(-10, 0));

  // Run as a sequence, the node ends where the curve ends.
  std::vector<engine::FiniteTimeAction*> sequence;
  for (auto& a : closed[1])
    sequence.push_back(a.get());
  engine::Node* node = engine::Node::create();
  engine::Scene* scene = engine::Scene::create();
  scene->addChild(node);
  runScene(scene);
  node->setPosition(500, 500);
  node->runAction(engine::Sequence::create(sequence));
  step(0.5f);
  step(0.5f);
  EXPECT_TRUE(node->getPosition().fuzzyEquals({100, 0}, 0.5f));
  step(0.6f);
  step(0.6f);
  EXPECT_TRUE(node->getPosition().fuzzyEquals({0, 0}, 0.5f));

  // A curve that comes back to point 0 takes its control from the file's last point.
  auto wrap = zr_utils_detail::bezierActions(points, {{3, 0}}, 1.0f, false);
  auto* toZero = dynamic_cast<engine::BezierTo*>(wrap[0][1].get());
  ASSERT_NE(toZero, nullptr);
  EXPECT_EQ(toZero->getConfig().controlPoint1, Vec2(0, 90));
}

}  // namespace

namespace {

class ZRUtilsBezierFiles : public ZRUtilsTest {
 protected:
  void SetUp() override {
    ZRUtilsTest::SetUp();
    engine::FileUtils::shared().addSearchPath(WHELPWISE_TEST_DATA_DIR);
  }
  void TearDown() override {
    engine::FileUtils::resetShared();
    ZRUtilsTest::TearDown();
  }
};

TEST_F(ZRUtilsBezierFiles, ReadFromAPropertyList) {
  auto curves = ZRUtils::preReadBezierPlist("bezier/square.plist");
  ASSERT_EQ(curves.size(), 2u);
  ASSERT_EQ(curves[0].size(), 4u);
  EXPECT_EQ(curves[0][3].endPosition, Vec2(0, 100));

  auto actions = ZRUtils::readBezierActionPlist("bezier/square.plist", 0.5f, true);
  ASSERT_EQ(actions.size(), 2u);
  EXPECT_EQ(actions[1].size(), 3u);
  auto* closing = dynamic_cast<engine::BezierTo*>(actions[1][2].get());
  ASSERT_NE(closing, nullptr);
  EXPECT_EQ(closing->getConfig().endPosition, Vec2(0, 0));

  // The first segment is the straight line of the resampling example: 7 points at spacing 10
  // with 4 steps, then the other segments' points and the last anchor.
  auto lists = ZRUtils::readBezierPonitsFromPlist("bezier/square.plist", 10, 4);
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_NEAR(lists[0][1].x, 100.0f / 7.0f, 1e-3);
  EXPECT_EQ(lists[0].back(), Vec2(0, 100));
  EXPECT_EQ(lists[1].back(), Vec2(100, 100));
}

TEST_F(ZRUtilsBezierFiles, MissingOrIncompleteFilesGiveNothing) {
  EXPECT_TRUE(ZRUtils::preReadBezierPlist("bezier/none.plist").empty());
  EXPECT_TRUE(logContains("bezier/none.plist"));
  EXPECT_TRUE(ZRUtils::readBezierActionPlist("bezier/no_curves.plist", 1, false).empty());
  EXPECT_TRUE(logContains("\"curves\" is missing"));
  EXPECT_TRUE(ZRUtils::readBezierPonitsFromPlist("bezier/no_curves.plist", 1, 2).empty());
}

}  // namespace
