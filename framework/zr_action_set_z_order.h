// ZRActionSetZOrder: an instant action that sets the local z-order of the node running it.
#pragma once

#include "engine/actions/action_instant.h"

class ZRActionSetZOrder : public engine::ActionInstant {
 public:
  static ZRActionSetZOrder* create(int zOrder);

  ZRActionSetZOrder* clone() const override;
  void update(float t) override;

 protected:
  ZRActionSetZOrder() = default;

  int zOrder_ = 0;
};
