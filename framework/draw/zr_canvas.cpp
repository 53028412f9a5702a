// ZRCanvas: the render textures, drawing passes and continuous lines, touch strokes with their
// smoothing, and the undo history.
#include "framework/draw/zr_canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/events/touch.h"
#include "engine/render/renderer.h"
#include "framework/draw/zr_pen_double.h"
#include "framework/utils/zr_utils.h"

using engine::RefPtr;
using engine::RenderTexture;
using engine::Vec2;

namespace {

// Most pictures reserved up front: a large capacity grows as pictures come.
constexpr int kMaxUndoReserve = 64;
// Key-point detection: a section turns by more than this many degrees ...
constexpr float kKeyPointTurn = 5.0f;
// ... over more than this many points.
constexpr float kKeyPointLength = 10.0f;

}  // namespace

// Paints with a pen into a main render that holds the picture. Stamps are made in passes between
// beginDraw and endDraw, and a continuous line spans many passes between beginContinuousLine and
// endContinuousLine. Preview, smoothed and double-pen strokes gather in a temp render first, and
// ending the line decides whether they reach the picture. The touch handlers drive this sequence
// for one finger at a time, recording an undo picture before the first stamp. Callbacks may change
// the canvas, so methods hold a reference to it while they run.
ZRCanvas* ZRCanvas::create(float width, float height) {
  ZRUtils::randomize();
  auto* canvas = new ZRCanvas();
  // NaN, infinity and huge values become 0, because converting a float outside the range of int is
  // undefined. initWithSize then refuses the 0.
  int w = std::isfinite(width) && std::fabs(width) < 1e9f ? static_cast<int>(width) : 0;
  int h = std::isfinite(height) && std::fabs(height) < 1e9f ? static_cast<int>(height) : 0;
  return engine::autoreleaseIfInitialised(canvas, canvas->initWithSize(w, h));
}

ZRCanvas::~ZRCanvas() = default;

bool ZRCanvas::initWithSize(int width, int height) {
  if (!ZRLayer::init()) return false;
  if (width <= 0 || height <= 0 || width > engine::Image::kMaxDimension ||
      height > engine::Image::kMaxDimension) {
    engine::logWarning("ZRCanvas: %s: %dx%d", "a canvas cannot have the size", width, height);
    return false;
  }
  width_ = width;
  height_ = height;
  touchRect_ = {0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)};
  setContentSize({static_cast<float>(width), static_cast<float>(height)});
  mainRender_ = makeRender();
  if (!mainRender_) return false;
  addChild(mainRender_.get(), kZMainRender);
  flushRenderer();
  return true;
}

// ---------------------------------------------------------------- render textures

RenderTexture* ZRCanvas::makeRender() const {
  // Every render has the size of the canvas and sits at its middle, so that they lie exactly over
  // each other: 200x100 puts each at (100, 50). The result is null when no render can be made.
  RenderTexture* render = RenderTexture::create(width_, height_);
  if (render == nullptr) return nullptr;
  render->getTexture()->setAntiAliasTexParameters();
  render->clear(0.0f, 0.0f, 0.0f, 0.0f);
  render->setAnchorPoint({0.5f, 0.5f});
  render->setPosition(static_cast<float>(width_) * 0.5f, static_cast<float>(height_) * 0.5f);
  return render;
}

void ZRCanvas::flushRenderer() {
  engine::Renderer& renderer = engine::Renderer::shared();
  // Inside an open group this does nothing; rendering happens here only at group depth 0.
  if (renderer.getGroupDepth() == 0) renderer.render();
}

void ZRCanvas::recreateRender(bool flip) {
  // The old render and its texture are held locally, as the member is replaced before the old
  // picture has been drawn into the new render.
  RefPtr<RenderTexture> oldRender = mainRender_;
  RefPtr<engine::Texture2D> oldTexture = oldRender ? oldRender->getTexture() : nullptr;
  RefPtr<RenderTexture> render = makeRender();
  if (!render) return;  // the render texture logged why; the old picture stays
  if (oldRender) removeChild(oldRender.get(), true);
  mainRender_ = render;
  addChild(render.get(), kZMainRender);
  if (oldTexture) {
    RefPtr<engine::Sprite> picture = engine::Sprite::createWithTexture(oldTexture.get());
    // The old picture is placed at the middle and not stretched to the new size.
    picture->setPosition(static_cast<float>(width_) * 0.5f, static_cast<float>(height_) * 0.5f);
    if (flip) picture->setScaleY(-1.0f);
    render->begin();
    render->visitNode(picture.get());
    render->end();
  }
  // The temp render is made anew at the current size, and what it held is not carried over.
  recreateTempRender();
  // Pen renders of the old size would not line up with the picture.
  if (penRenderOuter_) recreatePenRender();
  flushRenderer();
}

void ZRCanvas::createTempRender() {
  if (tempRender_) return;
  tempRender_ = makeRender();
  if (!tempRender_) return;
  // Visibility doubles as a flag: endContinuousLine merges this render only while it is visible,
  // so it starts hidden.
  tempRender_->setVisible(false);
  addChild(tempRender_.get(), kZTempRender);
}

void ZRCanvas::recreateTempRender() {
  if (tempRender_) removeChild(tempRender_.get(), true);
  // Without this, createTempRender would find the old render and return early.
  tempRender_ = nullptr;
  createTempRender();
}

void ZRCanvas::createPenRender() {
  if (penRenderOuter_ && penRenderInner_) return;
  penRenderOuter_ = makeRender();
  penRenderInner_ = makeRender();
  // The two layers exist together or not at all, so one failure gives up both.
  if (!penRenderOuter_ || !penRenderInner_) {
    penRenderOuter_ = nullptr;
    penRenderInner_ = nullptr;
    return;
  }
  penRenderOuter_->setVisible(false);
  penRenderInner_->setVisible(false);
  addChild(penRenderOuter_.get(), kZPenRenderOuter);
  addChild(penRenderInner_.get(), kZPenRenderInner);
}

void ZRCanvas::recreatePenRender() {
  if (penRenderOuter_) removeChild(penRenderOuter_.get(), true);
  if (penRenderInner_) removeChild(penRenderInner_.get(), true);
  penRenderOuter_ = nullptr;
  penRenderInner_ = nullptr;
  createPenRender();
}

// ---------------------------------------------------------------- size and pen

void ZRCanvas::setCanvasSize(int width, int height) {
  if (width == width_ && height == height_) return;
  if (width <= 0 || height <= 0 || width > engine::Image::kMaxDimension ||
      height > engine::Image::kMaxDimension) {
    engine::logWarning("ZRCanvas: %s: %dx%d", "a canvas cannot have the size", width, height);
    return;
  }
  // The fields change before recreateRender, since makeRender reads them. The touch area goes back
  // to the whole canvas, and undo pictures of the former size will be refused by undo.
  width_ = width;
  height_ = height;
  touchRect_ = {0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)};
  setContentSize({static_cast<float>(width), static_cast<float>(height)});
  recreateRender(true);
}

engine::Size ZRCanvas::getCanvasSize() const {
  return {static_cast<float>(width_), static_cast<float>(height_)};
}

void ZRCanvas::setPen(ZRPen* pen) {
  if (pen == pen_.get()) return;
  // Keeps the new pen alive until pen_ takes its own reference.
  RefPtr<ZRPen> keep(pen);
  // A line the old pen is drawing is finished with it, so its stamps are not left behind.
  if (pen_ && pen_->isDrawContinuousLine()) endContinuousLine(touchDrawing_);
  if (pen_) removeChild(pen_.get(), true);
  // Assigned only after the old line has ended, because endContinuousLine works on pen_. With null
  // the canvas has no pen and drawing calls do nothing.
  pen_ = pen;
  if (pen_) {
    // A node has one parent at a time, so a pen in use elsewhere leaves there first, without
    // cleanup.
    if (pen_->getParent() != nullptr) pen_->removeFromParentAndCleanup(false);
    addChild(pen_.get(), kZPen);
  }
}

// ---------------------------------------------------------------- the picture

void ZRCanvas::clear(float r, float g, float b, float a) {
  // The old picture is not recorded for undo; a caller who wants it back pushes it first.
  mainRender_->clear(r, g, b, a);
  flushRenderer();
}

void ZRCanvas::clearWithRandomColor() {
  if (!randomColors_.empty()) {
    const engine::Color3B& c = randomColors_[static_cast<size_t>(
        ZRUtils::randomInt(static_cast<int>(randomColors_.size())))];
    // Colour bytes are scaled to the range 0 to 1: 51 becomes 0.2.
    clear(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f);
    return;
  }
  // Three separate statements fix which random value goes to which channel, as C++ leaves the
  // order of evaluating arguments open.
  float r = ZRUtils::randomUnit();
  float g = ZRUtils::randomUnit();
  float b = ZRUtils::randomUnit();
  clear(r, g, b, 1.0f);
}

engine::Sprite* ZRCanvas::getCanvasSprite() const {
  return mainRender_->getSprite();
}

RefPtr<engine::Image> ZRCanvas::getCanvasImageNew() {
  return mainRender_->newImage(true);
}

bool ZRCanvas::readCanvasImage(engine::Image* image) {
  return mainRender_->readImage(image);
}

void ZRCanvas::drawSprite(engine::Sprite* sprite, const Vec2& position) {
  if (sprite == nullptr) return;
  RefPtr<engine::Sprite> keep(sprite);
  mainRender_->begin();
  // The sprite's own position is overwritten and stays so after the call.
  sprite->setPosition(position);
  mainRender_->visitNode(sprite);
  mainRender_->end();
  flushRenderer();
}

// Opens the picture for drawing by the caller, who must close it with endRenderVisit.
void ZRCanvas::beginRenderVisit() {
  mainRender_->begin();
}

void ZRCanvas::endRenderVisit(bool flush) {
  mainRender_->end();
  if (flush) flushRenderer();
}

void ZRCanvas::cloneTo(ZRCanvas* other) {
  if (other == nullptr || other == this) return;
  RefPtr<ZRCanvas> keep(other);
  RenderTexture* target = other->getRender();
  RefPtr<engine::Sprite> picture = engine::Sprite::createWithTexture(mainRender_->getTexture());
  const engine::Size size = other->getCanvasSize();
  picture->setPosition(size.width * 0.5f, size.height * 0.5f);
  picture->setScaleY(-1.0f);  // texture rows run bottom up
  // Clearing first makes this a replacement: the other canvas's picture does not show through
  // transparent parts.
  target->beginWithClear(0.0f, 0.0f, 0.0f, 0.0f);
  target->visitNode(picture.get());
  target->end();
  flushRenderer();
  // The other canvas gets a pen of its own, since a pen is a child node of its canvas. Without a
  // pen here, the other one keeps what it has.
  if (pen_) other->setPen(pen_->clone());
}

// ---------------------------------------------------------------- drawing passes

RenderTexture* ZRCanvas::passTarget() const {
  // Null between passes, and also during a continuous-line pass of a double pen, which stamps into
  // its own two renders.
  return openTarget_.get();
}

void ZRCanvas::beginDraw() {
  // Passes do not nest: a second beginDraw is ignored, and the first endDraw closes the pass.
  if (!pen_ || passOpen_) return;
  passOpen_ = true;
  // Remembered so that endDraw finishes the pen that opened the pass, even if setPen has changed
  // it since.
  passPen_ = pen_;
  if (pen_->isDoublePen() && pen_->isDrawContinuousLine()) {
    // The two layers stamp into their own renders; they show while the pass runs.
    passShowsPenRenders_ = true;
    if (penRenderOuter_) penRenderOuter_->setVisible(true);
    if (penRenderInner_) penRenderInner_->setVisible(true);
  } else {
    // Preview and smoothed strokes stay out of the picture until endContinuousLine redraws, merges
    // or drops them. Other strokes go directly into the main render.
    bool deferred = (previewOnly_ || smooth_) && pen_->isDrawContinuousLine() && tempRender_;
    openTarget_ = deferred ? tempRender_ : mainRender_;
    openTarget_->begin();
  }
  pen_->beginDraw();
}

void ZRCanvas::endDraw() {
  if (!passOpen_) return;
  RefPtr<ZRCanvas> keep(this);
  // A local copy, because passPen_ is cleared before the pen's last call.
  RefPtr<ZRPen> pen = passPen_;
  pen->endDraw();
  if (openTarget_) openTarget_->end();
  if (passShowsPenRenders_ && penRenderOuter_ && penRenderInner_) {
    // The stroke so far: the outer layer with the inner one on top.
    if (tempRender_) {
      // Rebuilt from empty on each pass: the pen renders already hold the whole stroke, and adding
      // them to the former result would lay translucent paint down twice.
      tempRender_->beginWithClear(0.0f, 0.0f, 0.0f, 0.0f);
      tempRender_->visitNode(penRenderOuter_.get());
      tempRender_->visitNode(penRenderInner_.get());
      tempRender_->end();
    }
    penRenderOuter_->setVisible(false);
    penRenderInner_->setVisible(false);
  }
  openTarget_ = nullptr;
  passShowsPenRenders_ = false;
  passOpen_ = false;
  passPen_ = nullptr;
  flushRenderer();
  pen->resetBatchIndex();
}

void ZRCanvas::beginDrawWithClear(float r, float g, float b, float a) {
  // The picture is cleared even when beginDraw then does nothing, for want of a pen or because a
  // pass is open.
  mainRender_->clear(r, g, b, a);
  beginDraw();
}

void ZRCanvas::drawLine(const Vec2& from, const Vec2& to) {
  if (pen_) pen_->drawLine(from, to);
}

void ZRCanvas::drawPoint(const Vec2& point) {
  // A dot is a line of no length, so it takes the same path through the pen.
  drawLine(point, point);
}

void ZRCanvas::drawBezier(const Vec2& p0, const Vec2& c1, const Vec2& c2, const Vec2& p3) {
  if (pen_) pen_->drawBezier(p0, c1, c2, p3);
}

void ZRCanvas::drawSmoothLine(const std::vector<Vec2>& points, float smoothness) {
  if (pen_) pen_->drawSmoothLine(points, smoothness);
}

// ---------------------------------------------------------------- continuous lines

void ZRCanvas::beginContinuousLine(bool fromTouch) {
  if (!pen_) return;
  if (pen_->isDoublePen()) {
    createPenRender();
    if (penRenderOuter_ && penRenderInner_) {
      // The layers are kept from one stroke to the next, so the previous stroke has to be wiped.
      penRenderOuter_->clear(0.0f, 0.0f, 0.0f, 0.0f);
      penRenderInner_->clear(0.0f, 0.0f, 0.0f, 0.0f);
      if (auto* twin = dynamic_cast<ZRPenDouble*>(pen_.get()))
        twin->setPenRender(penRenderOuter_.get(), penRenderInner_.get());
    }
  }
  // Only a plain touch stroke with a single pen skips the temp render; its stamps go straight into
  // the picture and there is nothing to merge at the end.
  if (pen_->isDoublePen() || !fromTouch || previewOnly_ || smooth_) {
    createTempRender();
    if (tempRender_) {
      tempRender_->clear(0.0f, 0.0f, 0.0f, 0.0f);
      tempRender_->setVisible(true);
    }
  }
  pen_->beginDrawContinuousLine();
  flushRenderer();
}

void ZRCanvas::endContinuousLine(bool fromTouch) {
  if (!pen_) return;
  RefPtr<ZRCanvas> keep(this);
  RefPtr<ZRPen> pen = pen_;
  const bool autoRotation = pen->isPenAutoRotate();
  bool lineEnded = false;
  if (tempRender_ && tempRender_->isVisible()) {
    // A smoothed stroke was drawn raw while the finger moved. Now it is wiped and drawn again as a
    // curve through the key points of the recorded path.
    if (fromTouch && smooth_ && !previewOnly_) {
      // The colour saved in onTouchBegan comes back, so the redraw starts with the one the stroke
      // began with.
      pen->restorePenColor();
      computeBezierCurveKeyPoint(touchPoints_, &smoothPoints_);
      // The line starts again for the redraw. Beginning it anew is ending it and beginning
      // again, without the closing stamp an auto-rotating pen would make only to be cleared.
      pen->beginDrawContinuousLine();
      if (penRenderOuter_) penRenderOuter_->clear(0.0f, 0.0f, 0.0f, 0.0f);
      if (penRenderInner_) penRenderInner_->clear(0.0f, 0.0f, 0.0f, 0.0f);
      tempRender_->clear(0.0f, 0.0f, 0.0f, 0.0f);
      // smooth_ is set and the pen is in a continuous line, so this pass goes to the temp render
      // again, not into the picture.
      beginDraw();
      pen->drawSmoothLine(smoothPoints_, 0.0f);
      endDraw();
    }
    // The last stamp of an auto-rotating line joins the stroke before it is kept.
    if (autoRotation) {
      beginDraw();
      pen->endDrawContinuousLine();
      endDraw();
      lineEnded = true;
    }
    // A touch preview is dropped here; a line drawn by code is merged even in preview mode.
    if (!(fromTouch && previewOnly_)) {
      mainRender_->begin();
      mainRender_->visitNode(tempRender_.get());
      mainRender_->end();
    }
    tempRender_->setVisible(false);
    flushRenderer();
  }
  // Reached with lineEnded still false when nothing was deferred or the pen does not auto-rotate.
  // The flag keeps the pen from ending its line twice.
  if (!lineEnded) {
    if (autoRotation) {
      // The closing stamp needs an open pass to land in, while a pen that does not rotate can end
      // its line outside one.
      beginDraw();
      pen->endDrawContinuousLine();
      endDraw();
    } else {
      pen->endDrawContinuousLine();
    }
  }
  // The double pen lets go of the canvas's renders once the line is over.
  if (auto* twin = dynamic_cast<ZRPenDouble*>(pen.get())) twin->setPenRender(nullptr, nullptr);
}

// ---------------------------------------------------------------- touch drawing

void ZRCanvas::setTouchDrawEnabled(bool enabled, bool previewOnly, bool smooth,
                                   bool noMoveDrawing) {
  // Only settings change here. A stroke under way is not ended, and lifting the finger still
  // finishes it.
  touchDrawEnabled_ = enabled;
  previewOnly_ = previewOnly;
  smooth_ = smooth;
  noMoveDrawing_ = noMoveDrawing;
}

Vec2 ZRCanvas::touchPoint(engine::Touch* touch) const {
  Vec2 point = convertToNodeSpace(touch->getLocation()) + touchOffset_;
  // The offset is added before the flip: with height 100, y 30 and offset 10, the result is 100 -
  // 40 = 60.
  if (flipY_) point.y = static_cast<float>(height_) - point.y;
  return point;
}

bool ZRCanvas::onTouchBegan(engine::Touch* touch, engine::Event* event) {
  // One stroke at a time: a second finger does not start another.
  if (touch == nullptr || !touchDrawEnabled_ || !isEnabled() || touchDrawing_) return false;
  Vec2 point = touchPoint(touch);
  // The test uses the shifted and flipped point, the one that would be painted.
  if (!drawOutside_ && !touchRect_.containsPoint(point)) return false;
  RefPtr<ZRCanvas> keep(this);
  ZRBase::onTouchBegan(touch, event);
  if (!pen_) return true;  // claimed, nothing to paint with
  // Set before the callback, so that a callback which ends the stroke can clear it and be noticed
  // below.
  touchDrawing_ = true;
  strokeTouchId_ = touch->getId();
  if (onDrawBegan_) {
    // Calling a copy lets the callback replace or clear the member while it runs.
    TouchDrawCallback callback = onDrawBegan_;
    callback(this, touch);
  }
  if (!pen_ || !touchDrawing_) return true;  // the callback took the pen or ended the stroke
  // Taken before the first stamp, so one undo removes the whole stroke.
  if (undoEnabled_) pushUndo();
  lastPoint_ = point;
  if (smooth_) {
    touchPoints_.clear();
    smoothPoints_.clear();
    // The raw path is recorded from its first point on, for the redraw in endContinuousLine.
    touchPoints_.push_back(point);
    pen_->backupPenColor();
  }
  beginContinuousLine(true);
  beginDraw();
  // A tap without movement leaves a dot.
  drawPoint(lastPoint_);
  endDraw();
  if (onDrawBeganAfter_) {
    TouchDrawCallback callback = onDrawBeganAfter_;
    callback(this, touch);
  }
  return true;
}

void ZRCanvas::onTouchMoved(engine::Touch* touch, engine::Event* event) {
  if (touch == nullptr || !touchDrawEnabled_) return;
  RefPtr<ZRCanvas> keep(this);
  ZRBase::onTouchMoved(touch, event);
  if (!touchDrawing_ || touch->getId() != strokeTouchId_ || !pen_ || noMoveDrawing_) return;
  Vec2 point = touchPoint(touch);
  if (smooth_) {
    // lastPoint_ stays put when a move is skipped, so small moves add up until they are far enough
    // away to count.
    if (point.distance(lastPoint_) < kSmoothMinMove) return;
    touchPoints_.push_back(point);
  }
  beginDraw();
  drawLine(lastPoint_, point);
  endDraw();
  lastPoint_ = point;
  if (onDrawing_) {
    TouchDrawCallback callback = onDrawing_;
    callback(this, touch);
  }
}

void ZRCanvas::onTouchEnded(engine::Touch* touch, engine::Event* event) {
  // Lifting another finger leaves the stroke going.
  if (touch != nullptr && touchDrawing_ && touch->getId() != strokeTouchId_) return;
  RefPtr<ZRCanvas> keep(this);
  if (touchDrawEnabled_) ZRBase::onTouchEnded(touch, event);
  // A stroke that began is always finished, even when drawing was switched off meanwhile.
  if (touchDrawing_) finishTouchStroke(touch, true);
}

void ZRCanvas::onTouchCancelled(engine::Touch* touch, engine::Event* event) {
  // Cancelling finishes the stroke just as lifting the finger does, so what was painted is kept.
  if (touch != nullptr && touchDrawing_ && touch->getId() != strokeTouchId_) return;
  RefPtr<ZRCanvas> keep(this);
  ZRBase::onTouchCancelled(touch, event);
  if (touchDrawing_) finishTouchStroke(touch, true);
}

void ZRCanvas::finishTouchStroke(engine::Touch* touch, bool notify) {
  if (pen_) endContinuousLine(true);
  if (notify && onDrawEnd_) {
    TouchDrawCallback callback = onDrawEnd_;
    callback(this, touch);
  }
  // Cleared after the callback, so no second stroke can begin while it runs. If the pen is gone,
  // only this state is reset.
  touchDrawing_ = false;
  strokeTouchId_ = -1;
}

void ZRCanvas::doOnEnter() {
  ZRBase::doOnEnter();
  // The canvas listens whether or not it is clickable or movable.
  addTouchEventListener(true, false);
}

void ZRCanvas::doOnExit() {
  // The touch goes no further once the canvas has left the scene: keep what was drawn.
  if (touchDrawing_) finishTouchStroke(nullptr, false);
  ZRBase::doOnExit();
  removeTouchEventListener();
}

// Reduces a path to its ends and corners. Directions are measured from an anchor, and a corner is
// taken once they turn far enough from the first one over enough length. For (0,0), (10,0),
// (20,0), (20,10), (20,20) the turn shows at the fourth point, about 27 degrees after a length of
// 30; the sharpest point of that section is (20,0), so the result is (0,0), (20,0), (20,20).
void ZRCanvas::computeBezierCurveKeyPoint(const std::vector<Vec2>& points, std::vector<Vec2>* out) {
  if (out == nullptr) return;
  // `out` must not be the vector passed as `points`, which would be emptied here before it is
  // read.
  out->clear();
  const size_t n = points.size();
  if (n < 3) {
    *out = points;
    return;
  }
  out->push_back(points[0]);
  Vec2 anchor = points[0];
  float length = 0.0f;
  bool hasReference = false;
  float reference = 0.0f;
  size_t sectionStart = 1;
  for (size_t i = 1; i < n; ++i) {
    // The last point is kept without a turn test, so the curve ends where the finger did.
    if (i == n - 1) {
      out->push_back(points[i]);
      break;
    }
    length += points[i].distance(points[i - 1]);
    float direction = ZRUtils::twoPointDegreeNormal(points[i], anchor);
    if (!hasReference) {
      hasReference = true;
      reference = direction;
      sectionStart = i;
      continue;
    }
    if (ZRUtils::subDegree(direction, reference) > kKeyPointTurn && length > kKeyPointLength) {
      // The corner: the point of the section with the sharpest angle between its neighbours.
      float best = 999.0f;
      // If the turn shows right after the reference point, no three points fit in the section and
      // point i itself is taken.
      size_t winner = i;
      for (size_t m = sectionStart; m + 2 <= i; ++m) {
        float toPrev = ZRUtils::twoPointDegreeNormal(points[m], points[m + 1]);
        float toNext = ZRUtils::twoPointDegreeNormal(points[m + 2], points[m + 1]);
        float angle = ZRUtils::subDegree(toPrev, toNext);
        if (angle < best) {
          best = angle;
          winner = m + 1;
        }
      }
      out->push_back(points[winner]);
      // The next section is measured from where the turn was noticed, not from the corner chosen.
      anchor = points[i];
      length = 0.0f;
      hasReference = false;
    }
  }
}

// ---------------------------------------------------------------- undo

void ZRCanvas::doEventUndoChanged(CanvasUndoType type) {
  if (!onUndoChanged_) return;
  // Held because the callback may release the last outside reference to the canvas.
  RefPtr<ZRCanvas> keep(this);
  UndoChangedCallback callback = onUndoChanged_;
  callback(this, type);
}

void ZRCanvas::setEnableUndo(bool enabled, int capacity,
                             const std::vector<RefPtr<engine::Image>>* history) {
  // A negative capacity counts as 0, with which pushUndo refuses every picture.
  undoCapacity_ = std::max(0, capacity);
  if (!enabled) {
    undoEnabled_ = false;
    undoHistory_.clear();
    // clear alone keeps the vector's storage, so this asks for it to be given back.
    undoHistory_.shrink_to_fit();
    return;
  }
  undoEnabled_ = true;
  if (history != nullptr) {
    // The pictures are shared with the caller's list, not duplicated, and null entries are
    // skipped.
    undoHistory_.clear();
    for (const auto& image : *history)
      if (image) undoHistory_.push_back(image);
    size_t keep = static_cast<size_t>(undoCapacity_);
    // The newest pictures are kept: five with a capacity of 3 lose the first two.
    if (undoHistory_.size() > keep)
      undoHistory_.erase(
          undoHistory_.begin(),
          undoHistory_.begin() + static_cast<std::ptrdiff_t>(undoHistory_.size() - keep));
  } else {
    // Enabling without a history starts empty, even if undo was already on.
    undoHistory_.clear();
    undoHistory_.reserve(static_cast<size_t>(std::min(undoCapacity_, kMaxUndoReserve)));
  }
}

bool ZRCanvas::pushUndo() {
  if (!undoEnabled_ || undoCapacity_ <= 0) return false;
  RefPtr<ZRCanvas> keep(this);
  // The new picture is read first: a failed read must not cost the oldest one.
  RefPtr<engine::Image> image = engine::Image::create();
  if (!mainRender_->readImage(image.get())) {
    engine::logWarning("%s: %s", "pushUndo", "get render image failed.");
    return false;
  }
  bool dropped = false;
  // Makes room before the push, so the size never passes the capacity: with 3 of 3 held, one goes
  // and the new one makes 3 again.
  while (undoHistory_.size() >= static_cast<size_t>(undoCapacity_)) {
    undoHistory_.erase(undoHistory_.begin());
    dropped = true;
    engine::logDebug("%s: %s %d", "pushUndo", "pop first:", getUndoSize());
  }
  undoHistory_.push_back(image);
  doEventUndoChanged(dropped ? kCanvasUndoPushedDroppedOldest : kCanvasUndoPushed);
  engine::logDebug("%s: %s %d", "pushUndo", "push undo:", getUndoSize());
  return true;
}

bool ZRCanvas::undo() {
  if (undoHistory_.empty()) return false;
  RefPtr<ZRCanvas> keep(this);
  engine::logDebug("%s: %s %d", "undo", "undo:", getUndoSize());
  RefPtr<engine::Image> picture = undoHistory_.back();
  // Removed before the checks below, so a picture that fails them is used up without an event, and
  // the next call tries an older one.
  undoHistory_.pop_back();
  // Happens when the canvas was resized after the picture was taken.
  if (picture->getWidth() != width_ || picture->getHeight() != height_) {
    engine::logWarning("undo: the picture is %dx%d, the canvas %dx%d; it is dropped",
                       picture->getWidth(), picture->getHeight(), width_, height_);
    return false;
  }
  // Texture rows run bottom up; the kept picture is upright and may be shared, so a copy turns.
  RefPtr<engine::Image> rows = engine::Image::create();
  if (!rows->initWithRawData(picture->getData(), picture->getDataLen(), picture->getWidth(),
                             picture->getHeight(), picture->getPixelFormat(),
                             picture->hasPremultipliedAlpha())) {
    return false;
  }
  rows->flipVertically();
  engine::Texture2D* texture = mainRender_->getTexture();
  texture->zr_replaceTextureFromImage(rows.get());
  texture->setAntiAliasTexParameters();
  mainRender_->zr_renderTextureChanged();
  // Gives up this method's hold on the picture before the callback runs.
  picture = nullptr;
  doEventUndoChanged(kCanvasUndoUndone);
  return true;
}

void ZRCanvas::clearUndo(bool notify) {
  undoHistory_.clear();
  // The event is sent even if the history was already empty; undo stays enabled.
  if (notify) doEventUndoChanged(kCanvasUndoCleared);
}

// ---------------------------------------------------------------- cloning

ZRBase* ZRCanvas::clone(bool copyTouch, bool copyPlainChildren) {
  ZRCanvas* copy = ZRCanvas::create(static_cast<float>(width_), static_cast<float>(height_));
  if (copy == nullptr) return nullptr;
  // Base properties come first, then the drawing settings. The touch area set by create is
  // replaced with this canvas's own, and the undo history is not copied here.
  ZRBase::copyProperties(this, copy, copyTouch);
  copy->touchDrawEnabled_ = touchDrawEnabled_;
  copy->previewOnly_ = previewOnly_;
  copy->smooth_ = smooth_;
  copy->noMoveDrawing_ = noMoveDrawing_;
  copy->drawOutside_ = drawOutside_;
  copy->touchRect_ = touchRect_;
  copy->touchOffset_ = touchOffset_;
  copy->flipY_ = flipY_;
  copy->randomColors_ = randomColors_;
  // Callbacks are copied only on request, as they may refer to objects tied to the original.
  if (copyTouch) {
    copy->onDrawBegan_ = onDrawBegan_;
    copy->onDrawBeganAfter_ = onDrawBeganAfter_;
    copy->onDrawEnd_ = onDrawEnd_;
    copy->onDrawing_ = onDrawing_;
    copy->onUndoChanged_ = onUndoChanged_;
  }
  // Brings over the picture and a clone of the pen.
  cloneTo(copy);
  ZRBase::cloneSubNodes(this, copy, copyTouch, copyPlainChildren);
  return copy;
}
