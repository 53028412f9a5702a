// ZRActionSetEnabled: an instant action that enables or disables the framework node running
// it (and, when recursive, its framework descendants), e.g. around a move back into place.
#pragma once

#include "engine/actions/action_instant.h"

class ZRActionSetEnabled : public engine::ActionInstant {
 public:
  static ZRActionSetEnabled* create(bool enabled, bool recursive);

  ZRActionSetEnabled* clone() const override;
  /// Logs once and does nothing when the node does not mix in ZRBase.
  void update(float t) override;

 protected:
  ZRActionSetEnabled() = default;

  bool enabled_ = true;
  bool recursive_ = false;
};
