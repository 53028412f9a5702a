// ZRSpriteShaderBlur and ZRSpriteShaderBlurQuick: sprites drawn blurred, as the weighted mean of
// the picture's pixels around each point (weights falling off linearly to the radius).
#pragma once

#include <string>

#include "framework/draw/zr_sprite_shader.h"

class ZRSpriteShaderBlur : public ZRSpriteShader {
 public:
  /// A sprite of the file (autoreleased), null when it cannot be loaded.
  static ZRSpriteShaderBlur* create(const std::string& file);
  /// The shared "blur" program.
  static engine::GLProgram* getShader();

  /// Texture pixels; ignored unless above 0.
  void setBlurRadius(float radius);
  float getBlurRadius() const { return blurRadius_; }
  /// Samples from the centre to the radius; ignored unless above 1, at most 32.
  void setBlurSampleNum(float sampleNum);
  float getBlurSampleNum() const { return blurSampleNum_; }

  const char* getShaderFrag() const override;
  const char* getShaderName() const override { return "blur"; }
  void onDrawBindParameters(engine::GLProgramState* state) override;

 protected:
  ZRSpriteShaderBlur() = default;
  ~ZRSpriteShaderBlur() override;

  float blurRadius_ = 5.0f;
  float blurSampleNum_ = 3.0f;
};

/// The blur of radius 5 with 3 samples, unrolled.
class ZRSpriteShaderBlurQuick : public ZRSpriteShader {
 public:
  /// A sprite of the file (autoreleased), null when it cannot be loaded.
  static ZRSpriteShaderBlurQuick* create(const std::string& file);
  /// The shared "blurQuick" program.
  static engine::GLProgram* getShader();

  const char* getShaderFrag() const override;
  const char* getShaderName() const override { return "blurQuick"; }
  void onDrawBindParameters(engine::GLProgramState* state) override;

 protected:
  ZRSpriteShaderBlurQuick() = default;
  ~ZRSpriteShaderBlurQuick() override;
};
