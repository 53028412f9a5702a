// FadeTo, FadeIn, FadeOut.
#include "engine/actions/fade_to.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/node.h"

namespace engine {

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
  auto* a = new FadeTo();
  return autoreleaseIfInitialised(a, a->initWithOpacity(duration, opacity));
}

bool FadeTo::initWithOpacity(float duration, uint8_t opacity) {
  to_ = opacity;
  return initWithDuration(duration);
}

FadeTo* FadeTo::clone() const {
  return create(duration_, to_);
}

void FadeTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  from_ = target->getOpacity();
}

void FadeTo::update(float t) {
  if (target_ == nullptr) return;
  float value =
      static_cast<float>(from_) + (static_cast<float>(to_) - static_cast<float>(from_)) * t;
  // Easing may overshoot: keep the value a valid opacity.
  value = std::clamp(value, 0.0f, 255.0f);
  target_->setOpacity(static_cast<uint8_t>(std::lround(value)));
}

FadeIn* FadeIn::create(float duration) {
  auto* a = new FadeIn();
  return autoreleaseIfInitialised(a, a->initWithOpacity(duration, 255));
}

FadeIn* FadeIn::clone() const {
  return create(duration_);
}

FadeTo* FadeIn::reverse() const {
  return FadeOut::create(duration_);
}

FadeOut* FadeOut::create(float duration) {
  auto* a = new FadeOut();
  return autoreleaseIfInitialised(a, a->initWithOpacity(duration, 0));
}

FadeOut* FadeOut::clone() const {
  return create(duration_);
}

FadeTo* FadeOut::reverse() const {
  return FadeIn::create(duration_);
}

}  // namespace engine
