// FadeTo, FadeIn and FadeOut: change the node's opacity (0-255) from its value when
// the action starts to a target (255 for FadeIn, 0 for FadeOut).
#pragma once

#include <cstdint>

#include "engine/actions/action_interval.h"

namespace engine {

class FadeTo : public ActionInterval {
 public:
  /// Fades to `opacity` (0-255) over `duration` seconds.
  static FadeTo* create(float duration, uint8_t opacity);

  FadeTo* clone() const override;

  void startWithTarget(Node* target) override;
  void update(float t) override;

  uint8_t getTargetOpacity() const { return to_; }

 protected:
  FadeTo() = default;
  bool initWithOpacity(float duration, uint8_t opacity);

  uint8_t to_ = 255;
  uint8_t from_ = 255;
};

/// Fades to fully opaque.
class FadeIn : public FadeTo {
 public:
  static FadeIn* create(float duration);
  FadeIn* clone() const override;
  /// A FadeOut of the same duration.
  FadeTo* reverse() const override;

 protected:
  FadeIn() = default;
};

/// Fades to fully transparent.
class FadeOut : public FadeTo {
 public:
  static FadeOut* create(float duration);
  FadeOut* clone() const override;
  /// A FadeIn of the same duration.
  FadeTo* reverse() const override;

 protected:
  FadeOut() = default;
};

}  // namespace engine
