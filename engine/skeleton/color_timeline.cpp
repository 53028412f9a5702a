// Posing a slot's colour and dark colour.
#include "engine/skeleton/color_timeline.h"

#include "engine/skeleton/skeleton.h"
#include "engine/skeleton/slot.h"

namespace engine::skeleton {

namespace {

// Poses a slot's colour, and its dark colour when keys hold seven values, by moving a starting
// colour towards the values sampled at the given time. With fromSetup the start is the slot data's
// colour, otherwise the slot's current one, so successive calls layer on each other. Alpha is the
// share of the way covered: from 0.2 towards 1.0 at alpha 0.5 gives 0.6.
Color4F mixed(const Color4F& from, const float* to, float alpha, float toAlpha) {
  return {from.r + (to[0] - from.r) * alpha, from.g + (to[1] - from.g) * alpha,
          from.b + (to[2] - from.b) * alpha, from.a + (toAlpha - from.a) * alpha};
}

}  // namespace

ColorTimeline::ColorTimeline(int frameCount, const PropertyIds& ids, int slotIndex,
                             bool withDarkColor)
    : CurveTimeline(TimelineKind::Color, ids.slot(slotIndex, TimelineKind::Color), frameCount,
                    withDarkColor ? 7 : 4),
      slotIndex_(slotIndex) {}

void ColorTimeline::apply(Skeleton& skeleton, float time, float alpha, bool fromSetup) const {
  Slot* slot = skeleton.getSlot(slotIndex_);
  if (slot == nullptr) return;
  float v[7];
  if (!sample(time, v)) {
    if (fromSetup) setToSetupPose(skeleton);
    return;
  }
  const SlotData& setup = slot->getData();
  slot->setColor(mixed(fromSetup ? setup.color : slot->getColor(), v, alpha, v[3]));
  if (hasDarkColor()) {
    const Color4F& from = fromSetup ? setup.darkColor : slot->getDarkColor();
    // The dark values follow the colour's four, so they start at v[4]; keys hold no dark alpha, so
    // it moves towards 1.
    slot->setDarkColor(mixed(from, v + 4, alpha, 1.0f));
  }
}

void ColorTimeline::setToSetupPose(Skeleton& skeleton) const {
  if (Slot* slot = skeleton.getSlot(slotIndex_)) {
    slot->setColor(slot->getData().color);
    slot->setDarkColor(slot->getData().darkColor);
  }
}

}  // namespace engine::skeleton
