// TintBy: adds signed amounts to the node's colour channels (the result is kept in 0-255).
#pragma once

#include <cstdint>

#include "engine/actions/action_interval.h"
#include "engine/base/color.h"

namespace engine {

class TintBy : public ActionInterval {
 public:
  /// Adds `deltaRed`, `deltaGreen`, `deltaBlue` (in 0-255 units) over `duration` seconds.
  static TintBy* create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue);

  TintBy* clone() const override;
  /// The opposite amounts.
  TintBy* reverse() const override;

  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  TintBy() = default;

  int16_t deltaR_ = 0, deltaG_ = 0, deltaB_ = 0;
  Color3B from_;
};

}  // namespace engine
