// Switching a slot's attachment.
#include "engine/skeleton/attachment_timeline.h"

#include <utility>

#include "engine/skeleton/skeleton.h"
#include "engine/skeleton/slot.h"

namespace engine::skeleton {

// The base class is built first, so times_ already has its size and names_ gets one entry per key
// time. A key that is never set keeps an empty name, which hides the slot.
AttachmentTimeline::AttachmentTimeline(int frameCount, const PropertyIds& ids, int slotIndex)
    : Timeline(TimelineKind::Attachment, ids.slot(slotIndex, TimelineKind::Attachment), frameCount),
      slotIndex_(slotIndex),
      names_(times_.size()) {}

// `frame` is not range-checked; it must be a valid key index.
void AttachmentTimeline::setFrame(int frame, float time, std::string attachmentName) {
  times_[static_cast<size_t>(frame)] = time;
  names_[static_cast<size_t>(frame)] = std::move(attachmentName);
}

// The blend weight is ignored, since an attachment is switched, not mixed.
void AttachmentTimeline::apply(Skeleton& skeleton, float time, float, bool fromSetup) const {
  Slot* slot = skeleton.getSlot(slotIndex_);
  if (slot == nullptr) return;
  int frame = findFrame(time);
  // With no key to use, the slot keeps its attachment unless the caller wants the setup pose.
  if (frame < 0) {
    if (fromSetup) setToSetupPose(skeleton);
    return;
  }
  const std::string& name = names_[static_cast<size_t>(frame)];
  slot->setAttachment(name.empty() ? nullptr : skeleton.getAttachment(slotIndex_, name));
}

void AttachmentTimeline::setToSetupPose(Skeleton& skeleton) const {
  if (Slot* slot = skeleton.getSlot(slotIndex_)) {
    // An empty setup name clears the slot without a lookup.
    const std::string& name = slot->getData().attachmentName;
    slot->setAttachment(name.empty() ? nullptr : skeleton.getAttachment(slotIndex_, name));
  }
}

}  // namespace engine::skeleton
