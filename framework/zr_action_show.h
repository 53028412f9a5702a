// ZRActionShow: an instant action that makes a given node visible when a sequence reaches it
// (the stored node, not necessarily the one running the sequence).
#pragma once

#include "engine/actions/action_instant.h"
#include "engine/base/weak_ref.h"
#include "engine/scene/node.h"

class ZRActionShow : public engine::ActionInstant {
 public:
  /// The node is held weakly: when it is gone by then, the action does nothing.
  static ZRActionShow* create(engine::Node* node);

  ZRActionShow* clone() const override;
  void update(float t) override;

 protected:
  ZRActionShow() = default;

  engine::WeakRef<engine::Node> node_;
};
