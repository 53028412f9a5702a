// The blend-mode shader sprites: their names and programs.
#include "framework/draw/zr_sprite_shader_blend_modes.h"

#include "framework/draw/zr_shader_sources.h"

// The classes here supply only a program and its name; the shared work is in ZRSpriteShader, whose
// initWithTexture passes both to addShader.
ZRSpriteShaderHue::~ZRSpriteShaderHue() = default;

ZRSpriteShaderHue* ZRSpriteShaderHue::create(const std::string& file) {
  // The template takes its type from the new expression, so the sprite comes back as its own class
  // without a cast.
  return finishCreate(new ZRSpriteShaderHue(), file);
}

// The source counts only when no program is cached under getShaderName yet. With no mask set,
// white is read, whose hue is 0, so coloured pictures turn red.
const char* ZRSpriteShaderHue::getShaderFrag() const {
  return zr_shaders::kHue;
}

ZRSpriteShaderSaturation::~ZRSpriteShaderSaturation() = default;

ZRSpriteShaderSaturation* ZRSpriteShaderSaturation::create(const std::string& file) {
  return finishCreate(new ZRSpriteShaderSaturation(), file);
}

// Without a mask the white that is read has saturation 0, which leaves the picture in greys.
const char* ZRSpriteShaderSaturation::getShaderFrag() const {
  return zr_shaders::kSaturation;
}

ZRSpriteShaderColor::~ZRSpriteShaderColor() = default;

ZRSpriteShaderColor* ZRSpriteShaderColor::create(const std::string& file) {
  return finishCreate(new ZRSpriteShaderColor(), file);
}

const char* ZRSpriteShaderColor::getShaderFrag() const {
  return zr_shaders::kColor;
}

ZRSpriteShaderLuminosity::~ZRSpriteShaderLuminosity() = default;

ZRSpriteShaderLuminosity* ZRSpriteShaderLuminosity::create(const std::string& file) {
  return finishCreate(new ZRSpriteShaderLuminosity(), file);
}

// Without a mask the lightness is 1, so the picture becomes a white shape, tinted by the vertex
// colour.
const char* ZRSpriteShaderLuminosity::getShaderFrag() const {
  return zr_shaders::kLuminosity;
}

ZRSpriteShaderMultiply::~ZRSpriteShaderMultiply() = default;

ZRSpriteShaderMultiply* ZRSpriteShaderMultiply::create(const std::string& file) {
  return finishCreate(new ZRSpriteShaderMultiply(), file);
}

const char* ZRSpriteShaderMultiply::getShaderFrag() const {
  return zr_shaders::kMultiply;
}

ZRSpriteShaderScreen::~ZRSpriteShaderScreen() = default;

ZRSpriteShaderScreen* ZRSpriteShaderScreen::create(const std::string& file) {
  return finishCreate(new ZRSpriteShaderScreen(), file);
}

const char* ZRSpriteShaderScreen::getShaderFrag() const {
  return zr_shaders::kScreen;
}

ZRSpriteShaderOverlay::~ZRSpriteShaderOverlay() = default;

ZRSpriteShaderOverlay* ZRSpriteShaderOverlay::create(const std::string& file) {
  return finishCreate(new ZRSpriteShaderOverlay(), file);
}

// Without a mask, channels below one half double and the rest go to 1.
const char* ZRSpriteShaderOverlay::getShaderFrag() const {
  return zr_shaders::kOverlay;
}
