// Posing a slot's deformed vertices.
#include "engine/skeleton/deform_timeline.h"

#include <vector>

#include "engine/skeleton/skeleton.h"
#include "engine/skeleton/slot.h"
#include "engine/skeleton/vertex_attachment.h"

namespace engine::skeleton {

// Poses a slot's deform by easing between the two keys around the time, then mixing the result in
// by alpha. Before the first key the deform is cleared when posing from setup and otherwise left
// as it is. The number of values per key is fixed at construction from the attachment's deform
// length.
DeformTimeline::DeformTimeline(int frameCount, const PropertyIds& ids, int slotIndex,
                               const VertexAttachment& attachment)
    : CurveTimeline(TimelineKind::Deform, ids.slot(slotIndex, TimelineKind::Deform), frameCount,
                    static_cast<int>(attachment.getDeformLength())),
      slotIndex_(slotIndex),
      attachment_(&attachment) {}

void DeformTimeline::apply(Skeleton& skeleton, float time, float alpha, bool fromSetup) const {
  Slot* slot = skeleton.getSlot(slotIndex_);
  if (slot == nullptr) return;
  const Attachment* shown = slot->getAttachment();
  // Region and Point must be ruled out before the cast, which treats what remains as a
  // VertexAttachment.
  if (shown == nullptr || shown->getType() == AttachmentType::Region ||
      shown->getType() == AttachmentType::Point ||
      static_cast<const VertexAttachment*>(shown)->getDeformSource() != attachment_)
    return;
  std::vector<float>& deform = slot->getDeform();
  int frame = 0;
  float percent = 0.0f;
  if (!locate(time, &frame, &percent)) {
    if (fromSetup) deform.clear();
    return;
  }
  // Unweighted keys hold the vertices themselves, weighted ones offsets from the setup.
  size_t count = static_cast<size_t>(getValueCount());
  const std::vector<float>* setup =
      attachment_->isWeighted() ? nullptr : &attachment_->getVertices();
  // A deform of another size, such as a cleared one, restarts from the setup values so that
  // deform[k] can be read below.
  if (deform.size() != count) {
    if (setup != nullptr) {
      deform.assign(setup->begin(), setup->end());
    } else {
      deform.assign(count, 0.0f);
    }
  }
  const float* a = getValues(frame);
  // At or after the last key percent is 0, so no key beyond it is read.
  const float* b = percent > 0.0f ? getValues(frame + 1) : a;
  for (size_t k = 0; k < count; ++k) {
    float value = a[k] + (b[k] - a[k]) * percent;
    // With setup 10, keys 20 and 30, percent 0.5 and alpha 0.5, value is 25 and the result 17.5.
    float from = fromSetup ? (setup != nullptr ? (*setup)[k] : 0.0f) : deform[k];
    deform[k] = from + (value - from) * alpha;
  }
}

void DeformTimeline::setToSetupPose(Skeleton& skeleton) const {
  if (Slot* slot = skeleton.getSlot(slotIndex_)) slot->getDeform().clear();
}

}  // namespace engine::skeleton
