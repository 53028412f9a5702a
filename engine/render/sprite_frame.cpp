// Sprite frames: a texture (or a file loaded on first use) and a rectangle.
#include "engine/render/sprite_frame.h"

#include "engine/base/log.h"
#include "engine/render/texture2d.h"
#include "engine/render/texture_cache.h"

namespace engine {

// Describes a piece of a texture, taken either from a texture handed in or from a file name. The
// creators rely on init to store the values, while a file's picture is loaded only when getTexture
// is first called and is then kept in the frame.
SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect) {
  return create(filename, rect, false, {}, rect.size);
}

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect, bool rotated,
                                 const Vec2& offset, const Size& originalSize) {
  auto* frame = new SpriteFrame();
  return autoreleaseIfInitialised(
      frame, frame->init(nullptr, filename, rect, rotated, offset, originalSize));
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
  return createWithTexture(texture, rect, false, {}, rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                            const Vec2& offset, const Size& originalSize) {
  if (texture == nullptr) {
    logWarning("SpriteFrame: createWithTexture: the texture is null");
    return nullptr;
  }
  auto* frame = new SpriteFrame();
  return autoreleaseIfInitialised(frame,
                                  frame->init(texture, "", rect, rotated, offset, originalSize));
}

bool SpriteFrame::init(Texture2D* texture, const std::string& filename, const Rect& rect,
                       bool rotated, const Vec2& offset, const Size& originalSize) {
  // One source is enough; without either, getTexture could never return a picture.
  if (texture == nullptr && filename.empty()) {
    logWarning("SpriteFrame: neither a texture nor a file");
    return false;
  }
  texture_ = texture;
  textureFilename_ = filename;
  rect_ = rect;
  rotated_ = rotated;
  offset_ = offset;
  // A missing untrimmed size means nothing was trimmed: a 60x40 rectangle with a zero original
  // size gets 60x40.
  originalSize_ = originalSize.isEmpty() ? rect.size : originalSize;
  return true;
}

Texture2D* SpriteFrame::getTexture() {
  // A failed load leaves texture_ null, so the next call tries the file again.
  if (!texture_ && !textureFilename_.empty())
    texture_ = TextureCache::shared().addImage(textureFilename_);
  return texture_.get();
}

void SpriteFrame::setTexture(Texture2D* texture) {
  // Setting null on a frame that has a file name makes the next getTexture load that file again.
  texture_ = texture;
}

SpriteFrame* SpriteFrame::clone() const {
  // Fields are copied without init, so a file not loaded yet stays unloaded in the copy. A loaded
  // texture is shared, not duplicated.
  auto* frame = new SpriteFrame();
  frame->texture_ = texture_;
  frame->textureFilename_ = textureFilename_;
  frame->rect_ = rect_;
  frame->rotated_ = rotated_;
  frame->offset_ = offset_;
  frame->originalSize_ = originalSize_;
  frame->autorelease();
  return frame;
}

}  // namespace engine
