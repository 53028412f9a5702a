// TintBy.
#include "engine/actions/tint_by.h"

#include "engine/scene/node.h"

namespace engine {

namespace {
uint8_t shift(uint8_t from, int16_t delta, float t) {
  float start = static_cast<float>(from);
  // The end is summed in float because it may leave the byte range: 200 plus 100 gives 300, which
  // a uint8_t would wrap to 44.
  return mixChannel(start, start + static_cast<float>(delta), t);
}
}  // namespace

TintBy* TintBy::create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue) {
  auto* a = new TintBy();
  a->deltaR_ = deltaRed;
  a->deltaG_ = deltaGreen;
  a->deltaB_ = deltaBlue;
  return autoreleaseIfInitialised(a, a->initWithDuration(duration));
}

TintBy* TintBy::clone() const {
  return create(duration_, deltaR_, deltaG_, deltaB_);
}

TintBy* TintBy::reverse() const {
  // Negating an int16_t yields an int, hence the casts back.
  return create(duration_, static_cast<int16_t>(-deltaR_), static_cast<int16_t>(-deltaG_),
                static_cast<int16_t>(-deltaB_));
}

void TintBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // Kept for the whole run: each update mixes from this colour, not from the node's current one,
  // so rounding does not build up from frame to frame.
  from_ = target->getColor();
}

void TintBy::update(float t) {
  if (target_ == nullptr) return;
  target_->setColor(
      {shift(from_.r, deltaR_, t), shift(from_.g, deltaG_, t), shift(from_.b, deltaB_, t)});
}

}  // namespace engine
