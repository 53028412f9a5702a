// ZRActionHide: an instant action that makes a given node invisible when a sequence reaches it
// (the stored node, not necessarily the one running the sequence).
#pragma once

#include "engine/actions/action_instant.h"
#include "engine/base/weak_ref.h"
#include "engine/scene/node.h"

class ZRActionHide : public engine::ActionInstant {
 public:
  /// The node is held weakly: when it is gone by then, the action does nothing.
  static ZRActionHide* create(engine::Node* node);

  ZRActionHide* clone() const override;
  void update(float t) override;

 protected:
  ZRActionHide() = default;

  engine::WeakRef<engine::Node> node_;
};
