// ZRCanvas: touch strokes through the real dispatcher, followed through the pen's stamps
// (headless), and the pictures they leave, read back from GL: taps, stamp spacing, smoothing,
// previews, the double pen, the eraser, undo and flood fill.
#include "framework/draw/zr_canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/scene.h"
#include "framework/draw/zr_graphics.h"
#include "framework/draw/zr_pen_double.h"
#include "framework/utils/zr_utils.h"
#include "framework/zr_sprite.h"
#include "tests/engine/render/gl_test.h"
#include "tests/framework/draw/canvas_fixture.h"
#include "tests/framework/framework_fixture.h"

namespace {

using canvas_testing::positionsOf;
using canvas_testing::squarePen;
using engine::Color4B;
using engine::RefPtr;
using engine::Vec2;

// Compares two point lists in order. The size check is fatal and returns from this helper, so the
// loop cannot index past the shorter list, while the calling test goes on. The 1e-3 margin absorbs
// float rounding along a stroke.
void expectPoints(const std::vector<Vec2>& actual, const std::vector<Vec2>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) {
    EXPECT_NEAR(actual[i].x, expected[i].x, 1e-3f) << "point " << i;
    EXPECT_NEAR(actual[i].y, expected[i].y, 1e-3f) << "point " << i;
  }
}

// ---------------------------------------------------------------- strokes, headless

class CanvasStrokeTest : public framework_testing::FrameworkTest {
 protected:
  // The pen's observer writes into `stamps_` and the canvas callbacks into `calls_`, so a test
  // reads a stroke as two ordered records. The canvas is in the scene and one step has run before
  // the test body sends touches.
  void SetUp() override {
    FrameworkTest::SetUp();
    // The fractions are dropped, which gives a 400 x 300 canvas; the flipped case further down
    // counts on that height.
    canvas_ = ZRCanvas::create(400.7f, 300.2f);
    ASSERT_TRUE(canvas_);
    ZRUtils::randomize(3);
    // The observer keeps the address of `stamps_`, so the pen must not stamp after this fixture is
    // gone.
    pen_ = squarePen("pen/dot.png", 4, {255, 0, 0, 255}, &stamps_);
    canvas_->setPen(pen_.get());
    canvas_->setTouchDrawEnabled(true);
    canvas_->setOnTouchDrawBegan([this](ZRCanvas*, engine::Touch*) { calls_.push_back("began"); });
    canvas_->setOnTouchDrawBeganAfter(
        [this](ZRCanvas*, engine::Touch*) { calls_.push_back("after"); });
    canvas_->setOnTouchDrawing([this](ZRCanvas*, engine::Touch*) { calls_.push_back("drawing"); });
    canvas_->setOnTouchDrawEnd([this](ZRCanvas*, engine::Touch*) { calls_.push_back("end"); });
    scene_->addChild(canvas_.get());
    step();
  }
  // Lets go of the canvas and the pen before the base fixture goes down. The pen pictures sit in
  // the shared texture cache under their keys and would otherwise be carried into the next test.
  void TearDown() override {
    canvas_ = nullptr;
    pen_ = nullptr;
    engine::TextureCache::shared().removeAllTextures();
    FrameworkTest::TearDown();
  }

  RefPtr<ZRCanvas> canvas_;
  // The test's own reference, which keeps the pen alive and open to checks when the canvas gives
  // it up or goes away.
  RefPtr<ZRPen> pen_;
  // Stamps in painting order, redraws included; tests clear it to look at one phase of a stroke.
  std::vector<ZRPenStamp> stamps_;
};

// Besides the stamp, this checks what a tap leaves behind: setPen made the pen a child of the
// canvas, the callbacks came without a "drawing" between them, and neither canvas nor pen still
// holds an open stroke.
TEST_F(CanvasStrokeTest, ATapPaintsExactlyOneStampAtTheTouchPoint) {
  EXPECT_EQ(canvas_->getCanvasSize(), (engine::Size{400, 300}));
  EXPECT_EQ(canvas_->getPen(), pen_.get());
  EXPECT_EQ(pen_->getParent(), canvas_.get());
  tap({120, 80});
  expectPoints(positionsOf(stamps_), {{120, 80}});
  EXPECT_EQ(joinedCalls(), "began,after,end");
  EXPECT_FALSE(canvas_->isTouchDrawing());
  EXPECT_FALSE(pen_->isDrawContinuousLine());
}

// Measured from the finger at 125, the second move would stamp at 135; measured from the last
// stamp at 120, it stamps at 130. The 5 units left up to 135 are shorter than the step, so lifting
// the finger adds nothing.
TEST_F(CanvasStrokeTest, StampsKeepTheStepAndContinueFromTheLastStamp) {
  pen_->setDrawStep(10);
  touchBegan(0, {100, 100});
  EXPECT_TRUE(canvas_->isTouchDrawing());
  touchMoved(0, {125, 100});
  touchMoved(0, {135, 100});
  touchEnded(0, {135, 100});
  // 10 and 20 along the first move; the second move goes on from 120, not from the finger.
  expectPoints(positionsOf(stamps_), {{100, 100}, {110, 100}, {120, 100}, {130, 100}});
  EXPECT_EQ(joinedCalls(), "began,after,drawing,drawing,end");
}

// Taps once per case and checks two separate results: whether the canvas kept the touch from the
// box behind it, and where the pen stamped. The case without a pen shows why both are needed, as
// the touch is claimed there though nothing is painted.
TEST_F(CanvasStrokeTest, WhereATouchMayPaint) {
  // A button behind the canvas shows whether the canvas let a touch through.
  ZRSprite* behind = addBox({200, 150}, {1000, 600});
  // The box joins the scene after the canvas, so it needs the lower order to lie behind it and get
  // just the touches the canvas declines.
  behind->setLocalZOrder(-1);
  recordClicks(behind);
  struct Case {
    const char* name;
    std::function<void(ZRCanvas*)> setUp;
    Vec2 touch;
    bool claimed;
    std::vector<Vec2> stamps;
  };
  const Case cases[] = {
      {"inside", [](ZRCanvas*) {}, {50, 60}, true, {{50, 60}}},
      {"off the canvas", [](ZRCanvas*) {}, {450, 60}, false, {}},
      {"outside the touch rectangle",
       [](ZRCanvas* c) {
         c->setCustomizeTouchRect(engine::Rect{0, 0, 100, 100});
       },
       {150, 60},
       false,
       {}},
      {"drawing outside allowed",
       [](ZRCanvas* c) {
         // By itself this rectangle turns down x = 150, as in the case before; the next setting
         // lifts that limit.
         c->setCustomizeTouchRect(engine::Rect{0, 0, 100, 100});
         c->setTouchDrawOutside(true);
       },
       {150, 60},
       true,
       {{150, 60}}},
      {"offset and flipped",
       [](ZRCanvas* c) {
         // The offset is applied before the flip: (50, 60) moves to (60, 55), and 55 mirrored in
         // the height of 300 gives 245. Flipping first would end at 240 - 5 = 235.
         c->setTouchDrawOffset({10, -5});
         c->setTouchDrawFlipY(true);
       },
       {50, 60},
       true,
       {{60, 245}}},
      {"drawing off", [](ZRCanvas* c) { c->setTouchDrawEnabled(false); }, {50, 60}, false, {}},
      {"layer disabled", [](ZRCanvas* c) { c->setEnabled(false); }, {50, 60}, false, {}},
      {"no pen: claimed, nothing painted",
       [](ZRCanvas* c) { c->setPen(nullptr); },
       {50, 60},
       true,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An earlier case may have left drawing off, the layer disabled or the pen gone, so the
    // settings go back to a common start before the case makes its own change. A new case that
    // touches another setting must reset it here too.
    canvas_->setTouchDrawEnabled(true);
    canvas_->setEnabled(true);
    canvas_->setCustomizeTouchRect(engine::Rect{0, 0, 400, 300});
    canvas_->setTouchDrawOutside(false);
    canvas_->setTouchDrawOffset({});
    canvas_->setTouchDrawFlipY(false);
    canvas_->setPen(pen_.get());
    c.setUp(canvas_.get());
    stamps_.clear();
    calls_.clear();
    tap(c.touch);
    clock().advanceMilliseconds(1000);  // no double clicks on the box
    // "click" is recorded when the box gets the tap, so its absence must match a claimed touch.
    EXPECT_EQ(std::find(calls_.begin(), calls_.end(), "click") == calls_.end(), c.claimed);
    expectPoints(positionsOf(stamps_), c.stamps);
  }
}

TEST_F(CanvasStrokeTest, NoMoveDrawingPaintsOnlyTheTouchDownPoint) {
  // The fourth argument turns off painting on moves, so the drag to x = 60 adds nothing to the
  // stamp of the touch down.
  canvas_->setTouchDrawEnabled(true, false, false, true);
  drag({10, 10}, {60, 10}, 5);
  expectPoints(positionsOf(stamps_), {{10, 10}});
}

// The move to (123, 101) is about 3.2 from (120, 100) and is dropped like the first one. Two of
// the four moves are left, and these give both the "drawing" callbacks and the recorded points.
TEST_F(CanvasStrokeTest, SmoothModeDropsShortMovesAndRedrawsTheStrokeAsCurves) {
  canvas_->setTouchDrawEnabled(true, false, true);
  pen_->setDrawStep(2);
  touchBegan(0, {100, 100});
  touchMoved(0, {102, 100});  // under 5: neither drawn nor recorded
  touchMoved(0, {120, 100});
  touchMoved(0, {123, 101});
  touchMoved(0, {140, 100});
  EXPECT_EQ(joinedCalls(), "began,after,drawing,drawing");
  expectPoints(canvas_->getTouchDrawPoints(), {{100, 100}, {120, 100}, {140, 100}});
  // Forgets the stamps painted while the finger moved, so the checks below see the redraw on
  // lifting alone.
  stamps_.clear();
  touchEnded(0, {140, 100});
  // A straight stroke keeps two key points and redraws as one straight line.
  expectPoints(canvas_->getTouchDrawSmoothPoints(), {{100, 100}, {140, 100}});
  // 40 units at a step of 2 make 20 gaps and so 21 stamps, with both ends of the line painted.
  ASSERT_EQ(stamps_.size(), 21u);
  for (size_t i = 0; i < stamps_.size(); ++i)
    EXPECT_NEAR(stamps_[i].position.x, 100.0f + 2.0f * static_cast<float>(i), 1e-3f);
  EXPECT_FALSE(canvas_->getTempRender()->isVisible());
}

// Feeds in dense strokes, with 5 units between neighbours in the three long ones, and expects back
// the few points where the direction changes, plus the two ends.
TEST_F(CanvasStrokeTest, KeyPointsOfAStroke) {
  struct Case {
    const char* name;
    std::vector<Vec2> points;
    std::vector<Vec2> keys;
  };
  std::vector<Vec2> line, corner, square;
  for (int i = 0; i <= 20; ++i)
    line.push_back({static_cast<float>(5 * i), 0.0f});
  for (int i = 0; i <= 20; ++i)
    corner.push_back({0.0f, static_cast<float>(5 * i)});
  // Starts at 1 because the loop above already ended on (0, 100), which would otherwise be in the
  // list twice.
  for (int i = 1; i <= 20; ++i)
    corner.push_back({static_cast<float>(5 * i), 100.0f});
  // Round a square, 5 points apart, back to the start.
  for (int i = 0; i < 20; ++i)
    square.push_back({static_cast<float>(5 * i), 0.0f});
  // Begins at the corner (100, 0), which the side before stopped short of at x = 95, so no point
  // comes twice in a row.
  for (int i = 0; i < 20; ++i)
    square.push_back({100.0f, static_cast<float>(5 * i)});
  for (int i = 0; i < 20; ++i)
    square.push_back({static_cast<float>(100 - 5 * i), 100.0f});
  // Goes one step further than the other sides, to (0, 0), so that the first point returns as the
  // last and the stroke is closed.
  for (int i = 0; i <= 20; ++i)
    square.push_back({0.0f, static_cast<float>(100 - 5 * i)});
  const Case cases[] = {
      {"none", {}, {}},
      {"two points are kept", {{1, 1}, {9, 9}}, {{1, 1}, {9, 9}}},
      {"a straight stroke keeps its ends", line, {{0, 0}, {100, 0}}},
      {"a corner is found", corner, {{0, 0}, {0, 100}, {100, 100}}},
      {"a closed stroke keeps its corners and ends where it began",
       square,
       {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The leftover point shows that the function replaces the list's contents: for an empty stroke
    // it has to come back empty, not with (7, 7) still in it.
    std::vector<Vec2> keys{{7, 7}};
    ZRCanvas::computeBezierCurveKeyPoint(c.points, &keys);
    expectPoints(keys, c.keys);
  }
}

TEST_F(CanvasStrokeTest, AutoRotationLinesGetTheirLastStampInDeferredModes) {
  // A tap with an auto-rotating pen stamps only when the line ends; in preview and smooth
  // modes that stamp must still reach the stroke before it is kept.
  pen_->setPenAutoRotate(true);
  for (bool smooth : {false, true}) {
    SCOPED_TRACE(smooth ? "smooth" : "normal");
    canvas_->setTouchDrawEnabled(true, false, smooth);
    stamps_.clear();
    tap({30, 30});
    // One stamp in all: the late stamp must appear, and the smooth redraw on lifting must not
    // paint the single point a second time.
    expectPoints(positionsOf(stamps_), {{30, 30}});
  }
}

// Callbacks run in the middle of the canvas's touch handling, so its state may change under it.
// First the pen is taken away before the first stamp, which must leave no stroke open; then the
// canvas itself goes away during a move.
TEST_F(CanvasStrokeTest, CallbacksMayRemoveTheCanvasOrTakeThePen) {
  canvas_->setOnTouchDrawBegan([](ZRCanvas* c, engine::Touch* t) {
    EXPECT_NE(t, nullptr);
    c->setPen(nullptr);
  });
  tap({20, 20});
  EXPECT_TRUE(stamps_.empty());
  EXPECT_FALSE(canvas_->isTouchDrawing());

  canvas_->setPen(pen_.get());
  // Without this the first callback would take the pen away again and the second stroke would
  // never get as far as a move.
  canvas_->setOnTouchDrawBegan(nullptr);
  canvas_->setOnTouchDrawing([this](ZRCanvas* c, engine::Touch*) {
    // This gives up the scene's reference and the next line the fixture's, both while the canvas
    // is still inside its own callback. Touch handling after the callback therefore cannot rely on
    // those two to keep the canvas alive.
    c->removeFromParent();
    canvas_ = nullptr;
  });
  touchBegan(0, {20, 20});
  touchMoved(0, {40, 20});
  EXPECT_EQ(canvas_, nullptr);
  // The finger is still down after its canvas has left; the rest of the touch has to pass without
  // it.
  touchMoved(0, {60, 20});
  touchEnded(0, {60, 20});
  EXPECT_FALSE(pen_->isDrawContinuousLine());  // the stroke ended as the canvas left
}

// The stroke belongs to the finger that began it. Finger 1 goes down, moves and lifts in between,
// yet it leaves no stamp near (300, 200), and its lift does not end the stroke of finger 0.
TEST_F(CanvasStrokeTest, ASecondFingerDoesNotStartAnotherStroke) {
  pen_->setDrawStep(10);
  touchBegan(0, {100, 100});
  touchBegan(1, {300, 200});
  touchMoved(1, {320, 200});
  touchMoved(0, {120, 100});
  touchEnded(1, {320, 200});
  EXPECT_TRUE(canvas_->isTouchDrawing());
  touchEnded(0, {120, 100});
  expectPoints(positionsOf(stamps_), {{100, 100}, {110, 100}, {120, 100}});
  EXPECT_FALSE(canvas_->isTouchDrawing());
}

// Goes through the ways a stroke can end other than by a plain lift. In each the canvas and the
// pen must both be out of the stroke afterwards, or the next one would start from a stale state.
TEST_F(CanvasStrokeTest, ACancelledStrokeEndsLikeALiftedFinger) {
  touchBegan(0, {10, 10});
  touchCancelled(0, {10, 10});
  EXPECT_FALSE(canvas_->isTouchDrawing());
  EXPECT_FALSE(pen_->isDrawContinuousLine());
  EXPECT_EQ(joinedCalls(), "began,after,end");

  // Switching drawing off mid-stroke still lets the stroke end.
  calls_.clear();
  touchBegan(0, {10, 10});
  // Switching off refuses new strokes but leaves the open one running, so the lift below still
  // brings the "end" callback.
  canvas_->setTouchDrawEnabled(false);
  touchEnded(0, {10, 10});
  EXPECT_FALSE(canvas_->isTouchDrawing());
  EXPECT_FALSE(pen_->isDrawContinuousLine());
  EXPECT_EQ(joinedCalls(), "began,after,end");

  // The handlers take null touches and events; an end without a touch ends the stroke.
  canvas_->setTouchDrawEnabled(true);
  EXPECT_FALSE(canvas_->onTouchBegan(nullptr, nullptr));
  canvas_->onTouchMoved(nullptr, nullptr);
  touchBegan(0, {10, 10});
  canvas_->onTouchEnded(nullptr, nullptr);
  EXPECT_FALSE(canvas_->isTouchDrawing());
  EXPECT_FALSE(pen_->isDrawContinuousLine());
  // The harness finger is still down although the stroke has ended; this late end finds no stroke
  // to close.
  touchEnded(0, {10, 10});
}

// Covers the undo calls that must fail without harm: pushing when the picture cannot be read,
// undoing with nothing kept, and pushing with undo switched off.
TEST_F(CanvasStrokeTest, UndoWithoutAPictureToReadAndWithNoRoomIsSafe) {
  // No GL here: the picture cannot be read, so nothing is kept and nothing is lost.
  canvas_->setEnableUndo(true, 2);
  EXPECT_FALSE(canvas_->pushUndo());
  EXPECT_TRUE(logContains("pushUndo: get render image failed."));
  EXPECT_EQ(canvas_->getUndoSize(), 0);
  EXPECT_FALSE(canvas_->undo());
  // A capacity of 0 keeps nothing; strokes go on as usual.
  canvas_->setEnableUndo(true, 0);
  tap({10, 10});
  EXPECT_EQ(stamps_.size(), 1u);
  EXPECT_FALSE(canvas_->isUndoAble());
  // Off wins over the capacity: even with room for 3, pushUndo is refused.
  canvas_->setEnableUndo(false, 3);
  EXPECT_FALSE(canvas_->isEnableUndo());
  EXPECT_FALSE(canvas_->pushUndo());
}

// Zero, negative, NaN and huge sizes give null from `create`, while a bad size passed to an
// existing canvas leaves it as it was. The second half checks what a clone takes over.
TEST_F(CanvasStrokeTest, CreationAndSizes) {
  EXPECT_EQ(ZRCanvas::create(0, 10), nullptr);
  EXPECT_EQ(ZRCanvas::create(-5, 10), nullptr);
  EXPECT_EQ(ZRCanvas::create(NAN, 10), nullptr);
  EXPECT_EQ(ZRCanvas::create(10, 1e12f), nullptr);
  canvas_->setCustomizeTouchRect(engine::Rect{0, 0, 10, 10});
  canvas_->setCanvasSize(200, 100);
  EXPECT_EQ(canvas_->getCanvasSize(), (engine::Size{200, 100}));
  EXPECT_EQ(canvas_->getContentSize(), (engine::Size{200, 100}));
  // Resizing replaces the custom 10 x 10 touch rectangle with the full new area, so a custom one
  // has to be set again after a resize.
  EXPECT_EQ(canvas_->getTouchDrawRect(), (engine::Rect{0, 0, 200, 100}));
  EXPECT_EQ(canvas_->getRender()->getPixelsWide(), 200);
  // The temporary picture has to follow the size as well, since smooth and preview strokes are
  // painted there first.
  EXPECT_EQ(canvas_->getTempRender()->getPixelsWide(), 200);
  canvas_->setCanvasSize(-1, 100);
  EXPECT_EQ(canvas_->getCanvasSize(), (engine::Size{200, 100}));

  canvas_->setTouchDrawEnabled(true, true, false);
  canvas_->setTouchDrawOffset({3, 4});
  ZRBase* copy = canvas_->clone(true, true);
  ASSERT_NE(copy, nullptr);
  auto* other = dynamic_cast<ZRCanvas*>(copy);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->getCanvasSize(), (engine::Size{200, 100}));
  EXPECT_TRUE(other->isTouchDrawEnabled());
  EXPECT_TRUE(other->isTouchDrawPreviewOnly());
  EXPECT_EQ(other->getTouchDrawOffset(), (Vec2{3, 4}));
  ASSERT_NE(other->getPen(), nullptr);
  // The clone gets a pen of its own with the same picture. A pen is a child of its canvas and a
  // node has one parent, so the two could not share it.
  EXPECT_NE(other->getPen(), pen_.get());
  EXPECT_EQ(other->getPen()->getPenImageFileName(), "pen/dot.png");
}

// ---------------------------------------------------------------- pictures, with GL

constexpr Color4B kClear{0, 0, 0, 0};
// Full alpha matters here: premultiplying leaves these values unchanged, so pixels read back can
// be compared with them directly.
constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kGreen{0, 255, 0, 255};

// Draws on a real GL canvas and reads back the pixels. Taps are given in screen points that
// coincide with canvas points, so a tap at (20, 30) is looked up at (20, 30) through `at`.
class CanvasPictureTest : public engine::testing::GLTest {
 protected:
  // Side of the canvas in pixels. `at` uses it to turn y up into image rows, so that helper fits
  // pictures of this size and not those taken after a resize.
  static constexpr int kSize = 64;

  void SetUp() override {
    GLTest::SetUp();
    // A skip in the base SetUp returns from that function alone, so this one has to stop by
    // itself. The test body is then not run, but TearDown is, and it copes with the members still
    // being null.
    if (IsSkipped()) return;
    // This is static and outlives a test; it is reset here and again in TearDown so that no value
    // carries over between tests.
    ZRBase::globalMovingTouchId = -1;
    scene_ = engine::Scene::create();
    canvas_ = ZRCanvas::create(kSize, kSize);
    ASSERT_TRUE(canvas_);
    pen_ = squarePen("pen/red4.png", 4, kRed);
    canvas_->setPen(pen_.get());
    canvas_->setTouchDrawEnabled(true);
    scene_->addChild(canvas_.get());
    runAndDraw(scene_.get());
  }
  void TearDown() override {
    // The canvas, pen and scene go before GLTest::TearDown, so the fixture holds no GL pictures
    // once the base has shut down.
    canvas_ = nullptr;
    pen_ = nullptr;
    scene_ = nullptr;
    GLTest::TearDown();
    ZRBase::globalMovingTouchId = -1;
  }

  /// The picture, upright.
  RefPtr<engine::Image> picture() {
    RefPtr<engine::Image> image = canvas_->getCanvasImageNew();
    EXPECT_TRUE(image);
    return image;
  }
  /// A pixel of the picture at canvas point (x, y), y up.
  Color4B at(engine::Image* image, int x, int y) { return image->getPixel(x, kSize - 1 - y); }
  // Looks at the whole picture, so stray stamps far from the expected place show up too. Rows need
  // no flipping because the position does not matter for a count.
  int countColor(engine::Image* image, Color4B color) {
    int n = 0;
    for (int y = 0; y < image->getHeight(); ++y)
      for (int x = 0; x < image->getWidth(); ++x)
        if (engine::testing::colorNear(image->getPixel(x, y), color, 2)) ++n;
    return n;
  }

  RefPtr<engine::Scene> scene_;
  RefPtr<ZRCanvas> canvas_;
  RefPtr<ZRPen> pen_;
};

// A macro, so that a failure reports the line of the calling test. It works just inside the
// fixture because it calls `at`, and it evaluates its arguments more than once, so pass none with
// side effects.
#define EXPECT_AT(image, x, y, color)                                        \
  EXPECT_TRUE(engine::testing::colorNear(at((image), (x), (y)), (color), 2)) \
      << "(" << (x) << ", " << (y) << ") is " << engine::testing::describe(at((image), (x), (y)))

TEST_F(CanvasPictureTest, ATapIsOneStamp) {
  tap({20, 30});
  RefPtr<engine::Image> image = picture();
  ASSERT_TRUE(image);
  // A 4 x 4 stamp centred on (20, 30) covers the pixels 18-21 by 28-31.
  EXPECT_EQ(countColor(image.get(), kRed), 16);
  EXPECT_AT(image.get(), 20, 30, kRed);
  EXPECT_AT(image.get(), 18, 28, kRed);
  EXPECT_AT(image.get(), 21, 31, kRed);
  EXPECT_AT(image.get(), 22, 30, kClear);
  EXPECT_AT(image.get(), 20, 32, kClear);
  EXPECT_AT(image.get(), 17, 30, kClear);
  // And the picture is on the screen where the canvas is.
  step();
  EXPECT_PIXEL_NEAR(20, 30, kRed, 2);
  // The inner parentheses are needed: the preprocessor would split the colour at its commas, as
  // braces do not protect them.
  EXPECT_PIXEL_NEAR(30, 30, (Color4B{0, 0, 0, 255}), 0);
}

TEST_F(CanvasPictureTest, StampsAreSpacedByTheStep) {
  pen_->setDrawStep(10);
  pen_->setPenSize(0.5f);  // 2 x 2
  // Stamps fall at 10, 20 and 30; the end at 35 is half a step further and gets none. A 2-pixel
  // stamp at 10 covers columns 9 and 10, so the points halfway between stay clear.
  drag({10, 40}, {35, 40}, 1);
  RefPtr<engine::Image> image = picture();
  for (int x : {10, 20, 30})
    EXPECT_AT(image.get(), x, 40, kRed);
  for (int x : {15, 25, 35})
    EXPECT_AT(image.get(), x, 40, kClear);
}

// Both modes paint into the temporary picture while the finger is down. They differ on lifting: a
// smooth stroke is carried into the canvas picture, a preview-only stroke is dropped.
TEST_F(CanvasPictureTest, SmoothAndPreviewStrokesWaitInTheTemporaryPicture) {
  struct Case {
    const char* name;
    bool previewOnly;
    bool smooth;
    bool kept;
  };
  const Case cases[] = {{"smooth", false, true, true}, {"preview only", true, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The smooth case leaves its stroke in the picture, which would spoil the count of 0 in the
    // next case.
    canvas_->clear(0, 0, 0, 0);
    canvas_->setTouchDrawEnabled(true, c.previewOnly, c.smooth);
    touchBegan(0, {10, 20});
    touchMoved(0, {50, 20});
    // While the finger is down the stroke shows from the temporary picture only.
    EXPECT_TRUE(canvas_->getTempRender()->isVisible());
    EXPECT_EQ(countColor(picture().get(), kRed), 0);
    // The screen changes with the next frame, so one has to be drawn before its pixels are read.
    step();
    EXPECT_PIXEL_NEAR(30, 20, kRed, 2);
    touchEnded(0, {50, 20});
    EXPECT_FALSE(canvas_->getTempRender()->isVisible());
    RefPtr<engine::Image> image = picture();
    EXPECT_TRUE(engine::testing::colorNear(at(image.get(), 30, 20), c.kept ? kRed : kClear, 2));
    EXPECT_TRUE(engine::testing::colorNear(at(image.get(), 30, 30), kClear, 2));
  }
}

// Across the stroke at y = 30, the blue 8-pixel stamp covers rows 26-33 and the red 4-pixel one
// rows 28-31. Hence red in the middle, blue at 33 and 26, and nothing at 35.
TEST_F(CanvasPictureTest, TheDoublePenKeepsItsInnerStrokeOnTop) {
  canvas_testing::addSquarePicture("pen/blue8.png", 8, kBlue);
  canvas_testing::addSquarePicture("pen/red4b.png", 4, kRed);
  RefPtr<ZRPenDouble> twin = ZRPenDouble::create("pen/blue8.png", 255, "pen/red4b.png");
  ASSERT_TRUE(twin);
  canvas_->setPen(twin.get());
  drag({10, 30}, {50, 30}, 4);
  RefPtr<engine::Image> image = picture();
  for (int x : {10, 22, 37, 50}) {
    EXPECT_AT(image.get(), x, 30, kRed);  // later outer stamps do not cover earlier inner ones
    EXPECT_AT(image.get(), x, 33, kBlue);
    EXPECT_AT(image.get(), x, 26, kBlue);
    EXPECT_AT(image.get(), x, 35, kClear);
  }
  EXPECT_FALSE(canvas_->getPenRenderOuter()->isVisible());
  EXPECT_FALSE(canvas_->getTempRender()->isVisible());
}

TEST_F(CanvasPictureTest, AnAutoRotatingPenLeavesTheStampOfATap) {
  // Such a pen stamps a tap only as its line ends, which must still reach the picture.
  canvas_testing::addSquarePicture("pen/blue8.png", 8, kBlue);
  canvas_testing::addSquarePicture("pen/red4b.png", 4, kRed);
  struct Case {
    const char* name;
    bool smooth;
    bool twin;
  };
  const Case cases[] = {{"normal", false, false}, {"smooth", true, false}, {"double", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    canvas_->clear(0, 0, 0, 0);
    canvas_->setTouchDrawEnabled(true, false, c.smooth);
    RefPtr<ZRPen> pen = pen_;
    if (c.twin) pen = ZRPenDouble::create("pen/blue8.png", 255, "pen/red4b.png");
    pen->setPenAutoRotate(true);
    // Both pens of the pair are switched, so the red inner stamp also has to wait for the end of
    // the line. The cast is valid because `twin` is what made this pen a ZRPenDouble.
    if (c.twin) static_cast<ZRPenDouble*>(pen.get())->getSecondPen()->setPenAutoRotate(true);
    canvas_->setPen(pen.get());
    tap({30, 30});
    RefPtr<engine::Image> image = picture();
    EXPECT_AT(image.get(), 30, 30, kRed);
  }
}

// The eraser is a white picture, but its colour must not show: the 8-pixel stamp centred on (32,
// 32) leaves fully clear pixels, while x = 20 lies outside columns 28-35 and stays blue.
TEST_F(CanvasPictureTest, TheEraserClearsWhereItStamps) {
  canvas_->clear(0, 0, 1, 1);
  RefPtr<ZRPen> eraser = squarePen("pen/erase.png", 8, {255, 255, 255, 255});
  eraser->setPenEraserMode(true);
  canvas_->setPen(eraser.get());
  tap({32, 32});
  RefPtr<engine::Image> image = picture();
  EXPECT_AT(image.get(), 32, 32, kClear);
  EXPECT_AT(image.get(), 20, 32, kBlue);
}

// The picture before each stroke is kept. With room for two, the third stroke pushes out the
// oldest, the empty picture, so two undos lead back to the first dot and a third has nothing to
// restore.
TEST_F(CanvasPictureTest, UndoWithCapacityTwoAfterThreeStrokes) {
  std::vector<int> changes;
  canvas_->setOnUndoChanged([&](ZRCanvas*, CanvasUndoType type) { changes.push_back(type); });
  canvas_->setEnableUndo(true, 2);
  for (int i = 0; i < 3; ++i) {
    tap({10.0f + 20.0f * static_cast<float>(i), 30});
    clock().advanceMilliseconds(1000);
  }
  EXPECT_EQ(canvas_->getUndoSize(), 2);
  // The callback reports 1 for a kept picture and 3 when keeping one pushed out the oldest;
  // further down 2 stands for an undo and 0 for clearing.
  EXPECT_EQ(changes, (std::vector<int>{1, 1, 3}));
  struct Expected {
    Color4B first, second, third;
  };
  const Expected states[] = {{kRed, kRed, kClear}, {kRed, kClear, kClear}};
  for (const Expected& e : states) {
    ASSERT_TRUE(canvas_->undo());
    RefPtr<engine::Image> image = picture();
    EXPECT_AT(image.get(), 10, 30, e.first);
    EXPECT_AT(image.get(), 30, 30, e.second);
    EXPECT_AT(image.get(), 50, 30, e.third);
  }
  EXPECT_FALSE(canvas_->undo());
  EXPECT_EQ(changes, (std::vector<int>{1, 1, 3, 2, 2}));
  // The restored picture is drawn on as before, and shows on the screen the right way up.
  tap({50, 50});
  RefPtr<engine::Image> image = picture();
  EXPECT_AT(image.get(), 10, 30, kRed);
  EXPECT_AT(image.get(), 50, 50, kRed);
  step();
  EXPECT_PIXEL_NEAR(50, 50, kRed, 2);
  EXPECT_PIXEL_NEAR(10, 30, kRed, 2);
  // The tap above has put a new picture into the history, so there is something to clear.
  canvas_->clearUndo(true);
  EXPECT_EQ(changes.back(), 0);
  EXPECT_FALSE(canvas_->isUndoAble());
}

TEST_F(CanvasPictureTest, AGivenHistoryIsKeptWithinTheCapacity) {
  tap({10, 10});
  RefPtr<engine::Image> withDot = picture();
  canvas_->clear(0, 0, 1, 1);
  RefPtr<engine::Image> blue = picture();
  canvas_->clear(0, 0, 0, 0);
  std::vector<RefPtr<engine::Image>> history{blue, withDot, nullptr};
  // With a capacity of 1 the null entry is passed over and the older blue picture dropped, so the
  // one with the dot is what undo brings back.
  canvas_->setEnableUndo(true, 1, &history);
  EXPECT_EQ(canvas_->getUndoSize(), 1);
  ASSERT_TRUE(canvas_->undo());
  RefPtr<engine::Image> image = picture();
  EXPECT_AT(image.get(), 10, 10, kRed);
  EXPECT_AT(image.get(), 40, 40, kClear);
  EXPECT_AT(withDot.get(), 10, 10, kRed);  // the caller's picture is left as it was
  // A picture of another size is refused.
  canvas_->setEnableUndo(true, 2);
  ASSERT_TRUE(canvas_->pushUndo());
  // The kept picture is still 64 x 64 while the canvas is now 32 x 32, so undo must refuse it and
  // log the size.
  canvas_->setCanvasSize(32, 32);
  EXPECT_FALSE(canvas_->undo());
  EXPECT_TRUE(logContains("undo: the picture is 64x64"));
}

TEST_F(CanvasPictureTest, FloodFillInsideAStrokedOutline) {
  // Stamps two pixels wide and one apart overlap, so the outline has no gap through which the fill
  // could run out.
  pen_->setPenSize(0.5f);  // 2 x 2, step 1
  canvas_->beginDraw();
  canvas_->drawLine({10, 10}, {50, 10});
  canvas_->drawLine({50, 10}, {50, 50});
  canvas_->drawLine({50, 50}, {10, 50});
  canvas_->drawLine({10, 50}, {10, 10});
  canvas_->endDraw();
  RefPtr<engine::Image> image = picture();
  // Image rows count downwards, so canvas height 30 becomes row 64 - 1 - 30 = 33.
  ASSERT_TRUE(ZRGraphics::fillColor(image.get(), {30, static_cast<float>(kSize - 1 - 30)}, kGreen,
                                    kRed, 40));
  // Back into the picture.
  RefPtr<engine::Texture2D> texture = engine::Texture2D::create();
  ASSERT_TRUE(texture->initWithImage(image.get()));
  RefPtr<engine::Sprite> filled = engine::Sprite::createWithTexture(texture.get());
  // Emptied first, so that what is read back comes from the filled image alone and not from the
  // strokes still on the canvas.
  canvas_->clear(0, 0, 0, 0);
  canvas_->drawSprite(filled.get(), {kSize / 2.0f, kSize / 2.0f});
  RefPtr<engine::Image> result = picture();
  EXPECT_AT(result.get(), 30, 30, kGreen);
  // A point close to the corner at (10, 50) shows that the fill reached the edges of the square
  // and not just the area round its start.
  EXPECT_AT(result.get(), 12, 48, kGreen);
  EXPECT_AT(result.get(), 10, 30, kRed);
  EXPECT_AT(result.get(), 50, 30, kRed);
  EXPECT_AT(result.get(), 5, 30, kClear);
  EXPECT_AT(result.get(), 30, 55, kClear);
}

TEST_F(CanvasPictureTest, ResizingAndCopyingKeepThePictureUpright) {
  tap({10, 50});                   // near the top left
  canvas_->setCanvasSize(80, 80);  // the old picture sits at the new centre
  RefPtr<engine::Image> resized = canvas_->getCanvasImageNew();
  ASSERT_TRUE(resized);
  // Growing from 64 to 80 adds 8 pixels on each side, so the dot moves from (10, 50) to (18, 58),
  // which is row 79 - 58 = 21 of the image.
  EXPECT_TRUE(engine::testing::colorNear(resized->getPixel(18, 79 - 58), kRed, 2))
      << engine::testing::describe(resized->getPixel(18, 79 - 58));
  EXPECT_TRUE(engine::testing::colorNear(resized->getPixel(18, 79 - 18), kClear, 2));

  RefPtr<ZRCanvas> other = ZRCanvas::create(80, 80);
  // A blue background beforehand shows whether cloneTo wipes its target or merely draws over it.
  other->clear(0, 0, 1, 1);
  canvas_->cloneTo(other.get());
  RefPtr<engine::Image> copy = other->getCanvasImageNew();
  EXPECT_TRUE(engine::testing::colorNear(copy->getPixel(18, 79 - 58), kRed, 2));
  EXPECT_TRUE(engine::testing::colorNear(copy->getPixel(60, 40), kClear, 2));  // cleared first
  // `other` was never given a pen, so this one must have come with the copy.
  ASSERT_NE(other->getPen(), nullptr);
  EXPECT_EQ(other->getPen()->getPenImageFileName(), "pen/red4.png");
}

}  // namespace
