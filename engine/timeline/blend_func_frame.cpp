// BlendFuncFrame.
#include "engine/timeline/blend_func_frame.h"

#include "engine/render/sprite.h"
#include "engine/scene/node.h"

namespace engine::timeline {

// Switches a sprite's blend function when a key is entered, with no tween in between; the dynamic
// cast gives null for a node of another type, which the key then skips.
BlendFuncFrame* BlendFuncFrame::create() {
  auto* frame = new BlendFuncFrame();
  frame->autorelease();
  return frame;
}

BlendFuncFrame* BlendFuncFrame::clone() const {
  BlendFuncFrame* copy = create();
  copyFrameProperties(copy);
  copy->blendFunc_ = blendFunc_;
  return copy;
}

void BlendFuncFrame::applyValue(Node* node) {
  if (auto* sprite = dynamic_cast<Sprite*>(node)) sprite->setBlendFunc(blendFunc_);
}

}  // namespace engine::timeline
