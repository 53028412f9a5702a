// ZRPenDouble: every operation on the outer pen, then on the inner one.
#include "framework/draw/zr_pen_double.h"

#include "engine/base/log.h"

using engine::Vec2;

// Gives null when either picture fails to load, because initWithFiles then returns false.
ZRPenDouble* ZRPenDouble::create(const std::string& outerFile, uint8_t outerOpacity,
                                 const std::string& innerFile) {
  auto* pen = new ZRPenDouble();
  return engine::autoreleaseIfInitialised(pen,
                                          pen->initWithFiles(outerFile, outerOpacity, innerFile));
}

bool ZRPenDouble::initWithFiles(const std::string& outerFile, uint8_t outerOpacity,
                                const std::string& innerFile) {
  if (!ZRPen::initWithFile(outerFile)) return false;
  // Applies to the outer pen only; the inner one keeps its own opacity.
  setPenOpacity(outerOpacity);
  second_ = ZRPen::create(innerFile);
  if (!second_) return false;  // the inner pen logged why
  // As a child the inner pen belongs to this node's tree, while second_ is used to reach it for
  // drawing.
  addChild(second_.get(), 1);
  return true;
}

void ZRPenDouble::setPenRender(engine::RenderTexture* outerRender,
                               engine::RenderTexture* innerRender) {
  // Each pen gets its own target, so the two strokes of a continuous line can be kept on separate
  // layers.
  ZRPen::setDrawContinuousLineRender(outerRender);
  second_->setDrawContinuousLineRender(innerRender);
}

void ZRPenDouble::beginDraw() {
  // The base part is called for the outer pen alone. Each pen keeps its own depth, last stamp and
  // pending first point, so both must be told of each pass.
  beginDrawImpl();
  second_->beginDraw();
}

void ZRPenDouble::endDraw() {
  endDrawImpl();
  second_->endDraw();
}

void ZRPenDouble::beginDrawContinuousLine() {
  beginContinuousImpl();
  second_->beginDrawContinuousLine();
}

void ZRPenDouble::endDrawContinuousLine() {
  endContinuousImpl();
  second_->endDrawContinuousLine();
}

bool ZRPenDouble::drawLine(const Vec2& from, const Vec2& to) {
  bool outer = lineImpl(from, to);
  // Both results are stored before they are combined: `||` on the calls themselves would skip the
  // inner pen whenever the outer one had stamped.
  bool inner = second_->drawLine(from, to);
  return outer || inner;
}

void ZRPenDouble::drawBezier(const Vec2& p0, const Vec2& c1, const Vec2& c2, const Vec2& p3) {
  bezierImpl(p0, c1, c2, p3);
  second_->drawBezier(p0, c1, c2, p3);
}

void ZRPenDouble::drawQuadraticBezier(const Vec2& p0, const Vec2& c, const Vec2& p2) {
  quadraticImpl(p0, c, p2);
  second_->drawQuadraticBezier(p0, c, p2);
}

void ZRPenDouble::drawSmoothLine(const std::vector<Vec2>& points, float smoothness) {
  // The whole outer stroke is stamped before the inner one begins.
  smoothLineImpl(points, smoothness);
  second_->drawSmoothLine(points, smoothness);
}

void ZRPenDouble::resetBatchIndex() {
  ZRPen::resetBatchIndex();
  second_->resetBatchIndex();
}

void ZRPenDouble::setPenSize(float size) {
  // Both pens get the same scale, each applied to its own picture.
  ZRPen::setPenSize(size);
  second_->setPenSize(size);
}

void ZRPenDouble::setDrawStep(int step) {
  ZRPen::setDrawStep(step);
  second_->setDrawStep(step);
}

void ZRPenDouble::backupPenColor() {
  ZRPen::backupPenColor();
  second_->backupPenColor();
}

void ZRPenDouble::restorePenColor() {
  ZRPen::restorePenColor();
  second_->restorePenColor();
}

ZRPen* ZRPenDouble::clone() {
  ZRPenDouble* pen =
      ZRPenDouble::create(imageFile_, getPenOpacity(), second_->getPenImageFileName());
  if (pen == nullptr) return nullptr;
  // Must come before the inner pen is replaced: copyLookTo calls the virtual setPenSize, which
  // here also resizes the inner pen.
  copyLookTo(pen);
  // The inner pen's look is its own.
  ZRPen* inner = second_->clone();
  if (inner != nullptr) {
    // The old inner pen is detached while second_ still points to it. If cloning failed, the one
    // made by create stays.
    pen->removeChild(pen->second_.get());
    pen->second_ = inner;
    pen->addChild(inner, 1);
  }
  return pen;
}
