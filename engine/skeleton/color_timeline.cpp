// Posing a slot's colour.
#include "engine/skeleton/color_timeline.h"

#include "engine/skeleton/skeleton.h"
#include "engine/skeleton/slot.h"

namespace engine::skeleton {

// Each key holds four values, red to alpha, which the curve base samples for the given time.
// Applying then mixes the sampled colour over a starting colour by alpha and writes it to the
// slot.
ColorTimeline::ColorTimeline(int frameCount, int boneCount, int slotIndex)
    : CurveTimeline(TimelineKind::Color, slotPropertyId(boneCount, slotIndex, TimelineKind::Color),
                    frameCount, 4),
      slotIndex_(slotIndex) {}

void ColorTimeline::apply(Skeleton& skeleton, float time, float alpha, bool fromSetup) const {
  Slot* slot = skeleton.getSlot(slotIndex_);
  if (slot == nullptr) return;
  float v[4];
  // False means the time is before the first key, so v is unset and must not be read.
  if (!sample(time, v)) {
    if (fromSetup) slot->setColor(slot->getData().color);
    return;
  }
  // Starting from the current colour lets timelines layer. With red 1.0, a key of 0.5 and alpha
  // 0.5, the slot gets 0.75.
  Color4F from = fromSetup ? slot->getData().color : slot->getColor();
  slot->setColor({from.r + (v[0] - from.r) * alpha, from.g + (v[1] - from.g) * alpha,
                  from.b + (v[2] - from.b) * alpha, from.a + (v[3] - from.a) * alpha});
}

void ColorTimeline::setToSetupPose(Skeleton& skeleton) const {
  if (Slot* slot = skeleton.getSlot(slotIndex_)) slot->setColor(slot->getData().color);
}

}  // namespace engine::skeleton
