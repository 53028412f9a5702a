// SpriteFrame: a rectangle of a texture as a sprite shows it, with what an
// atlas packer records: rotation in the sheet, the offset of the trimmed
// rectangle from the original centre and the original (untrimmed) size.
#pragma once

#include <string>

#include "engine/base/rect.h"
#include "engine/base/ref.h"
#include "engine/base/ref_ptr.h"

namespace engine {

class Texture2D;

class SpriteFrame : public Ref {
 public:
  /// A frame of a picture file, loaded through the texture cache on first use;
  /// `rect` in texture pixels.
  static SpriteFrame* create(const std::string& filename, const Rect& rect);
  static SpriteFrame* create(const std::string& filename, const Rect& rect, bool rotated,
                             const Vec2& offset, const Size& originalSize);
  /// A frame of a texture; null for a null texture.
  static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
  /// `rect`: the trimmed rectangle in the texture (unrotated size); `rotated`:
  /// stored turned 90 degrees clockwise in the sheet; `offset`: of the trimmed
  /// centre from the original centre, points; `originalSize`: untrimmed, points.
  static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                        const Vec2& offset, const Size& originalSize);

  /// The texture (loading the file of a lazily made frame); null when it cannot be loaded.
  Texture2D* getTexture();
  void setTexture(Texture2D* texture);
  const std::string& getTextureFilename() const { return textureFilename_; }
  /// Trimmed rectangle in the texture, pixels (its size unrotated).
  const Rect& getRect() const { return rect_; }
  void setRect(const Rect& rect) { rect_ = rect; }
  const Rect& getRectInPixels() const { return rect_; }
  bool isRotated() const { return rotated_; }
  void setRotated(bool rotated) { rotated_ = rotated; }
  /// Offset of the trimmed centre from the original centre, points (y up).
  const Vec2& getOffset() const { return offset_; }
  void setOffset(const Vec2& offset) { offset_ = offset; }
  /// Untrimmed size, points.
  const Size& getOriginalSize() const { return originalSize_; }
  void setOriginalSize(const Size& size) { originalSize_ = size; }
  const Size& getOriginalSizeInPixels() const { return originalSize_; }
  /// A frame with the same values.
  SpriteFrame* clone() const;

 protected:
  SpriteFrame() = default;
  bool init(Texture2D* texture, const std::string& filename, const Rect& rect, bool rotated,
            const Vec2& offset, const Size& originalSize);

 private:
  RefPtr<Texture2D> texture_;
  std::string textureFilename_;
  Rect rect_;
  bool rotated_ = false;
  Vec2 offset_;
  Size originalSize_;
};

}  // namespace engine
