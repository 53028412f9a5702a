// FadeTo, FadeIn, FadeOut.
#include "engine/actions/fade_to.h"

#include "engine/base/color.h"
#include "engine/scene/node.h"

namespace engine {

// Fades a node from the opacity it has at each start to a fixed one. FadeIn and FadeOut are the
// same action with the target set to 255 or 0 through initWithOpacity(), and each reverses into
// the other.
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
  // Read at the start, not at creation, since earlier actions may have changed the opacity by
  // then.
  from_ = target->getOpacity();
}

void FadeTo::update(float t) {
  if (target_ == nullptr) return;
  // Easing may overshoot: the value is kept a valid opacity.
  target_->setOpacity(mixChannel(from_, to_, t));
}

FadeIn* FadeIn::create(float duration) {
  auto* a = new FadeIn();
  return autoreleaseIfInitialised(a, a->initWithOpacity(duration, 255));
}

FadeIn* FadeIn::clone() const {
  return create(duration_);
}

FadeTo* FadeIn::reverse() const {
  // The reverse always heads for 0, not for the opacity the fade in began with: one that started
  // at 100 is not brought back to 100.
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
