// ZRPen and ZRPenDouble through their stamps: spacing, curves and smooth lines, control points,
// rotation, size and the colour gradient, and the double pen's two layers.
#include "framework/draw/zr_pen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/texture_cache.h"
#include "framework/draw/zr_pen_double.h"
#include "framework/utils/zr_utils.h"
#include "tests/framework/draw/canvas_fixture.h"
#include "tests/harness/headless_test.h"

namespace {

using canvas_testing::positionsOf;
using canvas_testing::squarePen;
using engine::Color3B;
using engine::Vec2;

class PenTest : public engine::testing::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    ZRUtils::randomize(7);
    pen_ = squarePen("pen/dot.png", 4, {255, 0, 0, 255}, &stamps_);
    ASSERT_TRUE(pen_);
  }
  void TearDown() override {
    pen_ = nullptr;
    engine::TextureCache::shared().removeAllTextures();
    HeadlessTest::TearDown();
  }

  /// One pass of a new drawing around `draw`.
  template <class F>
  void pass(F draw) {
    pen_->beginDraw();
    draw();
    pen_->endDraw();
    pen_->resetBatchIndex();
  }

  engine::RefPtr<ZRPen> pen_;
  std::vector<ZRPenStamp> stamps_;
};

void expectPoints(const std::vector<Vec2>& actual, const std::vector<Vec2>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) {
    EXPECT_NEAR(actual[i].x, expected[i].x, 1e-3f) << "point " << i;
    EXPECT_NEAR(actual[i].y, expected[i].y, 1e-3f) << "point " << i;
  }
}

TEST_F(PenTest, LinesStampAtTheStepAndContinueFromTheLastStamp) {
  pen_->setDrawStep(10);
  pen_->setDrawStep(0);  // refused
  pen_->setDrawStep(-3);
  EXPECT_EQ(pen_->getDrawStep(), 10);
  pen_->beginDrawContinuousLine();
  pass([&] { pen_->drawLine({100, 100}, {100, 100}); });  // the first point of a line
  pass([&] { EXPECT_TRUE(pen_->drawLine({100, 100}, {125, 100})); });
  pass([&] { EXPECT_FALSE(pen_->drawLine({125, 100}, {129, 100})); });  // 9 from the last stamp
  pass([&] { EXPECT_TRUE(pen_->drawLine({129, 100}, {135, 100})); });
  pen_->endDrawContinuousLine();
  expectPoints(positionsOf(stamps_), {{100, 100}, {110, 100}, {120, 100}, {130, 100}});

  // A new drawing starts at its own first point.
  stamps_.clear();
  pass([&] { pen_->drawLine({0, 0}, {0, 20}); });
  expectPoints(positionsOf(stamps_), {{0, 0}, {0, 10}, {0, 20}});
}

TEST_F(PenTest, BadPointsAndHugeLinesDoNotRunAway) {
  pass([&] {
    EXPECT_FALSE(pen_->drawLine({NAN, 0}, {10, 10}));
    EXPECT_FALSE(pen_->drawLine({0, 0}, {INFINITY, 10}));
    pen_->drawBezier({0, 0}, {NAN, 1}, {2, 2}, {3, 3});
  });
  EXPECT_TRUE(stamps_.empty());
  // A line drawn with no pass at all starts at its own first point, not far away.
  pen_->drawLine({5, 5}, {7, 5});
  expectPoints(positionsOf(stamps_), {{5, 5}, {6, 5}, {7, 5}});
  stamps_.clear();
  pass([&] { pen_->drawLine({0, 0}, {1e9f, 0}); });
  EXPECT_EQ(stamps_.size(), 100000u);
}

TEST_F(PenTest, CurvesAreStampedWithoutGaps) {
  pen_->setDrawStep(2);
  pass([&] { pen_->drawBezier({0, 0}, {0, 100}, {100, 100}, {100, 0}); });
  ASSERT_GT(stamps_.size(), 50u);
  EXPECT_NEAR(stamps_.front().position.x, 0.0f, 1e-3f);
  EXPECT_LT(stamps_.back().position.distance({100, 0}), 2.0f + 1e-3f);
  float top = 0.0f;
  for (size_t i = 1; i < stamps_.size(); ++i) {
    EXPECT_LE(stamps_[i].position.distance(stamps_[i - 1].position), 2.0f + 1e-3f);
    top = std::max(top, stamps_[i].position.y);
  }
  EXPECT_NEAR(top, 75.0f, 1.5f);  // the cubic's top at t = 0.5

  // A quadratic curve is the cubic with controls two thirds of the way to its control.
  std::vector<ZRPenStamp> cubic = stamps_;
  stamps_.clear();
  pass([&] { pen_->drawQuadraticBezier({0, 0}, {50, 100}, {100, 0}); });
  std::vector<ZRPenStamp> quadratic = stamps_;
  stamps_.clear();
  pass([&] {
    pen_->drawBezier({0, 0}, {100.0f / 3, 200.0f / 3}, {200.0f / 3, 200.0f / 3}, {100, 0});
  });
  expectPoints(positionsOf(quadratic), positionsOf(stamps_));
}

TEST_F(PenTest, ControlPointsFollowTheAngleAndNeverGiveNaN) {
  struct Case {
    const char* name;
    Vec2 prev, point, next;
    Vec2 first, second;
  };
  const Case cases[] = {
      // straight: 180 degrees gives a third, split by the distances
      {"straight", {0, 0}, {10, 0}, {20, 0}, {10 - 20.0f / 6, 0}, {10 + 20.0f / 6, 0}},
      {"straight, uneven",
       {0, 0},
       {10, 0},
       {40, 0},
       {10 - 40.0f / 12, 0},
       {10 + 40.0f * 3 / 12, 0}},
      // a hairpin (angle below 15 degrees) keeps its corner
      {"hairpin", {0, 0}, {10, 0}, {0, 1}, {10, 0}, {10, 0}},
      // three points on one spot
      {"coincident", {5, 5}, {5, 5}, {5, 5}, {5, 5}, {5, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::pair<Vec2, Vec2> out;
    ZRPen::computeControlPoint(c.prev, c.point, c.next, &out, 0.0f);
    EXPECT_FALSE(std::isnan(out.first.x) || std::isnan(out.first.y) || std::isnan(out.second.x) ||
                 std::isnan(out.second.y));
    expectPoints({out.first, out.second}, {c.first, c.second});
  }
  // A right angle: s = (90 - 15) / 90 / 3.
  std::pair<Vec2, Vec2> out;
  ZRPen::computeControlPoint({0, 0}, {10, 0}, {10, 10}, &out, 0.0f);
  float s = 75.0f / 90.0f / 3.0f;
  expectPoints({out.first, out.second},
               {Vec2{10, 0} + Vec2{-10, -10} * (s / 2), Vec2{10, 0} - Vec2{-10, -10} * (s / 2)});
}

TEST_F(PenTest, SmoothLinesOpenAndClosed) {
  pen_->setDrawStep(2);
  // Two points: one straight line.
  pass([&] { pen_->drawSmoothLine({{10, 10}, {30, 10}}, 0.0f); });
  for (const auto& s : stamps_)
    EXPECT_FLOAT_EQ(s.position.y, 10.0f);
  EXPECT_EQ(stamps_.size(), 11u);

  // A closed square: one loop through the corners, rounded between them, back to the start.
  stamps_.clear();
  const std::vector<Vec2> square{{100, 100}, {200, 100}, {200, 200}, {100, 200}, {100, 100}};
  pass([&] { pen_->drawSmoothLine(square, 0.0f); });
  ASSERT_GT(stamps_.size(), 150u);
  EXPECT_LT(stamps_.back().position.distance({100, 100}), 2.0f + 1e-3f);
  float farthestOut = 0.0f;
  for (size_t i = 1; i < stamps_.size(); ++i) {
    ASSERT_LE(stamps_[i].position.distance(stamps_[i - 1].position), 2.0f + 1e-3f) << i;
    const Vec2& p = stamps_[i].position;
    farthestOut = std::max({farthestOut, 100.0f - p.x, p.x - 200.0f, 100.0f - p.y, p.y - 200.0f});
  }
  EXPECT_GT(farthestOut, 3.0f);  // the sides bulge: curves, not the square's edges
  for (const Vec2& corner : square) {
    float nearest = 1e9f;
    for (const auto& s : stamps_)
      nearest = std::min(nearest, s.position.distance(corner));
    EXPECT_LT(nearest, 2.0f) << corner.x << "," << corner.y;
  }

  // An open line of three points passes through the middle one without a corner.
  stamps_.clear();
  pass([&] { pen_->drawSmoothLine({{0, 0}, {50, 50}, {100, 0}}, 0.0f); });
  EXPECT_LT(stamps_.back().position.distance({100, 0}), 2.0f + 1e-3f);
  float nearestMiddle = 1e9f;
  for (const auto& s : stamps_)
    nearestMiddle = std::min(nearestMiddle, s.position.distance({50, 50}));
  EXPECT_LT(nearestMiddle, 2.0f);

  // None and one point.
  stamps_.clear();
  pass([&] { pen_->drawSmoothLine({}, 0.0f); });
  EXPECT_TRUE(stamps_.empty());
  pass([&] { pen_->drawSmoothLine({{3, 4}}, 0.0f); });
  expectPoints(positionsOf(stamps_), {{3, 4}});
}

TEST_F(PenTest, RotationFollowsThePathOrTakesRandomTurns) {
  pen_->setDrawStep(5);
  pen_->setPenAutoRotate(true);
  pen_->beginDrawContinuousLine();
  pass([&] { pen_->drawLine({0, 0}, {0, 0}); });  // a tap point: nothing with a direction yet
  EXPECT_TRUE(stamps_.empty());
  pass([&] { pen_->drawLine({0, 0}, {10, 10}); });
  pen_->endDrawContinuousLine();
  ASSERT_EQ(stamps_.size(), 3u);  // the start, turned towards the first step, then two steps
  expectPoints(positionsOf(stamps_), {{0, 0},
                                      {5 * std::sqrt(0.5f), 5 * std::sqrt(0.5f)},
                                      {10 * std::sqrt(0.5f), 10 * std::sqrt(0.5f)}});
  for (const auto& s : stamps_)
    EXPECT_NEAR(s.rotation, -45.0f, 1e-3f);

  // A tap with auto rotation: the end of the line stamps once, turned some way.
  stamps_.clear();
  pen_->beginDrawContinuousLine();
  pass([&] { pen_->drawLine({50, 50}, {50, 50}); });
  pen_->endDrawContinuousLine();
  ASSERT_EQ(stamps_.size(), 1u);
  EXPECT_FALSE(std::isnan(stamps_[0].rotation));
  expectPoints(positionsOf(stamps_), {{50, 50}});

  // Random turns: a range of 0 gives none (no modulo by zero), 30 stays within it.
  pen_->setPenAutoRotate(false);
  pen_->setRandomPenRotate(true, 0);
  stamps_.clear();
  pass([&] { pen_->drawLine({0, 0}, {50, 0}); });
  for (const auto& s : stamps_)
    EXPECT_EQ(s.rotation, 0.0f);
  pen_->setRandomPenRotate(true, 30);
  stamps_.clear();
  pass([&] { pen_->drawLine({0, 0}, {500, 0}); });
  bool turned = false;
  for (const auto& s : stamps_) {
    EXPECT_GT(s.rotation, -30.0f);
    EXPECT_LE(s.rotation, 30.0f);
    turned = turned || s.rotation != 30.0f;
  }
  EXPECT_TRUE(turned);
}

TEST_F(PenTest, SizeRangeAndLook) {
  pen_->setPenSize(2.0f);
  EXPECT_FLOAT_EQ(pen_->getPenSize(), 2.0f);
  EXPECT_FLOAT_EQ(pen_->getPenTextureSize(), 8.0f);
  pen_->setRandomPenSize(0.5f, 1.5f);
  pass([&] { pen_->drawLine({0, 0}, {200, 0}); });
  bool varied = false;
  for (const auto& s : stamps_) {
    EXPECT_GE(s.scale, 0.5f);
    EXPECT_LT(s.scale, 1.5f);
    varied = varied || std::fabs(s.scale - stamps_[0].scale) > 0.01f;
  }
  EXPECT_TRUE(varied);
  EXPECT_FLOAT_EQ(pen_->getPenSize(), 2.0f);  // the template keeps its size
  pen_->setRandomPenSize(3.0f, 3.0f);
  EXPECT_FLOAT_EQ(pen_->getPenSize(), 3.0f);

  pen_->setPenColor({1, 2, 3});
  pen_->setPenOpacity(100);
  pen_->setPenRotate(15.0f);
  pen_->setDrawStep(4);
  pen_->setPenEraserMode(true);
  EXPECT_EQ(pen_->getPenBlendMode(),
            (engine::BlendFunc{engine::blend::kZero, engine::blend::kOneMinusSrcAlpha}));
  engine::RefPtr<ZRPen> copy = pen_->clone();
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->getPenImageFileName(), "pen/dot.png");
  EXPECT_EQ(copy->getPenColor(), (Color3B{1, 2, 3}));
  EXPECT_EQ(copy->getPenOpacity(), 100);
  EXPECT_FLOAT_EQ(copy->getPenRotation(), 15.0f);
  EXPECT_FLOAT_EQ(copy->getPenSize(), 3.0f);
  EXPECT_EQ(copy->getDrawStep(), 4);
  EXPECT_EQ(copy->getPenBlendMode(), pen_->getPenBlendMode());
  pen_->setPenEraserMode(false);
  EXPECT_EQ(pen_->getPenBlendMode(), engine::BlendFunc::alphaPremultiplied());

  EXPECT_EQ(ZRPen::create("pen/missing.png"), nullptr);
  EXPECT_TRUE(logContains("pen/missing.png"));
}

TEST_F(PenTest, GradientColoursWalkThroughThePalette) {
  pen_->setPenColorArray({{0, 0, 0}, {100, 200, 250}});
  pen_->setSmoothPenColorEveryPoint(true, 4);
  pen_->setSmoothPenColor(0, 0);
  std::vector<Color3B> colours;
  for (int i = 0; i < 6; ++i)
    colours.push_back(pen_->getNextSmoothPenColor());
  EXPECT_EQ(colours, (std::vector<Color3B>{{25, 50, 62},
                                           {50, 100, 125},
                                           {75, 150, 187},
                                           {100, 200, 250},
                                           {100, 200, 250},  // the next entry, back to the first
                                           {75, 150, 188}}));
  // Whole steps in the counter carry into the index, kept inside the palette.
  pen_->setSmoothPenColor(0, 9);
  EXPECT_EQ(pen_->getSmoothPenColorIndex(), 0);
  EXPECT_EQ(pen_->getSmoothPenColorCounter(), 1);
  EXPECT_EQ(pen_->getPenColor(), (Color3B{25, 50, 62}));
  pen_->setSmoothPenColor(1, -1);
  EXPECT_EQ(pen_->getSmoothPenColorIndex(), 0);
  EXPECT_EQ(pen_->getSmoothPenColorCounter(), 3);

  // Every stamp takes the next colour; backup and restore bring the place back.
  pen_->backupPenColor();
  pass([&] { pen_->drawLine({0, 0}, {2, 0}); });
  ASSERT_EQ(stamps_.size(), 3u);
  EXPECT_EQ(stamps_[0].color, (Color3B{100, 200, 250}));
  pen_->restorePenColor();
  EXPECT_EQ(pen_->getSmoothPenColorCounter(), 3);

  // Steps of 0 and an empty or shrunk palette are safe.
  pen_->setSmoothPenColorEveryPoint(true, 0);
  pen_->setSmoothPenColor(5, 5);
  pen_->setPenColorArray({{9, 9, 9}});
  EXPECT_EQ(pen_->getNextSmoothPenColor(), (Color3B{9, 9, 9}));
  pen_->setPenColorArray({});
  EXPECT_EQ(pen_->getNextSmoothPenColor(), Color3B::white());
  pen_->setSmoothPenColor(3, 7);
  pen_->randomSmoothPenColor();
  EXPECT_EQ(pen_->getPenColor(), Color3B::white());

  // Random colours come from the palette.
  pen_->setSmoothPenColorEveryPoint(false, 1);
  pen_->setPenColorArray({{1, 0, 0}, {0, 1, 0}});
  pen_->setRandomPenColorEveryPoint(true);
  stamps_.clear();
  pass([&] { pen_->drawLine({0, 0}, {40, 0}); });
  for (const auto& s : stamps_)
    EXPECT_TRUE(s.color == (Color3B{1, 0, 0}) || s.color == (Color3B{0, 1, 0}));
}

TEST_F(PenTest, DoublePenDrawsBothLayers) {
  canvas_testing::addSquarePicture("pen/outer.png", 6, {0, 0, 255, 255});
  canvas_testing::addSquarePicture("pen/inner.png", 2, {255, 0, 0, 255});
  engine::RefPtr<ZRPenDouble> twin = ZRPenDouble::create("pen/outer.png", 128, "pen/inner.png");
  ASSERT_TRUE(twin);
  EXPECT_TRUE(twin->isDoublePen());
  EXPECT_FALSE(pen_->isDoublePen());
  EXPECT_EQ(twin->getPenOpacity(), 128);
  ZRPen* inner = twin->getSecondPen();
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->getParent(), twin.get());
  EXPECT_EQ(inner->getLocalZOrder(), 1);
  std::vector<ZRPenStamp> outerStamps, innerStamps;
  twin->setStampObserver([&](const ZRPenStamp& s) { outerStamps.push_back(s); });
  inner->setStampObserver([&](const ZRPenStamp& s) { innerStamps.push_back(s); });
  twin->setDrawStep(5);
  twin->setPenSize(2.0f);
  EXPECT_EQ(inner->getDrawStep(), 5);
  EXPECT_FLOAT_EQ(inner->getPenSize(), 2.0f);
  twin->beginDrawContinuousLine();
  twin->beginDraw();
  twin->drawLine({0, 0}, {0, 0});
  twin->drawLine({0, 0}, {20, 0});
  twin->endDraw();
  twin->endDrawContinuousLine();
  expectPoints(positionsOf(outerStamps), {{0, 0}, {5, 0}, {10, 0}, {15, 0}, {20, 0}});
  expectPoints(positionsOf(innerStamps), positionsOf(outerStamps));
  EXPECT_FALSE(twin->isDrawContinuousLine());
  EXPECT_FALSE(inner->isDrawContinuousLine());

  engine::RefPtr<ZRPen> copy = twin->clone();
  ASSERT_TRUE(copy);
  EXPECT_TRUE(copy->isDoublePen());
  auto* copyTwin = static_cast<ZRPenDouble*>(copy.get());
  EXPECT_EQ(copyTwin->getSecondPen()->getPenImageFileName(), "pen/inner.png");
  EXPECT_EQ(copyTwin->getPenOpacity(), 128);
  EXPECT_EQ(copyTwin->getSecondPen()->getDrawStep(), 5);
  EXPECT_EQ(ZRPenDouble::create("pen/outer.png", 255, "pen/missing.png"), nullptr);
}

}  // namespace
