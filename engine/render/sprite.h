// Sprite: a node that shows a rectangle of a texture (a file, part of one, a
// texture or a sprite frame), with flips, colour, opacity and a blend function.
// Its quad is queued with the default program state, so sprites of one texture
// batch into one draw call. Creation is two-phase: `create` calls `new`, one of
// the virtual `init…` functions and autorelease, and gives null when it fails.
#pragma once

#include <string>

#include "engine/base/ref_ptr.h"
#include "engine/render/blend_func.h"
#include "engine/render/gl_program_state.h"
#include "engine/render/sprite_frame.h"
#include "engine/render/texture2d.h"
#include "engine/render/vertex.h"
#include "engine/scene/node.h"

namespace engine {

class Sprite : public Node {
 public:
  /// A sprite without a picture (it draws nothing until one is set).
  static Sprite* create();
  /// The whole picture of a file; null (logged) when it cannot be loaded.
  static Sprite* create(const std::string& filename);
  /// A rectangle of a file, texture pixels.
  static Sprite* create(const std::string& filename, const Rect& rect);
  static Sprite* createWithTexture(Texture2D* texture);
  static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
  static Sprite* createWithSpriteFrame(SpriteFrame* frame);
  /// A frame of the sprite-frame cache; null when there is no such frame.
  static Sprite* createWithSpriteFrameName(const std::string& name);

  // initialisers (virtual so that game sprites can take them over)

  bool init() override;
  virtual bool initWithFile(const std::string& filename);
  virtual bool initWithFile(const std::string& filename, const Rect& rect);
  virtual bool initWithTexture(Texture2D* texture);
  virtual bool initWithTexture(Texture2D* texture, const Rect& rect);
  /// Every other initialiser ends here; `texture` may be null (no picture).
  virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
  virtual bool initWithSpriteFrame(SpriteFrame* frame);
  virtual bool initWithSpriteFrameName(const std::string& name);

  // picture

  /// Draws the rectangle from this texture (the rectangle is kept); null draws
  /// the rectangle in plain colour.
  virtual void setTexture(Texture2D* texture);
  /// Shows the whole picture of a file; a file that cannot be loaded leaves an
  /// empty sprite (logged).
  virtual void setTexture(const std::string& filename);
  Texture2D* getTexture() const { return texture_.get(); }
  /// Shows a rectangle of the texture (texture pixels); the content size becomes its size.
  virtual void setTextureRect(const Rect& rect);
  /// `untrimmedSize`: the content size (points), the rectangle drawn at the offset.
  virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
  const Rect& getTextureRect() const { return rect_; }
  bool isTextureRectRotated() const { return rectRotated_; }
  /// Shows a sprite frame (its texture, rectangle, rotation, offset and size).
  virtual void setSpriteFrame(SpriteFrame* frame);
  /// A frame of the sprite-frame cache; a missing name changes nothing (logged).
  virtual void setSpriteFrame(const std::string& name);
  /// A new frame describing what the sprite shows now.
  SpriteFrame* getSpriteFrame() const;
  /// Whether the sprite shows that frame's texture and rectangle.
  bool isFrameDisplayed(SpriteFrame* frame) const;
  /// Offset of the drawn rectangle inside the content, points.
  const Vec2& getOffsetPosition() const { return offsetPosition_; }

  // look

  virtual void setFlippedX(bool flipped);
  virtual void setFlippedY(bool flipped);
  bool isFlippedX() const { return flippedX_; }
  bool isFlippedY() const { return flippedY_; }
  virtual void setBlendFunc(const BlendFunc& blendFunc);
  const BlendFunc& getBlendFunc() const { return blendFunc_; }
  void setOpacityModifyRGB(bool modify) override;
  bool isOpacityModifyRGB() const override { return opacityModifyRGB_; }
  /// The program the sprite draws with (a shared state of it); null restores the default.
  virtual void setGLProgram(GLProgram* program);
  GLProgram* getGLProgram() const;
  /// A program state of the sprite's own (uniforms); null restores the default.
  virtual void setGLProgramState(GLProgramState* state);
  /// The state the sprite draws with (the default one when none was set).
  GLProgramState* getGLProgramState() const;
  /// The quad as it is submitted (node space).
  const Quad& getQuad() const { return quad_; }

  // drawing

  void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

 protected:
  Sprite() = default;
  ~Sprite() override;

  /// Recomputes the quad's colours from the displayed colour and opacity.
  void updateColor() override;
  /// Recomputes the quad's positions and texture coordinates.
  virtual void updateQuad();
  /// Blend and premultiplication follow the texture unless a blend was set.
  void updateBlendFunc();

  RefPtr<Texture2D> texture_;
  RefPtr<GLProgramState> programState_;
  Rect rect_;
  bool rectRotated_ = false;
  Vec2 offsetPosition_;
  Vec2 unflippedOffsetPositionFromCenter_;
  bool flippedX_ = false;
  bool flippedY_ = false;
  BlendFunc blendFunc_ = BlendFunc::alphaPremultiplied();
  bool blendFuncSet_ = false;
  bool opacityModifyRGB_ = true;
  Quad quad_{};
};

}  // namespace engine
