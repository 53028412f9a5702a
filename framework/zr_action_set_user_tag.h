// ZRActionSetUserTag: an instant action that sets the user tag of the framework node running it.
#pragma once

#include "engine/actions/action_instant.h"

class ZRActionSetUserTag : public engine::ActionInstant {
 public:
  static ZRActionSetUserTag* create(float tag);

  ZRActionSetUserTag* clone() const override;
  /// Logs once and does nothing when the node does not mix in ZRBase.
  void update(float t) override;

 protected:
  ZRActionSetUserTag() = default;

  float tag_ = -1.0f;
};
