// Blink.
#include "engine/actions/blink.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/scene/node.h"

namespace engine {

// Blinks a node by cutting progress into times_ equal slices and choosing the visibility from the
// place inside the slice. startWithTarget() saves the visibility that stop() puts back.
Blink* Blink::create(float duration, unsigned times) {
  if (times == 0) {
    logWarning("Blink: the number of blinks is 0");
    return nullptr;
  }
  auto* a = new Blink();
  a->times_ = times;
  return autoreleaseIfInitialised(a, a->initWithDuration(duration));
}

Blink* Blink::clone() const {
  return create(duration_, times_);
}

Blink* Blink::reverse() const {
  return create(duration_, times_);
}

void Blink::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  wasVisible_ = target->isVisible();
}

void Blink::stop() {
  // A stop can fall in the hidden half of a slice, so the saved value is restored here.
  if (target_ != nullptr) target_->setVisible(wasVisible_);
  ActionInterval::stop();
}

void Blink::update(float t) {
  if (target_ == nullptr) return;
  // Each blink is one slice of progress: hidden in its first half, shown in its second.
  float slice = 1.0f / static_cast<float>(times_);
  // With 2 blinks a slice is 0.5: t = 0.6 leaves 0.1, hidden, and t = 0.8 leaves 0.3, shown.
  float within = std::fmod(t, slice);
  target_->setVisible(within > slice / 2.0f);
}

}  // namespace engine
