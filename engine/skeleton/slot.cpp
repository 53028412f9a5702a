// Slot state and its setup pose.
#include "engine/skeleton/slot.h"

#include "engine/skeleton/bone.h"
#include "engine/skeleton/skeleton.h"

namespace engine::skeleton {

// Starts a slot with its setup colour but no attachment, which setToSetupPose then looks up by
// name through the bone's skeleton; the data and bone are held by pointer and must outlive the
// slot.
Slot::Slot(const SlotData& data, Bone& bone) : data_(&data), bone_(&bone), color_(data.color) {}

Skeleton& Slot::getSkeleton() const {
  return bone_->getSkeleton();
}

void Slot::setToSetupPose() {
  color_ = data_->color;
  attachment_ = data_->attachmentName.empty()
                    ? nullptr
                    : getSkeleton().getAttachment(data_->index, data_->attachmentName);
}

}  // namespace engine::skeleton
