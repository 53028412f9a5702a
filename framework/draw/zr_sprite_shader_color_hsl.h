// ZRSpriteShaderColorHSL: a sprite recoloured in HSL space to a mask colour: the hue of the
// colour, saturation and lightness of the picture scaled by the colour's and by two factors.
#pragma once

#include <string>

#include "engine/base/color.h"
#include "framework/draw/zr_sprite_shader.h"

class ZRSpriteShaderColorHSL : public ZRSpriteShader {
 public:
  /// A sprite of the file (autoreleased), null when it cannot be loaded.
  static ZRSpriteShaderColorHSL* create(const std::string& file);

  /// Multiplies the saturation (1 keeps it).
  void setSaturationScale(float scale) { saturationScale_ = scale; }
  float getSaturationScale() const { return saturationScale_; }
  /// Multiplies the lightness (1 keeps it).
  void setLuminosityScale(float scale) { luminosityScale_ = scale; }
  float getLuminosityScale() const { return luminosityScale_; }
  /// The colour whose hue the sprite takes (0-255 per channel).
  void setMaskColor(const engine::Color3B& color);
  /// The mask colour, 0-1 per channel.
  const engine::Vec3& getMaskColor() const { return maskColor_; }

  const char* getShaderFrag() const override;
  const char* getShaderName() const override { return "colorhsl"; }
  void onDrawBindParameters(engine::GLProgramState* state) override;

 protected:
  ZRSpriteShaderColorHSL() = default;
  ~ZRSpriteShaderColorHSL() override;

  float saturationScale_ = 1.0f;
  float luminosityScale_ = 1.0f;
  engine::Vec3 maskColor_;
};
