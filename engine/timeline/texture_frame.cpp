// TextureFrame.
#include "engine/timeline/texture_frame.h"

#include "engine/render/sprite.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/scene/node.h"

namespace engine::timeline {

// Swaps the picture of a sprite by name when its key is applied, with nothing in between, since
// there is no tween here.
TextureFrame* TextureFrame::create() {
  auto* frame = new TextureFrame();
  frame->autorelease();
  return frame;
}

TextureFrame* TextureFrame::clone() const {
  TextureFrame* copy = create();
  copyFrameProperties(copy);
  copy->textureName_ = textureName_;
  return copy;
}

void TextureFrame::applyValue(Node* node) {
  auto* sprite = dynamic_cast<Sprite*>(node);
  // The cast also gives null for a null node, so one test covers both cases.
  if (sprite == nullptr || textureName_.empty()) return;
  if (SpriteFrame* frame = SpriteFrameCache::shared().getSpriteFrameByName(textureName_)) {
    sprite->setSpriteFrame(frame);
  } else {
    // A cached frame wins over a file of the same name.
    sprite->setTexture(textureName_);
  }
}

}  // namespace engine::timeline
