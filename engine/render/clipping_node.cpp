// Stencil clipping through the renderer's stencil layers.
#include "engine/render/clipping_node.h"

#include <algorithm>

#include "engine/render/gl_program_cache.h"
#include "engine/render/renderer.h"

namespace engine {

// Clips children by a stencil node, using commands queued between the ordinary draws. visit begins
// a stencil layer, visits the stencil, switches to using the layer, visits the children and ends
// the layer. The stencil is not in the child list, so the lifecycle overrides forward to it by
// hand: it enters after the node and leaves before it.
ClippingNode* ClippingNode::create() {
  return create(nullptr);
}

ClippingNode* ClippingNode::create(Node* stencil) {
  auto* node = new ClippingNode();
  return autoreleaseIfInitialised(node, node->init(stencil));
}

bool ClippingNode::init(Node* stencil) {
  if (!Node::init()) return false;
  setStencil(stencil);
  return true;
}

void ClippingNode::setStencil(Node* stencil) {
  if (stencil_.get() == stencil) return;
  // The old stencil must exit before the assignment below drops this node's reference to it.
  if (stencil_ && running_) stencil_->onExit();
  stencil_ = stencil;
  if (stencil_ && running_) {
    stencil_->onEnter();
    if (isTransitionFinished_) stencil_->onEnterTransitionDidFinish();
  }
}

void ClippingNode::setAlphaThreshold(float threshold) {
  alphaThreshold_ = std::clamp(threshold, 0.0f, 1.0f);
  if (alphaThreshold_ < 1.0f) {
    // The state is created once and reused, so moving the threshold from 0.3 to 0.5 only updates
    // the uniform; 1 discards the state.
    if (!alphaTestState_) {
      GLProgram* program =
          GLProgramCache::shared().getGLProgram(GLProgram::kPositionTextureColorAlphaTestNoMVP);
      alphaTestState_ = GLProgramState::create(program);
    }
    if (alphaTestState_) alphaTestState_->setUniformFloat("u_alphaThreshold", alphaThreshold_);
  } else {
    alphaTestState_ = nullptr;
  }
}

void ClippingNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
  if (!visible_) return;
  if (renderer == nullptr || !stencil_ || !stencil_->isVisible()) {
    // Without a stencil nothing is inside; inverted, everything is outside it.
    if (renderer == nullptr || inverted_) Node::visit(renderer, parentTransform, parentFlags);
    return;
  }
  uint32_t flags = processParentFlags(parentTransform, parentFlags);
  float z = globalZOrder_;
  // The early returns come before this call, so each pushGroup is matched by the popGroup at the
  // end.
  renderer->pushGroup(z);
  // The command captures copies instead of `this`; the RefPtr keeps the state alive even if the
  // threshold goes back to 1 before the command runs.
  RefPtr<GLProgramState> alpha = alphaTestState_;
  bool inverted = inverted_;
  renderer->addCustomCommand(z, [alpha, inverted](Renderer& r) {
    r.beginStencilLayer(inverted);
    if (alpha) r.setProgramStateOverride(alpha.get());
  });
  stencil_->visit(renderer, modelViewTransform_, flags);
  renderer->addCustomCommand(z, [](Renderer& r) {
    // Without this reset the children would be drawn with the stencil's alpha-test program as
    // well.
    r.setProgramStateOverride(nullptr);
    r.useStencilLayer();
  });
  sortAllChildren();
  // Children with a negative local z go behind the node's own draw; `i` carries on into the second
  // loop for the rest.
  size_t i = 0;
  for (; i < children_.size() && children_[i]->getLocalZOrder() < 0; ++i)
    children_[i]->visit(renderer, modelViewTransform_, flags);
  draw(renderer, modelViewTransform_, flags);
  for (; i < children_.size(); ++i)
    children_[i]->visit(renderer, modelViewTransform_, flags);
  renderer->addCustomCommand(z, [](Renderer& r) { r.endStencilLayer(); });
  renderer->popGroup();
}

void ClippingNode::onEnter() {
  Node::onEnter();
  if (stencil_) stencil_->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
  Node::onEnterTransitionDidFinish();
  if (stencil_) stencil_->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart() {
  if (stencil_) stencil_->onExitTransitionDidStart();
  Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
  if (stencil_) stencil_->onExit();
  Node::onExit();
}

void ClippingNode::cleanup() {
  if (stencil_) stencil_->cleanup();
  Node::cleanup();
}

}  // namespace engine
