// ZRPenDouble: a pen of two layers, an outer stroke and an inner one stamped on top of it (the
// second pen, a child at z-order 1). Drawing, size, step and continuous-line operations act on
// the outer pen and then on the inner one.
#pragma once

#include <string>
#include <vector>

#include "engine/base/ref_ptr.h"
#include "framework/draw/zr_pen.h"

class ZRPenDouble : public ZRPen {
 public:
  /// The outer pen from `outerFile` at `outerOpacity` (0-255) and the inner one from
  /// `innerFile`; null (logged) when either picture cannot be loaded.
  static ZRPenDouble* create(const std::string& outerFile, uint8_t outerOpacity,
                             const std::string& innerFile);

  /// Where the two layers stamp during a continuous line (not owned); null for both stamps
  /// into the target the canvas opened.
  void setPenRender(engine::RenderTexture* outerRender, engine::RenderTexture* innerRender);
  /// The inner pen.
  ZRPen* getSecondPen() const { return second_.get(); }

  // ---- ZRPen, on both pens ----

  void beginDraw() override;
  void endDraw() override;
  void beginDrawContinuousLine() override;
  void endDrawContinuousLine() override;
  bool drawLine(const engine::Vec2& from, const engine::Vec2& to) override;
  void drawBezier(const engine::Vec2& p0, const engine::Vec2& c1, const engine::Vec2& c2,
                  const engine::Vec2& p3) override;
  void drawQuadraticBezier(const engine::Vec2& p0, const engine::Vec2& c,
                           const engine::Vec2& p2) override;
  void drawSmoothLine(const std::vector<engine::Vec2>& points, float smoothness) override;
  void resetBatchIndex() override;
  void setPenSize(float size) override;
  void setDrawStep(int step) override;
  /// Both layers keep their colours across a smoothed redraw.
  void backupPenColor() override;
  void restorePenColor() override;
  bool isDoublePen() const override { return true; }
  /// Both pens with their looks.
  ZRPen* clone() override;

 protected:
  ZRPenDouble() = default;
  bool initWithFiles(const std::string& outerFile, uint8_t outerOpacity,
                     const std::string& innerFile);

  engine::RefPtr<ZRPen> second_;
};
