// ZRPen: stamping lines and curves, the stamp's colour, rotation and size, and the gradient
// through the palette.
#include "framework/draw/zr_pen.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/base/mat4.h"
#include "engine/render/renderer.h"
#include "framework/utils/zr_utils.h"

using engine::Color3B;
using engine::Vec2;

namespace {

// Stamp sprites kept for reuse. The renderer copies a sprite's vertices when it is queued, so a
// pass that needs more stamps than this starts over at the first sprite.
constexpr int kMaxStampSprites = 512;
// Stamps one line may make: a line of absurd length stops here instead of filling memory.
constexpr int kMaxStampsPerLine = 100000;
// The random rotation range is an angle either way.
constexpr int kMaxRotationRange = 360;

// std::isfinite is false for NaN and for both infinities, so one bad coordinate is enough to
// reject the point. lineImpl and bezierImpl ask this before they measure a distance or touch the
// state of the line.
bool isFinite(const Vec2& v) {
  return std::isfinite(v.x) && std::isfinite(v.y);
}

// Floor division and a modulo that is never negative, for gradient positions; `d` > 0.
int floorDiv(int n, int d) {
  int q = n / d;
  // C++ division rounds towards zero, so a negative `n` with a remainder needs one less. For n =
  // -3 and d = 10 the quotient 0 becomes -1, and floorMod gives 7, which fits because -1 * 10 + 7
  // = -3.
  return (n % d != 0 && n < 0) ? q - 1 : q;
}

int floorMod(int n, int d) {
  int m = n % d;
  return m < 0 ? m + d : m;
}

// Integer blend from `a` (counter 0) to `b` (counter equal to steps); `steps` must not be 0. The
// bytes are promoted to int, so a falling channel works too: from 200 to 100 at counter 1 of 4 is
// 200 + (-100 / 4) = 175.
uint8_t channelBetween(uint8_t a, uint8_t b, int counter, int steps) {
  int value = a + (b - a) * counter / steps;
  return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

// Bernstein form of a cubic curve: the four weights add up to 1, t = 0 gives p0 and t = 1 gives
// p3.
Vec2 cubicPoint(const Vec2& p0, const Vec2& c1, const Vec2& c2, const Vec2& p3, float t) {
  float u = 1.0f - t;
  return p0 * (u * u * u) + c1 * (3.0f * u * u * t) + c2 * (3.0f * u * t * t) + p3 * (t * t * t);
}

}  // namespace

ZRPen* ZRPen::create(const std::string& file) {
  auto* pen = new ZRPen();
  return engine::autoreleaseIfInitialised(pen, pen->initWithFile(file));
}

ZRPen::~ZRPen() = default;

bool ZRPen::initWithFile(const std::string& file) {
  if (!Node::init()) return false;
  // The template is not stamped itself. It holds the current look, new stamp sprites copy it and
  // the getters read it. They use it without a null check, so a pen without a template must fail
  // here.
  template_ = engine::Sprite::create(file);
  if (!template_) {
    engine::logWarning("ZRPen: %s: %s", file.c_str(), "the pen picture cannot be loaded");
    return false;
  }
  imageFile_ = file;
  setAnchorPoint({0.5f, 0.5f});
  setIgnoreAnchorPointForPosition(false);
  return true;
}

// ---------------------------------------------------------------- passes

bool ZRPen::openRender() {
  // True goes only to the call that really began the target. A curve opens it once, the lineImpl
  // calls inside it get false, and their closeRender(false) does nothing, so begin and end stay
  // paired over the whole curve.
  engine::RenderTexture* render = continuousRender_.get();
  if (!continuousLine_ || render == nullptr || renderOpen_) return false;
  render->begin();
  renderOpen_ = true;
  return true;
}

void ZRPen::closeRender(bool opened) {
  if (!opened) return;
  renderOpen_ = false;
  // The reference is weak: a target destroyed while open reads as null here, and only the flag is
  // cleared.
  if (engine::RenderTexture* render = continuousRender_.get()) render->end();
}

void ZRPen::beginDrawImpl() {
  // Only the outermost pass forgets the last stamp. A nested one just raises the depth, so the
  // spacing of the line carries on from the stamp before it.
  if (passDepth_ <= 0) {
    passDepth_ = 0;
    lastStampPoint_ = {kNoStampPoint, kNoStampPoint};
    firstPointPending_ = true;
  }
  ++passDepth_;
}

void ZRPen::endDrawImpl() {
  if (passDepth_ > 0) --passDepth_;
}

void ZRPen::beginContinuousImpl() {
  continuousLine_ = true;
  autoRotationPending_ = autoRotation_;
  // Dropping the depth to 0 makes the next call start a new line even if an earlier pass was left
  // open. The depth then stays at 1 until endContinuousImpl, so every balanced pass in between is
  // nested and continues this line.
  passDepth_ = 0;
  beginDrawImpl();
}

void ZRPen::endContinuousImpl() {
  // Nothing was stamped with a direction (a tap): one stamp turned a random way.
  if (autoRotationPending_ && lastStampPoint_ != Vec2{kNoStampPoint, kNoStampPoint}) {
    // The depth is still above 0 after balanced passes, so this nested pass keeps lastStampPoint_,
    // which is the place to stamp.
    beginDrawImpl();
    bool opened = openRender();
    Vec2 toward = lastStampPoint_ + Vec2{static_cast<float>(ZRUtils::randomInt(10)),
                                         static_cast<float>(ZRUtils::randomInt(10))};
    visitStamp(lastStampPoint_, lastStampPoint_, toward);
    closeRender(opened);
    endDrawImpl();
  }
  autoRotationPending_ = false;
  // Cleared only after the stamp above, because openRender refuses to begin the pen's own target
  // once the continuous line is over.
  continuousLine_ = false;
  endDrawImpl();
}

void ZRPen::beginDraw() {
  beginDrawImpl();
}

void ZRPen::endDraw() {
  endDrawImpl();
}

void ZRPen::beginDrawContinuousLine() {
  beginContinuousImpl();
}

void ZRPen::endDrawContinuousLine() {
  endContinuousImpl();
}

void ZRPen::resetBatchIndex() {
  stampIndex_ = -1;
}

void ZRPen::setDrawContinuousLineRender(engine::RenderTexture* render) {
  // The old target is ended before the reference changes; otherwise the later end would go to a
  // target that was never begun.
  if (renderOpen_) closeRender(true);
  continuousRender_ = render;
}

// ---------------------------------------------------------------- lines and curves

bool ZRPen::drawLine(const Vec2& from, const Vec2& to) {
  // The public drawing calls are virtual and only forward. The Impl methods call each other
  // directly, so a curve of a double pen stamps its outer pen alone and does not send each small
  // piece to both pens.
  return lineImpl(from, to);
}

void ZRPen::drawBezier(const Vec2& p0, const Vec2& c1, const Vec2& c2, const Vec2& p3) {
  bezierImpl(p0, c1, c2, p3);
}

void ZRPen::drawQuadraticBezier(const Vec2& p0, const Vec2& c, const Vec2& p2) {
  quadraticImpl(p0, c, p2);
}

void ZRPen::drawSmoothLine(const std::vector<Vec2>& points, float smoothness) {
  smoothLineImpl(points, smoothness);
}

bool ZRPen::lineImpl(const Vec2& from, const Vec2& to) {
  if (!isFinite(from) || !isFinite(to)) {
    engine::logWarningOnce("zrpen-not-finite", "ZRPen: %s: %s", "drawLine",
                           "a point is not a finite number; nothing is drawn");
    return false;
  }
  // A line drawn before any pass has no last stamp to continue from: it starts at `from`.
  if (lastStampPoint_ == Vec2{kNoStampPoint, kNoStampPoint}) firstPointPending_ = true;
  bool opened = openRender();
  // Distances are measured from the last stamp, not from `from`, which counts only for the first
  // point. This keeps the spacing even across short segments: with step 4, a line from 0 to 10
  // stamps at 0, 4 and 8, and the next one to 20 stamps at 12, 16 and 20.
  Vec2 start = lastStampPoint_;
  if (firstPointPending_) {
    start = from;
    lastStampPoint_ = from;
  }
  const float step = static_cast<float>(drawStep_);
  const float length = start.distance(to);
  bool drew = true;
  // drawStep_ is at least 1, so a length of 0 always ends up in this branch and the division by
  // `length` below is never by zero.
  if (length < step) {
    if (firstPointPending_) {
      // A first segment shorter than a step still leaves a mark, so a tap is visible. With auto
      // rotation there is no useful direction yet: only the point is remembered, and
      // endContinuousImpl may stamp it later.
      if (!autoRotation_) visitStamp(to, start, to);
      lastStampPoint_ = to;
    } else {
      // The last stamp stays where it is, so several short segments add up until they reach a full
      // step.
      drew = false;
    }
  } else {
    int count = 0;
    // The first stamp of a line sits on the start itself (t = 0). A continued line begins one step
    // on, because its start was stamped before. With auto rotation the start is left to the
    // pending stamp below.
    for (float t = (firstPointPending_ && !autoRotation_) ? 0.0f : step; t <= length; t += step) {
      Vec2 point = start + (to - start) * (t / length);
      // The start of a continuous line waits for its first direction. As soon as the next point is
      // known, the start is stamped facing it, once per continuous line.
      if (autoRotationPending_) {
        visitStamp(start, start, point);
        autoRotationPending_ = false;
      }
      // The last stamp is passed as the origin of the direction, so it must be updated after this
      // call; the other order would give a zero vector and no turn.
      visitStamp(point, lastStampPoint_, point);
      lastStampPoint_ = point;
      if (++count >= kMaxStampsPerLine) {
        engine::logWarningOnce("zrpen-long-line", "ZRPen: %s: %s %d", "drawLine",
                               "a line stops after stamps:", kMaxStampsPerLine);
        // lastStampPoint_ remains at the last stamp made, so a following line continues from there
        // and not from `to`.
        break;
      }
    }
  }
  if (drew) firstPointPending_ = false;
  closeRender(opened);
  return drew;
}

void ZRPen::bezierImpl(const Vec2& p0, const Vec2& c1, const Vec2& c2, const Vec2& p3) {
  if (!isFinite(p0) || !isFinite(c1) || !isFinite(c2) || !isFinite(p3)) {
    engine::logWarningOnce("zrpen-not-finite", "ZRPen: %s: %s", "drawBezier",
                           "a point is not a finite number; nothing is drawn");
    return;
  }
  bool opened = openRender();
  // The length of the control polygon is never less than that of the curve, so it is a cheap upper
  // estimate for the number of pieces.
  float length = p0.distance(c1) + c1.distance(c2) + c2.distance(p3);
  // About one piece per 4 points of length: 400 gives 100 pieces. The cap comes before the cast
  // because a float too large for int has no defined conversion. Under 4 there are no pieces and
  // only the closing line to p3 is drawn.
  int pieces = static_cast<int>(std::min(length, static_cast<float>(kMaxStampsPerLine))) / 4;
  Vec2 running = p0;
  for (int i = 0; i < pieces; ++i) {
    Vec2 point = cubicPoint(p0, c1, c2, p3, static_cast<float>(i) / static_cast<float>(pieces));
    // Pieces shorter than the draw step return false, and `running` waits at the last point that
    // led to a stamp.
    if (lineImpl(running, point)) running = point;
  }
  lineImpl(running, p3);
  closeRender(opened);
}

void ZRPen::quadraticImpl(const Vec2& p0, const Vec2& c, const Vec2& p2) {
  // Raises the quadratic to the same curve as a cubic: the controls lie two thirds of the way from
  // each end to `c`. The second is reached from the first by adding a third of p2 - p0.
  Vec2 c1 = p0 + (c - p0) * (2.0f / 3.0f);
  Vec2 c2 = c1 + (p2 - p0) * (1.0f / 3.0f);
  bezierImpl(p0, c1, c2, p2);
}

void ZRPen::smoothLineImpl(const std::vector<Vec2>& points, float smoothness) {
  const size_t n = points.size();
  if (n == 0) return;
  if (n == 1) {
    // A single point becomes a line of length 0, which goes through the same handling as a tap.
    lineImpl(points[0], points[0]);
    return;
  }
  if (n == 2) {
    lineImpl(points[0], points[1]);
    return;
  }
  bool opened = openRender();
  std::vector<std::pair<Vec2, Vec2>> controls(n);
  if (points.front() != points.back()) {
    for (size_t i = 1; i + 1 < n; ++i)
      computeControlPoint(points[i - 1], points[i], points[i + 1], &controls[i], smoothness);
    // The ends of an open line have a neighbour on one side only and so no controls of their own.
    // The first and last segments are quadratics using the inner point's control; with 4 points
    // that is one quadratic, one cubic and one quadratic.
    quadraticImpl(points[0], controls[1].first, points[1]);
    for (size_t i = 1; i + 2 < n; ++i)
      bezierImpl(points[i], controls[i].second, controls[i + 1].first, points[i + 1]);
    quadraticImpl(points[n - 2], controls[n - 2].second, points[n - 1]);
  } else {
    // Closed: every point has neighbours; the one before the first is the one before the last.
    for (size_t k = 0; k + 1 < n; ++k) {
      const Vec2& prev = k == 0 ? points[n - 2] : points[k - 1];
      computeControlPoint(prev, points[k], points[k + 1], &controls[k], smoothness);
    }
    // The last point is the first one again, so sharing its controls lets the curve pass through
    // the join without a corner.
    controls[n - 1] = controls[0];
    for (size_t k = 0; k + 1 < n; ++k)
      bezierImpl(points[k], controls[k].second, controls[k + 1].first, points[k + 1]);
  }
  closeRender(opened);
}

void ZRPen::computeControlPoint(const Vec2& prev, const Vec2& point, const Vec2& next,
                                std::pair<Vec2, Vec2>* out, float smoothness) {
  if (out == nullptr) return;
  float s = smoothness;
  if (s == 0.0f) {
    float d = ZRUtils::subDegree(ZRUtils::twoPointDegreeNormal(prev, point),
                                 ZRUtils::twoPointDegreeNormal(next, point));
    // With s at 0 both controls fall on the point itself, which leaves a corner there.
    if (d <= 15.0f) {
      s = 0.0f;
    } else if (d >= 135.0f) {
      s = 1.0f / 3.0f;
    } else {
      s = (d - 15.0f) / 90.0f * (1.0f / 3.0f);
    }
  }
  // The squares are taken in double, where large float coordinates cannot overflow.
  double dx1 = static_cast<double>(point.x) - static_cast<double>(prev.x);
  double dy1 = static_cast<double>(point.y) - static_cast<double>(prev.y);
  double dx2 = static_cast<double>(next.x) - static_cast<double>(point.x);
  double dy2 = static_cast<double>(next.y) - static_cast<double>(point.y);
  double d1 = std::sqrt(dx1 * dx1 + dy1 * dy1);
  double d2 = std::sqrt(dx2 * dx2 + dy2 * dy2);
  // Three points on one spot have no direction: both controls stay on the point.
  double u = d1 + d2 > 0.0 ? static_cast<double>(s) * d1 / (d1 + d2) : 0.0;
  // u and v share s in proportion to the two distances, so the control on the shorter side stays
  // closer. For prev 0, point 10, next 40 on the x axis and s = 0.5, u is 0.125 and v is 0.375,
  // which puts the controls at 5 and 25.
  double v = static_cast<double>(s) - u;
  Vec2 across = prev - next;
  // Both controls lie on one line through the point, parallel to prev - next, so the two curves
  // that meet here share a tangent.
  out->first = point + across * static_cast<float>(u);
  out->second = point - across * static_cast<float>(v);
}

// ---------------------------------------------------------------- stamps

void ZRPen::visitStamp(const Vec2& position, const Vec2& from, const Vec2& to) {
  // stampIndex_ is the sprite used last, -1 before the first. The pool grows by one sprite at a
  // time up to its limit: after index 511 the next is 512, which wraps to 0.
  int index = stampIndex_ + 1;
  if (index >= kMaxStampSprites) index = 0;
  if (index >= static_cast<int>(stamps_.size())) {
    engine::RefPtr<engine::Sprite> stamp = engine::Sprite::createWithTexture(
        template_->getTexture(), template_->getTextureRect(), template_->isTextureRectRotated());
    if (!stamp) return;
    // A new sprite starts from the template's look. Later changes reach it through forEachSprite,
    // so old and new sprites agree.
    stamp->setScale(template_->getScaleX(), template_->getScaleY());
    stamp->setOpacity(template_->getOpacity());
    stamp->setColor(template_->getColor());
    stamp->setRotation(template_->getRotation());
    stamp->setBlendFunc(template_->getBlendFunc());
    stamps_.push_back(stamp);
    index = static_cast<int>(stamps_.size()) - 1;
  }
  stampIndex_ = index;
  engine::Sprite* sprite = stamps_[static_cast<size_t>(index)].get();
  sprite->setPosition(position);
  // A random colour wins over the gradient, and below a random turn wins over following the path.
  // With neither on, the sprite keeps what the setters gave it.
  if (randomColorPerStamp_) {
    sprite->setColor(getPenRandomColor());
  } else if (gradientColorPerStamp_) {
    sprite->setColor(getNextSmoothPenColor());
  }
  if (randomRotation_) {
    int range = randomRotationRange_;
    // With range 30 the turn is 0 to 59 and the rotation 30 down to -29. A range of 0 skips the
    // random call and gives no rotation.
    int turn = range > 0 ? ZRUtils::randomInt(2 * range) : 0;
    sprite->setRotation(static_cast<float>(range - turn));
  } else if (autoRotation_) {
    Vec2 d = to - from;
    // atan2 of two zeros is 0: coincident points give no turn, never NaN.
    sprite->setRotation(-ZRUtils::radianToDegree(std::atan2(d.y, d.x)));
  }
  if (sizeMin_ != sizeMax_)
    sprite->setScale(sizeMin_ + ZRUtils::randomUnit() * (sizeMax_ - sizeMin_));

  // The observer is told after the look is final and before the check for a target, so it also
  // hears of stamps that are then dropped.
  if (stampObserver_) {
    ZRPenStamp stamp;
    stamp.position = position;
    stamp.rotation = sprite->getRotation();
    stamp.scale = sprite->getScaleX();
    stamp.color = sprite->getColor();
    stamp.opacity = sprite->getOpacity();
    stampObserver_(stamp);
  }
  engine::Renderer& renderer = engine::Renderer::shared();
  // Only into an open render target: queued at the top level it would land on the screen.
  if (renderer.getGroupDepth() == 0) {
    engine::logWarningOnce("zrpen-no-target", "ZRPen: %s: %s", imageFile_.c_str(),
                           "stamps outside a drawing pass are dropped");
    return;
  }
  sprite->visit(&renderer, engine::Mat4::identity(), engine::kVisitTransformDirty);
}

void ZRPen::forEachSprite(const std::function<void(engine::Sprite*)>& fn) {
  fn(template_.get());
  for (const auto& stamp : stamps_)
    fn(stamp.get());
}

// ---------------------------------------------------------------- appearance

void ZRPen::setPenSize(float size) {
  // Equal bounds switch off the random scale in visitStamp, so the scale set on the sprites here
  // stays.
  sizeMin_ = size;
  sizeMax_ = size;
  forEachSprite([size](engine::Sprite* s) { s->setScale(size); });
}

float ZRPen::getPenSize() const {
  return template_->getScale();
}

void ZRPen::setRandomPenSize(float minSize, float maxSize) {
  sizeMin_ = minSize;
  sizeMax_ = maxSize;
  // Sprites already in the pool may still carry random scales, and visitStamp leaves the scale
  // alone when the bounds are equal, so all of them are set once here.
  if (minSize == maxSize) setPenSize(minSize);
}

float ZRPen::getPenTextureSize() const {
  const engine::Size& size = template_->getContentSize();
  // The absolute scale keeps the size positive for a mirrored stamp.
  return std::max(size.width * std::fabs(template_->getScaleX()),
                  size.height * std::fabs(template_->getScaleY()));
}

void ZRPen::setPenColor(const Color3B& color) {
  forEachSprite([&color](engine::Sprite* s) { s->setColor(color); });
}

const Color3B& ZRPen::getPenColor() const {
  return template_->getColor();
}

void ZRPen::setPenOpacity(uint8_t opacity) {
  forEachSprite([opacity](engine::Sprite* s) { s->setOpacity(opacity); });
}

uint8_t ZRPen::getPenOpacity() const {
  return template_->getOpacity();
}

void ZRPen::setPenRotate(float degrees) {
  forEachSprite([degrees](engine::Sprite* s) { s->setRotation(degrees); });
}

float ZRPen::getPenRotation() const {
  return template_->getRotation();
}

void ZRPen::setPenBlendMode(const engine::BlendFunc& blend) {
  forEachSprite([&blend](engine::Sprite* s) { s->setBlendFunc(blend); });
}

const engine::BlendFunc& ZRPen::getPenBlendMode() const {
  return template_->getBlendFunc();
}

void ZRPen::setPenEraserMode(bool eraser) {
  // Erasing adds nothing of the stamp and keeps 1 - alpha of what is there: an opaque pixel clears
  // the canvas, one of half alpha leaves half.
  engine::BlendFunc blend =
      eraser ? engine::BlendFunc{engine::blend::kZero, engine::blend::kOneMinusSrcAlpha}
             : engine::BlendFunc{engine::blend::kOne, engine::blend::kOneMinusSrcAlpha};
  setPenBlendMode(blend);
}

void ZRPen::setAntiAliasTexParameters() {
  if (engine::Texture2D* texture = template_->getTexture()) texture->setAntiAliasTexParameters();
}

void ZRPen::setDrawStep(int step) {
  // A step of 0 would keep the loop in lineImpl on one spot, so the old step is kept.
  if (step > 0) drawStep_ = step;
}

void ZRPen::setRandomPenRotate(bool on, int range) {
  randomRotation_ = on;
  randomRotationRange_ = std::clamp(range, 0, kMaxRotationRange);
}

// ---------------------------------------------------------------- colours

void ZRPen::setSmoothPenColorEveryPoint(bool on, int steps) {
  gradientColorPerStamp_ = on;
  // At least 1, because channelBetween divides by it.
  gradientSteps_ = std::max(1, steps);
  if (on) {
    gradientIndex_ = ZRUtils::randomInt(static_cast<int>(colors_.size()));
    gradientCounter_ = ZRUtils::randomInt(gradientSteps_);
  }
}

Color3B ZRPen::getPenRandomColor() const {
  if (!colors_.empty())
    return colors_[static_cast<size_t>(ZRUtils::randomInt(static_cast<int>(colors_.size())))];
  return {static_cast<uint8_t>(ZRUtils::randomInt(256)),
          static_cast<uint8_t>(ZRUtils::randomInt(256)),
          static_cast<uint8_t>(ZRUtils::randomInt(256))};
}

Color3B ZRPen::getNextSmoothPenColor() {
  // Leaves before the palette size is used as a divisor; the gradient position does not move.
  if (colors_.empty()) return Color3B::white();
  const int size = static_cast<int>(colors_.size());
  // The palette may have been replaced by a shorter one since the index was set.
  gradientIndex_ = floorMod(gradientIndex_, size);
  if (++gradientCounter_ > gradientSteps_) {
    gradientCounter_ = 0;
    gradientIndex_ = (gradientIndex_ + 1) % size;
  }
  const Color3B& a = colors_[static_cast<size_t>(gradientIndex_)];
  // The last entry blends into the first, so the gradient is a ring. A palette of one colour
  // blends with itself.
  const Color3B& b = colors_[static_cast<size_t>((gradientIndex_ + 1) % size)];
  return {channelBetween(a.r, b.r, gradientCounter_, gradientSteps_),
          channelBetween(a.g, b.g, gradientCounter_, gradientSteps_),
          channelBetween(a.b, b.b, gradientCounter_, gradientSteps_)};
}

void ZRPen::randomSmoothPenColor() {
  setSmoothPenColor(ZRUtils::randomInt(static_cast<int>(colors_.size())),
                    ZRUtils::randomInt(gradientSteps_));
}

void ZRPen::setSmoothPenColor(int index, int counter) {
  const int steps = std::max(1, gradientSteps_);
  // A counter outside one blend carries into the index. With 10 steps, index 0 and counter -3
  // become index -1 and counter 7; in a palette of 3 the index then wraps to 2.
  index += floorDiv(counter, steps);
  counter = floorMod(counter, steps);
  if (colors_.empty()) {
    gradientIndex_ = 0;
    gradientCounter_ = counter;
    setPenColor(Color3B::white());
    return;
  }
  const int size = static_cast<int>(colors_.size());
  gradientIndex_ = floorMod(index, size);
  gradientCounter_ = counter;
  const Color3B& a = colors_[static_cast<size_t>(gradientIndex_)];
  const Color3B& b = colors_[static_cast<size_t>((gradientIndex_ + 1) % size)];
  setPenColor({channelBetween(a.r, b.r, counter, steps), channelBetween(a.g, b.g, counter, steps),
               channelBetween(a.b, b.b, counter, steps)});
}

void ZRPen::randomPenColor() {
  setPenColor(getPenRandomColor());
}

void ZRPen::backupPenColor() {
  // The colour alone would not do: the next gradient stamp is computed from the index and counter,
  // not from the pen's colour.
  savedColor_ = getPenColor();
  savedGradientIndex_ = gradientIndex_;
  savedGradientCounter_ = gradientCounter_;
}

void ZRPen::restorePenColor() {
  setPenColor(savedColor_);
  gradientIndex_ = savedGradientIndex_;
  gradientCounter_ = savedGradientCounter_;
}

// ---------------------------------------------------------------- cloning

void ZRPen::copyLookTo(ZRPen* other) const {
  // setPenSize overwrites both size bounds, so the random range has to be copied after it.
  other->setPenSize(getPenSize());
  other->sizeMin_ = sizeMin_;
  other->sizeMax_ = sizeMax_;
  other->setPenColor(getPenColor());
  other->setPenOpacity(getPenOpacity());
  other->setPenRotate(getPenRotation());
  other->setPenBlendMode(getPenBlendMode());
  other->drawStep_ = drawStep_;
}

ZRPen* ZRPen::clone() {
  // The copy loads the picture again and then takes the look. The palette, the random and gradient
  // modes, auto rotation and the observer are not carried over.
  ZRPen* pen = ZRPen::create(imageFile_);
  if (pen != nullptr) copyLookTo(pen);
  return pen;
}
