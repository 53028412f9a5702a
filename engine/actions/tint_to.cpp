// TintTo.
#include "engine/actions/tint_to.h"

#include "engine/scene/node.h"

namespace engine {

TintTo* TintTo::create(float duration, const Color3B& color) {
  auto* a = new TintTo();
  return autoreleaseIfInitialised(a, a->initWithColor(duration, color));
}

TintTo* TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue) {
  return create(duration, Color3B{red, green, blue});
}

bool TintTo::initWithColor(float duration, const Color3B& color) {
  // The start colour is not known yet; startWithTarget reads it from the node, so one action can
  // be started again from a different colour.
  to_ = color;
  return initWithDuration(duration);
}

TintTo* TintTo::clone() const {
  return create(duration_, to_);
}

void TintTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  from_ = target->getColor();
}

void TintTo::update(float t) {
  if (target_ == nullptr) return;
  // Each channel is mixed separately from the stored start colour, so the result depends on t
  // alone and not on earlier updates.
  target_->setColor({mixChannel(from_.r, to_.r, t), mixChannel(from_.g, to_.g, t),
                     mixChannel(from_.b, to_.b, t)});
}

}  // namespace engine
