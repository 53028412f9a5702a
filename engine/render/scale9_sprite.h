// Scale9Sprite: a nine-slice sprite. The picture is cut by its cap insets into
// corners (kept at their size), edges (stretched along one axis) and a centre
// (stretched both ways) to fill the preferred size; with nine-slicing off it is
// scaled as a whole. A gray state draws it in greyscale. Game classes derive
// from it: the initialisers are virtual and creation is two-phase.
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

class Scale9Sprite : public Node {
 public:
  enum class State { Normal, Gray };

  /// Without a picture (it draws nothing until one is set).
  static Scale9Sprite* create();
  /// The whole picture of a file, insets at the thirds; null (logged) when it cannot be loaded.
  static Scale9Sprite* create(const std::string& file);
  /// `rect`: part of the file (texture pixels; zero for the whole); `capInsets`:
  /// the centre slice in picture pixels from the top-left (zero: the middle third).
  static Scale9Sprite* create(const std::string& file, const Rect& rect, const Rect& capInsets);
  static Scale9Sprite* create(const Rect& capInsets, const std::string& file);
  static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame,
                                             const Rect& capInsets = Rect::zero());
  static Scale9Sprite* createWithSpriteFrameName(const std::string& name,
                                                 const Rect& capInsets = Rect::zero());

  // initialisers; an existing sprite may be initialised again with a new picture

  bool init() override;
  virtual bool initWithFile(const std::string& file);
  virtual bool initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets);
  virtual bool initWithFile(const Rect& capInsets, const std::string& file);
  virtual bool initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);
  virtual bool initWithSpriteFrameName(const std::string& name, const Rect& capInsets);
  /// Every other initialiser ends here; `texture` may be null (no picture).
  virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                               const Rect& capInsets);

  // picture

  /// Shows a sprite frame with new insets; the preferred size is kept unless it was never set.
  virtual void setSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect::zero());
  Texture2D* getTexture() const { return texture_.get(); }
  /// The picture's rectangle in the texture, pixels.
  const Rect& getTextureRect() const { return rect_; }
  bool isTextureRectRotated() const { return rotated_; }
  /// The picture's own size, points.
  const Size& getOriginalSize() const { return originalSize_; }

  // slicing and size

  virtual void setCapInsets(const Rect& capInsets);
  /// The insets as set (zero means the middle third).
  const Rect& getCapInsets() const { return capInsets_; }
  float getInsetLeft() const;
  float getInsetTop() const;
  float getInsetRight() const;
  float getInsetBottom() const;
  void setInsetLeft(float left);
  void setInsetTop(float top);
  void setInsetRight(float right);
  void setInsetBottom(float bottom);
  /// The size it is drawn at (the content size), design points.
  virtual void setPreferredSize(const Size& size);
  Size getPreferredSize() const { return contentSize_; }
  void setContentSize(const Size& size) override;
  virtual void setScale9Enabled(bool enabled);
  bool isScale9Enabled() const { return scale9Enabled_; }

  // look

  virtual void setState(State state);
  State getState() const { return state_; }
  virtual void setFlippedX(bool flipped);
  virtual void setFlippedY(bool flipped);
  bool isFlippedX() const { return flippedX_; }
  bool isFlippedY() const { return flippedY_; }
  virtual void setBlendFunc(const BlendFunc& blendFunc);
  const BlendFunc& getBlendFunc() const { return blendFunc_; }
  bool isOpacityModifyRGB() const override { return opacityModifyRGB_; }
  void setOpacityModifyRGB(bool modify) override;
  /// Vertices of the last layout (16 when sliced, 4 otherwise).
  size_t getVertexCount() const { return vertexCount_; }

  void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

 protected:
  Scale9Sprite() = default;
  void updateColor() override;
  /// Rebuilds the vertices after the picture, insets, size or flips changed.
  virtual void updateGeometry();
  /// Texture coordinates of a point of the picture (pixels from its top-left).
  Vec2 textureCoordinate(float x, float y) const;
  /// Premultiplication and, unless one was set, the blend follow the texture.
  void updateBlendFunc();

  RefPtr<Texture2D> texture_;
  Rect rect_;
  bool rotated_ = false;
  Size originalSize_;
  Rect capInsets_;
  bool scale9Enabled_ = true;
  State state_ = State::Normal;
  bool flippedX_ = false;
  bool flippedY_ = false;
  BlendFunc blendFunc_ = BlendFunc::alphaPremultiplied();
  bool blendFuncSet_ = false;
  bool opacityModifyRGB_ = true;
  bool preferredSizeSet_ = false;
  Vertex vertices_[16] = {};
  uint16_t indices_[54] = {};
  size_t vertexCount_ = 0;
  size_t indexCount_ = 0;
};

}  // namespace engine
