// LayerColor: a layer filled with one colour; LayerGradient: with a linear
// gradient between two colours along a direction.
#pragma once

#include <array>

#include "engine/scene/layer.h"

namespace engine {

class LayerColor : public Layer {
 public:
  /// Transparent black, window-sized.
  static LayerColor* create();
  /// Window-sized, filled with the colour.
  static LayerColor* create(const Color4B& color);
  /// Filled with the colour, of the given size (design points).
  static LayerColor* create(const Color4B& color, float width, float height);

  void changeWidth(float width);
  void changeHeight(float height);
  void changeWidthAndHeight(float width, float height);

  /// The four corner colours (lower-left, lower-right, upper-left, upper-right)
  /// with the displayed opacity applied, as the renderer draws them.
  const std::array<Color4F, 4>& getCornerColors() const { return cornerColors_; }

  void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

 protected:
  LayerColor() = default;
  bool initWithColor(const Color4B& color, float width, float height);
  void updateColor() override;

  std::array<Color4F, 4> cornerColors_{};
};

class LayerGradient : public LayerColor {
 public:
  static LayerGradient* create();
  /// From `start` to `end` along `vector` (default: top to bottom).
  static LayerGradient* create(const Color4B& start, const Color4B& end,
                               const Vec2& vector = {0.0f, -1.0f});

  const Color3B& getStartColor() const { return getColor(); }
  void setStartColor(const Color3B& color) { setColor(color); }
  const Color3B& getEndColor() const { return endColor_; }
  void setEndColor(const Color3B& color);
  uint8_t getStartOpacity() const { return startOpacity_; }
  void setStartOpacity(uint8_t opacity);
  uint8_t getEndOpacity() const { return endOpacity_; }
  void setEndOpacity(uint8_t opacity);
  /// Direction of the gradient (need not be normalised).
  const Vec2& getVector() const { return vector_; }
  void setVector(const Vec2& vector);
  /// Whether corners keep full colour on non-axis vectors (the usual look).
  bool isCompressedInterpolation() const { return compressedInterpolation_; }
  void setCompressedInterpolation(bool compressed);

 protected:
  LayerGradient() = default;
  bool initWithColors(const Color4B& start, const Color4B& end, const Vec2& vector);
  void updateColor() override;

  Color3B endColor_ = Color3B::black();
  uint8_t startOpacity_ = 255;
  uint8_t endOpacity_ = 255;
  Vec2 vector_{0.0f, -1.0f};
  bool compressedInterpolation_ = true;
};

}  // namespace engine
