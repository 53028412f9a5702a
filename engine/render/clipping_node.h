// ClippingNode: its children show only inside the shape its stencil node draws
// (or only outside it when inverted). With an alpha threshold below 1 only the
// stencil's pixels whose texture alpha is above it count. Nested clipping nodes
// clip by all their stencils.
#pragma once

#include "engine/base/ref_ptr.h"
#include "engine/render/gl_program_state.h"
#include "engine/scene/node.h"

namespace engine {

class ClippingNode : public Node {
 public:
  /// Without a stencil (nothing is drawn until one is set, unless inverted).
  static ClippingNode* create();
  static ClippingNode* create(Node* stencil);

  Node* getStencil() const { return stencil_.get(); }
  /// The stencil is not a child: it is visited and entered with the node.
  virtual void setStencil(Node* stencil);
  bool hasContent() const { return !children_.empty(); }
  /// 0-1; 1 (the default) lets the whole drawn shape of the stencil count.
  float getAlphaThreshold() const { return alphaThreshold_; }
  virtual void setAlphaThreshold(float threshold);
  bool isInverted() const { return inverted_; }
  virtual void setInverted(bool inverted) { inverted_ = inverted; }

  void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
  void onEnter() override;
  void onEnterTransitionDidFinish() override;
  void onExitTransitionDidStart() override;
  void onExit() override;
  void cleanup() override;

 protected:
  ClippingNode() = default;
  bool init() override { return init(nullptr); }
  virtual bool init(Node* stencil);

  RefPtr<Node> stencil_;
  float alphaThreshold_ = 1.0f;
  bool inverted_ = false;
  RefPtr<GLProgramState> alphaTestState_;
};

}  // namespace engine
