// ZRCanvas: the finger-painting surface. Its picture lives in a render texture that a pen
// stamps into along the touch path; strokes can be previewed, smoothed into curves when the
// finger lifts, and undone from a history of pictures.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/rect.h"
#include "engine/base/ref_ptr.h"
#include "engine/base/size.h"
#include "engine/base/vec2.h"
#include "engine/render/image.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite.h"
#include "framework/draw/zr_pen.h"
#include "framework/zr_layer.h"

namespace engine {
class Event;
class Touch;
}  // namespace engine

/// What changed in a canvas's undo history.
enum CanvasUndoType : int {
  kCanvasUndoCleared = 0,
  kCanvasUndoPushed = 1,
  kCanvasUndoUndone = 2,
  kCanvasUndoPushedDroppedOldest = 3,
};

class ZRCanvas : public ZRLayer {
 public:
  /// Called with the canvas and the touch of the stroke (null for strokes made by code).
  using TouchDrawCallback = std::function<void(ZRCanvas* canvas, engine::Touch* touch)>;
  using UndoChangedCallback = std::function<void(ZRCanvas* canvas, CanvasUndoType type)>;

  // z-orders of the children
  static constexpr int kZMainRender = 0;
  static constexpr int kZTempRender = 10;
  static constexpr int kZPenRenderOuter = 98;
  static constexpr int kZPenRenderInner = 99;
  static constexpr int kZPen = 100;
  /// Finger moves shorter than this (points) are ignored in smooth mode.
  static constexpr float kSmoothMinMove = 5.0f;

  /// A canvas of width x height points (truncated to integers); null (logged) for a size a
  /// render texture cannot have. Seeds the game's random generator with the time.
  static ZRCanvas* create(float width, float height);

  // ---- size and pen ----

  /// A new size keeps the picture (drawn at the new centre) and resets the touch rectangle.
  void setCanvasSize(int width, int height);
  engine::Size getCanvasSize() const;
  /// Replaces the pen (the old one leaves the canvas with clean-up); null removes it.
  void setPen(ZRPen* pen);
  ZRPen* getPen() const { return pen_.get(); }

  // ---- the picture ----

  /// Clears the picture to a colour (components 0-1).
  void clear(float r, float g, float b, float a);
  /// A random palette colour when a palette is set, otherwise a random colour; opaque.
  void clearWithRandomColor();
  void setRandomCanvasColorArray(const std::vector<engine::Color3B>& colors) {
    randomColors_ = colors;
  }
  engine::Sprite* getCanvasSprite() const;
  engine::RenderTexture* getRender() const { return mainRender_.get(); }
  /// A new image of the picture, upright; null when it cannot be read (no GL).
  engine::RefPtr<engine::Image> getCanvasImageNew();
  /// Reads the picture into an existing image; false when it cannot be read.
  bool readCanvasImage(engine::Image* image);
  /// Stamps any sprite into the picture at `position` (canvas points).
  void drawSprite(engine::Sprite* sprite, const engine::Vec2& position);
  /// Opens the picture for drawing by others (visit nodes into getRender()).
  void beginRenderVisit();
  /// Closes it; with `flush` what was queued is drawn at once.
  void endRenderVisit(bool flush);
  /// Copies the picture into `other` (cleared first) and gives it a clone of this pen.
  void cloneTo(ZRCanvas* other);

  // ---- drawing by code: beginDraw, any number of lines and curves, endDraw ----

  void beginDraw();
  void endDraw();
  /// Clears the picture to a colour (0-1) and begins drawing.
  void beginDrawWithClear(float r, float g, float b, float a);
  void drawLine(const engine::Vec2& from, const engine::Vec2& to);
  void drawPoint(const engine::Vec2& point);
  void drawBezier(const engine::Vec2& p0, const engine::Vec2& c1, const engine::Vec2& c2,
                  const engine::Vec2& p3);
  void drawSmoothLine(const std::vector<engine::Vec2>& points, float smoothness);
  /// Frames a continuous line (strokes of several passes that join up).
  void beginContinuousLine(bool fromTouch);
  void endContinuousLine(bool fromTouch);

  // ---- touch drawing ----

  /// `previewOnly`: strokes show while drawn and go when the finger lifts; `smooth`: strokes
  /// are redrawn as curves when it lifts; `noMoveDrawing`: only the touch-down point paints.
  void setTouchDrawEnabled(bool enabled, bool previewOnly = false, bool smooth = false,
                           bool noMoveDrawing = false);
  bool isTouchDrawEnabled() const { return touchDrawEnabled_; }
  bool isTouchDrawPreviewOnly() const { return previewOnly_; }
  bool isTouchDrawSmooth() const { return smooth_; }
  /// A touch stroke is in progress.
  bool isTouchDrawing() const { return touchDrawing_; }
  /// Touches beginning outside the touch rectangle may paint.
  void setTouchDrawOutside(bool outside) { drawOutside_ = outside; }
  /// Where a touch must begin (canvas points); the whole canvas by default.
  void setCustomizeTouchRect(const engine::Rect& rect) { touchRect_ = rect; }
  using ZRBase::setCustomizeTouchRect;
  const engine::Rect& getTouchDrawRect() const { return touchRect_; }
  /// Added to every touch point, points.
  void setTouchDrawOffset(const engine::Vec2& offset) { touchOffset_ = offset; }
  const engine::Vec2& getTouchDrawOffset() const { return touchOffset_; }
  /// Touch y is mirrored (height - y).
  void setTouchDrawFlipY(bool flip) { flipY_ = flip; }
  bool isTouchDrawFlipY() const { return flipY_; }
  /// The stroke recorded in smooth mode and its key points.
  const std::vector<engine::Vec2>& getTouchDrawPoints() const { return touchPoints_; }
  const std::vector<engine::Vec2>& getTouchDrawSmoothPoints() const { return smoothPoints_; }
  /// The key points of a recorded stroke: its corners, its first and its last point.
  static void computeBezierCurveKeyPoint(const std::vector<engine::Vec2>& points,
                                         std::vector<engine::Vec2>* out);

  // ---- stroke notifications ----

  void setOnTouchDrawBegan(TouchDrawCallback callback) { onDrawBegan_ = std::move(callback); }
  void setOnTouchDrawBeganAfter(TouchDrawCallback callback) {
    onDrawBeganAfter_ = std::move(callback);
  }
  void setOnTouchDrawEnd(TouchDrawCallback callback) { onDrawEnd_ = std::move(callback); }
  void setOnTouchDrawing(TouchDrawCallback callback) { onDrawing_ = std::move(callback); }
  void setOnUndoChanged(UndoChangedCallback callback) { onUndoChanged_ = std::move(callback); }

  // ---- undo ----

  /// Enabling keeps up to `capacity` pictures (0 keeps none): `history` replaces the history
  /// when given (its oldest pictures beyond the capacity are dropped), otherwise an existing
  /// history is emptied quietly. Disabling releases the history.
  void setEnableUndo(bool enabled, int capacity,
                     const std::vector<engine::RefPtr<engine::Image>>* history = nullptr);
  bool isEnableUndo() const { return undoEnabled_; }
  /// At least one picture to go back to.
  bool isUndoAble() const { return !undoHistory_.empty(); }
  int getUndoSize() const { return static_cast<int>(undoHistory_.size()); }
  int getUndoCapacity() const { return undoCapacity_; }
  /// Keeps the current picture; the oldest goes when the history is full. False when the
  /// picture cannot be read (logged; the history is then unchanged) or nothing can be kept.
  bool pushUndo();
  /// Puts the newest kept picture back; false when there is none.
  bool undo();
  /// Releases every picture; with `notify`, tells kCanvasUndoCleared.
  void clearUndo(bool notify);
  /// Releases every picture quietly.
  void releaseUndoTextures() { clearUndo(false); }

  // ---- render textures ----

  /// A new picture of the canvas size holding the old one at its centre (upright with `flip`:
  /// a texture's rows are stored bottom up); the temporary render is made again too.
  void recreateRender(bool flip);
  void recreateTempRender();
  void createTempRender();
  void createPenRender();
  void recreatePenRender();
  engine::RenderTexture* getTempRender() const { return tempRender_.get(); }
  engine::RenderTexture* getPenRenderOuter() const { return penRenderOuter_.get(); }
  engine::RenderTexture* getPenRenderInner() const { return penRenderInner_.get(); }

  // ---- hooks ----

  /// Tells the undo callback; subclasses may override.
  virtual void doEventUndoChanged(CanvasUndoType type);
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
  /// A cancelled stroke ends like a lifted finger.
  void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;
  void doOnEnter() override;
  void doOnExit() override;
  /// A canvas of the same size and settings with a copy of the picture and of the pen.
  ZRBase* clone(bool copyTouch, bool copyPlainChildren) override;

 protected:
  ZRCanvas() = default;
  ~ZRCanvas() override;
  bool initWithSize(int width, int height);

  /// A render texture of the canvas size, cleared, centred on the canvas.
  engine::RenderTexture* makeRender() const;
  /// The point of a touch in canvas space with the offset and the flip applied.
  engine::Vec2 touchPoint(engine::Touch* touch) const;
  /// The target of the current pass (null when none was opened).
  engine::RenderTexture* passTarget() const;
  /// Ends the stroke of the current touch (lifted or cancelled).
  void finishTouchStroke(engine::Touch* touch, bool notify);
  void flushRenderer();

  // size
  int width_ = 0;
  int height_ = 0;

  // render textures and the pen (children)
  engine::RefPtr<engine::RenderTexture> mainRender_;
  engine::RefPtr<engine::RenderTexture> tempRender_;
  engine::RefPtr<engine::RenderTexture> penRenderOuter_;
  engine::RefPtr<engine::RenderTexture> penRenderInner_;
  engine::RefPtr<ZRPen> pen_;
  // the target opened by beginDraw, closed by endDraw
  engine::RefPtr<engine::RenderTexture> openTarget_;
  engine::RefPtr<ZRPen> passPen_;  // the pen the open pass began with
  bool passShowsPenRenders_ = false;
  bool passOpen_ = false;

  // touch drawing
  engine::Vec2 lastPoint_;
  bool touchDrawing_ = false;
  int strokeTouchId_ = -1;  // the finger of the stroke in progress
  bool touchDrawEnabled_ = false;
  bool previewOnly_ = false;
  bool smooth_ = false;
  bool noMoveDrawing_ = false;
  bool drawOutside_ = false;
  engine::Rect touchRect_;
  engine::Vec2 touchOffset_;
  bool flipY_ = false;
  std::vector<engine::Color3B> randomColors_;
  std::vector<engine::Vec2> touchPoints_;
  std::vector<engine::Vec2> smoothPoints_;

  // callbacks
  TouchDrawCallback onDrawBegan_;
  TouchDrawCallback onDrawBeganAfter_;
  TouchDrawCallback onDrawEnd_;
  TouchDrawCallback onDrawing_;
  UndoChangedCallback onUndoChanged_;

  // undo: pictures before each stroke, oldest first, upright
  bool undoEnabled_ = false;
  int undoCapacity_ = 0;
  std::vector<engine::RefPtr<engine::Image>> undoHistory_;
};
