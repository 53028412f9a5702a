// Colour and gradient layers: corner colours; drawing is the renderer's.
#include "engine/scene/layer_color.h"

#include <cmath>

#include "engine/scene/layer_color_drawer.h"
#include "engine/scene/window_metrics.h"

namespace engine {

LayerColor* LayerColor::create() { return create(Color4B{0, 0, 0, 0}); }

LayerColor* LayerColor::create(const Color4B& color) {
  const Size& size = windowMetrics().winSize;
  return create(color, size.width, size.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
  auto* layer = new LayerColor();
  return autoreleaseIfInitialised(layer, layer->initWithColor(color, width, height));
}

// Real and displayed values are written directly, so updateColor() must follow to fill the
// corners. That call is virtual: for a gradient it runs the gradient's version.
bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
  if (!Layer::init()) return false;
  realColor_ = displayedColor_ = color.rgb();
  realOpacity_ = displayedOpacity_ = color.a;
  setContentSize({width, height});
  updateColor();
  return true;
}

void LayerColor::changeWidth(float width) { setContentSize({width, contentSize_.height}); }
void LayerColor::changeHeight(float height) { setContentSize({contentSize_.width, height}); }
void LayerColor::changeWidthAndHeight(float width, float height) { setContentSize({width, height}); }

// Opacity goes from 0-255 to 0-1, and the four corners share one colour.
void LayerColor::updateColor() {
  Color4F c{displayedColor_, displayedOpacity_ / 255.0f};
  cornerColors_ = {c, c, c, c};
}

void LayerColor::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
  if (renderer == nullptr) return;
  layerColorDrawer()(*this, renderer, transform);
}

LayerGradient* LayerGradient::create() {
  return create(Color4B{0, 0, 0, 255}, Color4B{0, 0, 0, 255});
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end, const Vec2& v) {
  auto* layer = new LayerGradient();
  return autoreleaseIfInitialised(layer, layer->initWithColors(start, end, v));
}

bool LayerGradient::initWithColors(const Color4B& start, const Color4B& end, const Vec2& v) {
  // These fields are set before initWithColor(), which ends in the gradient's updateColor() and
  // reads them. The start alpha goes to startOpacity_ while the layer's own opacity is 255;
  // otherwise it would be multiplied in twice.
  endColor_ = end.rgb();
  startOpacity_ = start.a;
  endOpacity_ = end.a;
  vector_ = v;
  return initWithColor(Color4B{start.rgb(), 255}, windowMetrics().winSize.width,
                       windowMetrics().winSize.height);
}

void LayerGradient::setEndColor(const Color3B& color) {
  endColor_ = color;
  updateColor();
}

void LayerGradient::setStartOpacity(uint8_t opacity) {
  startOpacity_ = opacity;
  updateColor();
}

void LayerGradient::setEndOpacity(uint8_t opacity) {
  endOpacity_ = opacity;
  updateColor();
}

void LayerGradient::setVector(const Vec2& vector) {
  vector_ = vector;
  updateColor();
}

void LayerGradient::setCompressedInterpolation(bool compressed) {
  compressedInterpolation_ = compressed;
  updateColor();
}

void LayerGradient::updateColor() {
  float h = vector_.length();
  // A zero vector has no direction and would divide by zero below, so the layer is filled flat
  // with the displayed colour and opacity; the end colour and both end opacities play no part.
  if (h == 0.0f) {
    LayerColor::updateColor();
    return;
  }
  // Each corner's colour is the start/end mix at its projection on the vector.
  float c = std::sqrt(2.0f);
  Vec2 u{vector_.x / h, vector_.y / h};
  // Scales u until |u.x| + |u.y| equals c, so the extreme corners reach exactly 0 and 1. For (0,
  // -1), u.y becomes -1.414, and the mixes are 0 below and 1 above; unscaled they would be about
  // 0.146 and 0.854.
  if (compressedInterpolation_) {
    float h2 = 1.0f / (std::fabs(u.x) + std::fabs(u.y));
    u = u * (h2 * c);
  }
  // The layer's opacity scales both ends: a displayed 128 with a start opacity of 128 gives an
  // alpha of about 0.25.
  float opacityFactor = displayedOpacity_ / 255.0f;
  Color4F s{displayedColor_, startOpacity_ * opacityFactor / 255.0f};
  Color4F e{endColor_, endOpacity_ * opacityFactor / 255.0f};
  // t = 1 yields the start colour and t = 0 the end colour.
  auto mix = [&](float t) {
    return Color4F{e.r + (s.r - e.r) * t, e.g + (s.g - e.g) * t, e.b + (s.b - e.b) * t,
                   e.a + (s.a - e.a) * t};
  };
  // Corners: lower-left, lower-right, upper-left, upper-right.
  cornerColors_[0] = mix((c + u.x + u.y) / (2.0f * c));
  cornerColors_[1] = mix((c - u.x + u.y) / (2.0f * c));
  cornerColors_[2] = mix((c + u.x - u.y) / (2.0f * c));
  cornerColors_[3] = mix((c - u.x - u.y) / (2.0f * c));
}

}  // namespace engine
