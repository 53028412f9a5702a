// The shader sprites that blend their picture with a mask picture (setMaskTexture) by one of
// the standard blend modes. They differ only in their program, so they share one file.
#pragma once

#include <string>

#include "framework/draw/zr_sprite_shader.h"

/// HSL: the hue of the mask with the saturation and lightness of the picture. Program "hue".
class ZRSpriteShaderHue : public ZRSpriteShader {
 public:
  /// A sprite of the file (autoreleased), null when it cannot be loaded.
  static ZRSpriteShaderHue* create(const std::string& file);
  const char* getShaderFrag() const override;
  const char* getShaderName() const override { return "hue"; }

 protected:
  ZRSpriteShaderHue() = default;
  ~ZRSpriteShaderHue() override;
};

/// HSL: the saturation of the mask with the hue and lightness of the picture. Program "saturation".
class ZRSpriteShaderSaturation : public ZRSpriteShader {
 public:
  /// A sprite of the file (autoreleased), null when it cannot be loaded.
  static ZRSpriteShaderSaturation* create(const std::string& file);
  const char* getShaderFrag() const override;
  const char* getShaderName() const override { return "saturation"; }

 protected:
  ZRSpriteShaderSaturation() = default;
  ~ZRSpriteShaderSaturation() override;
};

/// HSL: the hue and saturation of the mask with the lightness of the picture. Program "color".
class ZRSpriteShaderColor : public ZRSpriteShader {
 public:
  /// A sprite of the file (autoreleased), null when it cannot be loaded.
  static ZRSpriteShaderColor* create(const std::string& file);
  const char* getShaderFrag() const override;
  const char* getShaderName() const override { return "color"; }

 protected:
  ZRSpriteShaderColor() = default;
  ~ZRSpriteShaderColor() override;
};

/// HSL: the lightness of the mask with the hue and saturation of the picture. Program "luminosity".
class ZRSpriteShaderLuminosity : public ZRSpriteShader {
 public:
  /// A sprite of the file (autoreleased), null when it cannot be loaded.
  static ZRSpriteShaderLuminosity* create(const std::string& file);
  const char* getShaderFrag() const override;
  const char* getShaderName() const override { return "luminosity"; }

 protected:
  ZRSpriteShaderLuminosity() = default;
  ~ZRSpriteShaderLuminosity() override;
};

/// Picture times mask; a white mask leaves the picture as it is. Program "multiply".
class ZRSpriteShaderMultiply : public ZRSpriteShader {
 public:
  /// A sprite of the file (autoreleased), null when it cannot be loaded.
  static ZRSpriteShaderMultiply* create(const std::string& file);
  const char* getShaderFrag() const override;
  const char* getShaderName() const override { return "multiply"; }

 protected:
  ZRSpriteShaderMultiply() = default;
  ~ZRSpriteShaderMultiply() override;
};

/// 1 - (1 - picture)(1 - mask); a black mask leaves the picture as it is. Program "screen".
class ZRSpriteShaderScreen : public ZRSpriteShader {
 public:
  /// A sprite of the file (autoreleased), null when it cannot be loaded.
  static ZRSpriteShaderScreen* create(const std::string& file);
  const char* getShaderFrag() const override;
  const char* getShaderName() const override { return "screen"; }

 protected:
  ZRSpriteShaderScreen() = default;
  ~ZRSpriteShaderScreen() override;
};

/// Multiply where the picture is dark, screen where it is light. Program "overlay".
class ZRSpriteShaderOverlay : public ZRSpriteShader {
 public:
  /// A sprite of the file (autoreleased), null when it cannot be loaded.
  static ZRSpriteShaderOverlay* create(const std::string& file);
  const char* getShaderFrag() const override;
  const char* getShaderName() const override { return "overlay"; }

 protected:
  ZRSpriteShaderOverlay() = default;
  ~ZRSpriteShaderOverlay() override;
};
