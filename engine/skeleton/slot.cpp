// Slot state and its setup pose.
#include "engine/skeleton/slot.h"

#include "engine/skeleton/bone.h"
#include "engine/skeleton/skeleton.h"
#include "engine/skeleton/vertex_attachment.h"

namespace engine::skeleton {

namespace {

// The attachment whose deform keys move this one's vertices; null when none can.
const VertexAttachment* deformSourceOf(const Attachment* attachment) {
  if (attachment == nullptr) return nullptr;
  switch (attachment->getType()) {
    case AttachmentType::Mesh:
    case AttachmentType::BoundingBox:
    case AttachmentType::Path:
    case AttachmentType::Clipping:
      // The cast is unchecked and relies on the four types above deriving from VertexAttachment; a
      // new type belongs there only if it does too.
      return static_cast<const VertexAttachment*>(attachment)->getDeformSource();
    case AttachmentType::Region:
    case AttachmentType::Point:
      break;
  }
  return nullptr;
}

}  // namespace

Slot::Slot(const SlotData& data, Bone& bone)
    : data_(&data), bone_(&bone), color_(data.color), darkColor_(data.darkColor) {}

Skeleton& Slot::getSkeleton() const {
  return bone_->getSkeleton();
}

void Slot::setAttachment(const Attachment* attachment) {
  if (attachment == attachment_) return;
  // Deformed vertices survive only when both attachments share one non-null source. The null test
  // is needed because two attachments without a source, such as two regions, would otherwise
  // compare as equal and keep stale vertices.
  if (deformSourceOf(attachment) == nullptr ||
      deformSourceOf(attachment) != deformSourceOf(attachment_))
    deform_.clear();
  attachment_ = attachment;
}

void Slot::setToSetupPose() {
  color_ = data_->color;
  darkColor_ = data_->darkColor;
  // Cleared directly, since setAttachment returns early for an unchanged attachment and would
  // leave the deform in place.
  deform_.clear();
  attachment_ = data_->attachmentName.empty()
                    ? nullptr
                    : getSkeleton().getAttachment(data_->index, data_->attachmentName);
}

}  // namespace engine::skeleton
