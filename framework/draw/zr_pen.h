// ZRPen: the brush of the painting canvas. It stamps its image along lines and curves at a fixed
// spacing into whatever render target is open, with optional random or gradient colour per
// stamp, random or path-following rotation, random size and an eraser blend. The pen node
// itself draws nothing on screen.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/ref_ptr.h"
#include "engine/base/vec2.h"
#include "engine/base/weak_ref.h"
#include "engine/render/blend_func.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite.h"
#include "engine/scene/node.h"

/// What one stamp of a pen looked like (handed to a pen's stamp observer).
struct ZRPenStamp {
  /// Canvas space, design points.
  engine::Vec2 position;
  /// Degrees, clockwise.
  float rotation = 0.0f;
  float scale = 1.0f;
  engine::Color3B color;
  /// 0-255.
  uint8_t opacity = 255;
};

class ZRPen : public engine::Node {
 public:
  /// Heard for every stamp the pen makes (tests and tools follow the strokes through it).
  using StampObserver = std::function<void(const ZRPenStamp& stamp)>;

  /// Where the last stamp of a line lies before the first stamp of a new drawing.
  static constexpr float kNoStampPoint = -99999.0f;

  /// A pen stamping the image of `file`; null (logged) when the picture cannot be loaded.
  static ZRPen* create(const std::string& file);

  // ---- drawing (inside a pass: beginDraw ... endDraw) ----

  /// Opens a drawing pass; the first pass of a drawing starts a new line.
  virtual void beginDraw();
  virtual void endDraw();
  /// Starts a continuous line: passes until endDrawContinuousLine continue it.
  virtual void beginDrawContinuousLine();
  /// Ends it; with auto rotation and nothing stamped with a direction yet, one last stamp.
  virtual void endDrawContinuousLine();
  /// Stamps from the last stamp (or `from` at the start of a line) towards `to`; false when the
  /// segment was too short to stamp anything.
  virtual bool drawLine(const engine::Vec2& from, const engine::Vec2& to);
  /// A cubic curve from p0 to p3 with the controls c1 and c2.
  virtual void drawBezier(const engine::Vec2& p0, const engine::Vec2& c1, const engine::Vec2& c2,
                          const engine::Vec2& p3);
  /// A quadratic curve from p0 to p2 with the control c.
  virtual void drawQuadraticBezier(const engine::Vec2& p0, const engine::Vec2& c,
                                   const engine::Vec2& p2);
  /// Curves through `points` (closed when the first equals the last); `smoothness` 0 chooses
  /// the curvature from the angle at each point.
  virtual void drawSmoothLine(const std::vector<engine::Vec2>& points, float smoothness);
  /// The stamp sprites are reused from the first at the next pass.
  virtual void resetBatchIndex();
  /// Where this pen stamps during a continuous line (the layers of a double pen); null stamps
  /// into the target the canvas opened. Not owned.
  virtual void setDrawContinuousLineRender(engine::RenderTexture* render);
  bool isDrawContinuousLine() const { return continuousLine_; }
  virtual bool isDoublePen() const { return false; }

  /// The two controls around `point` of a smooth curve through prev, point and next
  /// (first: towards prev, second: towards next). `smoothness` 0 chooses it from the angle.
  static void computeControlPoint(const engine::Vec2& prev, const engine::Vec2& point,
                                  const engine::Vec2& next,
                                  std::pair<engine::Vec2, engine::Vec2>* out, float smoothness);

  // ---- appearance ----

  /// Scale of the stamps (sets both random-size bounds).
  virtual void setPenSize(float size);
  virtual float getPenSize() const;
  /// Every stamp gets a scale in [min, max); equal bounds give that one size.
  void setRandomPenSize(float minSize, float maxSize);
  float getRandomPenSizeMin() const { return sizeMin_; }
  float getRandomPenSizeMax() const { return sizeMax_; }
  /// The larger of the stamp's scaled width and height, points.
  float getPenTextureSize() const;
  void setPenColor(const engine::Color3B& color);
  const engine::Color3B& getPenColor() const;
  /// 0-255.
  void setPenOpacity(uint8_t opacity);
  uint8_t getPenOpacity() const;
  /// Degrees, clockwise.
  void setPenRotate(float degrees);
  float getPenRotation() const;
  void setPenBlendMode(const engine::BlendFunc& blend);
  const engine::BlendFunc& getPenBlendMode() const;
  /// Erasing clears where the stamp covers; normal mode paints (premultiplied).
  void setPenEraserMode(bool eraser);
  void setAntiAliasTexParameters();
  /// Points between stamps; values of 0 or less are refused.
  virtual void setDrawStep(int step);
  int getDrawStep() const { return drawStep_; }
  /// Each stamp turned by a random angle in (-range, range], degrees.
  void setRandomPenRotate(bool on, int range);
  /// Stamps turned along the path.
  void setPenAutoRotate(bool on) { autoRotation_ = on; }
  bool isPenAutoRotate() const { return autoRotation_; }
  const std::string& getPenImageFileName() const { return imageFile_; }

  // ---- colours ----

  /// The palette of random and gradient colours.
  void setPenColorArray(const std::vector<engine::Color3B>& colors) { colors_ = colors; }
  const std::vector<engine::Color3B>& getPenColorArray() const { return colors_; }
  /// Each stamp a random colour (a palette entry, or any colour without a palette).
  void setRandomPenColorEveryPoint(bool on) { randomColorPerStamp_ = on; }
  /// Each stamp the next colour of a gradient through the palette, `steps` stamps per entry.
  void setSmoothPenColorEveryPoint(bool on, int steps);
  /// A random palette entry, or three random bytes without a palette.
  engine::Color3B getPenRandomColor() const;
  /// Advances the gradient and gives its colour (white without a palette).
  engine::Color3B getNextSmoothPenColor();
  /// A random place in the gradient.
  void randomSmoothPenColor();
  /// Moves the gradient to an entry and a step inside it and takes that colour.
  void setSmoothPenColor(int index, int counter);
  int getSmoothPenColorIndex() const { return gradientIndex_; }
  int getSmoothPenColorCounter() const { return gradientCounter_; }
  /// The pen takes a random colour.
  virtual void randomPenColor();
  /// Saves / restores the colour with the gradient position.
  virtual void backupPenColor();
  virtual void restorePenColor();

  /// A pen with the same image, size, size range, colour, opacity, rotation, blend and step.
  virtual ZRPen* clone();

  // ---- observing ----

  void setStampObserver(StampObserver observer) { stampObserver_ = std::move(observer); }

 protected:
  ZRPen() = default;
  ~ZRPen() override;
  virtual bool initWithFile(const std::string& file);

  // The drawing of this pen alone; a double pen calls them for each of its two pens.
  bool lineImpl(const engine::Vec2& from, const engine::Vec2& to);
  void bezierImpl(const engine::Vec2& p0, const engine::Vec2& c1, const engine::Vec2& c2,
                  const engine::Vec2& p3);
  void quadraticImpl(const engine::Vec2& p0, const engine::Vec2& c, const engine::Vec2& p2);
  void smoothLineImpl(const std::vector<engine::Vec2>& points, float smoothness);
  void beginDrawImpl();
  void endDrawImpl();
  void beginContinuousImpl();
  void endContinuousImpl();
  /// One stamp at `position`, turned along from -> to when the pen follows the path.
  void visitStamp(const engine::Vec2& position, const engine::Vec2& from, const engine::Vec2& to);
  /// Begins the continuous-line render when this pen stamps into one and it is not open yet;
  /// true when it did (pass that to closeRender).
  bool openRender();
  void closeRender(bool opened);
  /// Applies `fn` to the template and every stamp sprite.
  void forEachSprite(const std::function<void(engine::Sprite*)>& fn);
  /// Copies this pen's look onto `other`.
  void copyLookTo(ZRPen* other) const;

  // the template and the stamps of a pass (reused from pass to pass)
  engine::RefPtr<engine::Sprite> template_;
  std::vector<engine::RefPtr<engine::Sprite>> stamps_;
  std::string imageFile_;
  int stampIndex_ = -1;

  // the line being stamped
  engine::Vec2 lastStampPoint_{kNoStampPoint, kNoStampPoint};
  bool firstPointPending_ = false;
  int drawStep_ = 1;
  int passDepth_ = 0;
  bool continuousLine_ = false;
  engine::WeakRef<engine::RenderTexture> continuousRender_;  // not owned
  bool renderOpen_ = false;  // continuousRender_ is begun by this pen

  // colours
  std::vector<engine::Color3B> colors_;
  bool randomColorPerStamp_ = false;
  bool gradientColorPerStamp_ = false;
  int gradientSteps_ = 1;
  int gradientIndex_ = 0;
  int gradientCounter_ = 0;
  engine::Color3B savedColor_;
  int savedGradientIndex_ = 0;
  int savedGradientCounter_ = 0;

  // rotation and size
  bool randomRotation_ = false;
  int randomRotationRange_ = 0;
  bool autoRotation_ = false;
  bool autoRotationPending_ = false;
  float sizeMin_ = 1.0f;
  float sizeMax_ = 1.0f;

  StampObserver stampObserver_;
};
