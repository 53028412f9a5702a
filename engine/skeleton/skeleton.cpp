// A posable skeleton: setup pose, skins, world transforms and bounds.
#include "engine/skeleton/skeleton.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/base/log.h"
#include "engine/skeleton/mesh_attachment.h"
#include "engine/skeleton/region_attachment.h"

namespace engine::skeleton {

// Builds a live pose from shared skeleton data and keeps it consistent. Bones, slots and
// constraints sit in vectors in the data's order, so an index from the data selects the matching
// live object, while parents and the draw order are plain pointers into those vectors. Callers
// change local poses, attachments or the skin, then run updateWorldTransform. Measuring the bounds
// reads the world transforms that call left behind, so it must come after it.
Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
  const std::vector<BoneData>& boneData = data_->getBones();
  bones_.reserve(boneData.size());  // bones point at their parents: no reallocation after this
  for (const BoneData& bd : boneData) {
    // A parent has to stand before its children in the data: an index that is negative or not
    // built yet gives a null parent.
    Bone* parent = bd.parent >= 0 && static_cast<size_t>(bd.parent) < bones_.size()
                       ? &bones_[static_cast<size_t>(bd.parent)]
                       : nullptr;
    bones_.emplace_back(bd, *this, parent);
  }
  const std::vector<SlotData>& slotData = data_->getSlots();
  slots_.reserve(slotData.size());
  for (const SlotData& sd : slotData)
    slots_.emplace_back(sd, bones_[static_cast<size_t>(sd.bone)]);
  // Filled only once slots_ is complete, because a growing vector would move the slots these
  // pointers refer to.
  drawOrder_.reserve(slots_.size());
  for (Slot& slot : slots_)
    drawOrder_.push_back(&slot);
  // Constraints are built after the bones and slots, which therefore already exist in the skeleton
  // they are given.
  for (const IkConstraintData& c : data_->getIkConstraints())
    ikConstraints_.emplace_back(c, *this);
  for (const TransformConstraintData& c : data_->getTransformConstraints())
    transformConstraints_.emplace_back(c, *this);
  for (const PathConstraintData& c : data_->getPathConstraints())
    pathConstraints_.emplace_back(c, *this);
  // The pose comes first, as the world transforms are computed from it.
  setToSetupPose();
  updateWorldTransform();
}

Bone* Skeleton::getBone(int index) {
  return index >= 0 && static_cast<size_t>(index) < bones_.size()
             ? &bones_[static_cast<size_t>(index)]
             : nullptr;
}

// Results keep the positions of the indices: with five bones, {2, 9} gives bone 2 and then null,
// so callers must check each entry.
std::vector<Bone*> Skeleton::getBonesAt(const std::vector<int>& indices) {
  std::vector<Bone*> bones;
  bones.reserve(indices.size());
  for (int index : indices)
    bones.push_back(getBone(index));
  return bones;
}

Slot* Skeleton::getSlot(int index) {
  return index >= 0 && static_cast<size_t>(index) < slots_.size()
             ? &slots_[static_cast<size_t>(index)]
             : nullptr;
}

namespace {

// Shared bounds check for the constraint vectors. The pointer goes into the vector itself, so it
// holds only while the vector does not grow.
template <class T>
T* itemAt(std::vector<T>& items, int index) {
  return index >= 0 && static_cast<size_t>(index) < items.size()
             ? &items[static_cast<size_t>(index)]
             : nullptr;
}

}  // namespace

IkConstraint* Skeleton::getIkConstraint(int index) {
  return itemAt(ikConstraints_, index);
}
TransformConstraint* Skeleton::getTransformConstraint(int index) {
  return itemAt(transformConstraints_, index);
}
PathConstraint* Skeleton::getPathConstraint(int index) {
  return itemAt(pathConstraints_, index);
}
// The name lookups pass the data's index through the checked getter, which turns the out-of-range
// index of an unknown name into null.
IkConstraint* Skeleton::findIkConstraint(std::string_view name) {
  return getIkConstraint(data_->findIkConstraintIndex(name));
}
TransformConstraint* Skeleton::findTransformConstraint(std::string_view name) {
  return getTransformConstraint(data_->findTransformConstraintIndex(name));
}
PathConstraint* Skeleton::findPathConstraint(std::string_view name) {
  return getPathConstraint(data_->findPathConstraintIndex(name));
}

Bone* Skeleton::findBone(std::string_view name) {
  return getBone(data_->findBoneIndex(name));
}
Slot* Skeleton::findSlot(std::string_view name) {
  return getSlot(data_->findSlotIndex(name));
}

bool Skeleton::setSkin(std::string_view name) {
  if (name.empty()) {
    // The cast selects the pointer overload; a bare nullptr could also convert to a string_view.
    setSkin(static_cast<const Skin*>(nullptr));
    return true;
  }
  const Skin* skin = data_->findSkin(name);
  if (skin == nullptr) {
    logWarning("skeleton %s: no skin \"%s\"", data_->getName().c_str(), std::string(name).c_str());
    return false;
  }
  setSkin(skin);
  return true;
}

// Does not take ownership of the skin. Passing null only clears skin_: slots go on showing what
// they showed.
void Skeleton::setSkin(const Skin* skin) {
  // Setting the same skin again leaves attachments changed since then alone.
  if (skin == skin_) return;
  if (skin != nullptr) {
    if (skin_ != nullptr) {
      // Slots showing an attachment of the old skin take the new skin's of the same name.
      for (int i = 0; i < skin_->getSlotCount() && static_cast<size_t>(i) < slots_.size(); ++i) {
        Slot& slot = slots_[static_cast<size_t>(i)];
        for (const Skin::Entry& entry : skin_->getAttachments(i)) {
          // Compared by identity, not by name, so a slot showing something from elsewhere, such as
          // the default skin, is not switched.
          if (slot.getAttachment() != entry.attachment.get()) continue;
          // When the new skin has nothing under this name, the slot keeps the old skin's
          // attachment.
          if (const Attachment* replacement = skin->getAttachment(i, entry.name))
            slot.setAttachment(replacement);
          // The slot's attachment has been found, so later entries must not be matched against its
          // replacement.
          break;
        }
      }
    } else {
      // There is no old skin to match against, so the setup names decide. This replaces whatever a
      // slot shows if the skin has its setup attachment, and leaves it otherwise.
      for (Slot& slot : slots_) {
        const std::string& name = slot.getData().attachmentName;
        if (name.empty()) continue;
        if (const Attachment* attachment = skin->getAttachment(slot.getData().index, name))
          slot.setAttachment(attachment);
      }
    }
  }
  skin_ = skin;
}

const Attachment* Skeleton::getAttachment(int slotIndex, std::string_view name) const {
  if (skin_ != nullptr) {
    if (const Attachment* a = skin_->getAttachment(slotIndex, name)) return a;
  }
  const Skin* fallback = data_->getDefaultSkin();
  return fallback != nullptr ? fallback->getAttachment(slotIndex, name) : nullptr;
}

const Attachment* Skeleton::getAttachment(std::string_view slotName, std::string_view name) const {
  return getAttachment(data_->findSlotIndex(slotName), name);
}

bool Skeleton::setAttachment(std::string_view slotName, std::string_view attachmentName) {
  Slot* slot = findSlot(slotName);
  if (slot == nullptr) {
    logWarning("skeleton %s: no slot \"%s\"", data_->getName().c_str(),
               std::string(slotName).c_str());
    return false;
  }
  if (attachmentName.empty()) {
    slot->setAttachment(nullptr);
    return true;
  }
  // Looked up before the slot is touched, so a failure leaves the shown attachment in place.
  const Attachment* attachment = getAttachment(slot->getData().index, attachmentName);
  if (attachment == nullptr) {
    logWarning("skeleton %s: slot \"%s\" has no attachment \"%s\"", data_->getName().c_str(),
               std::string(slotName).c_str(), std::string(attachmentName).c_str());
    return false;
  }
  slot->setAttachment(attachment);
  return true;
}

void Skeleton::setToSetupPose() {
  setBonesToSetupPose();
  setSlotsToSetupPose();
}

void Skeleton::setBonesToSetupPose() {
  for (Bone& bone : bones_)
    bone.setToSetupPose();
  for (IkConstraint& c : ikConstraints_)
    c.setToSetupPose();
  for (TransformConstraint& c : transformConstraints_)
    c.setToSetupPose();
  for (PathConstraint& c : pathConstraints_)
    c.setToSetupPose();
}

// Restores the draw order to the data's slot order. Entries are overwritten by position, so code
// reordering through getDrawOrder must keep one entry per slot.
void Skeleton::setSlotsToSetupPose() {
  for (size_t i = 0; i < slots_.size(); ++i) {
    drawOrder_[i] = &slots_[i];
    slots_[i].setToSetupPose();
  }
}

// Each step's index counts within the vector its kind names. The steps must run in the listed
// order, since a later one may read what an earlier bone or constraint has just written.
void Skeleton::updateWorldTransform() {
  for (const UpdateStep& step : data_->getUpdateOrder()) {
    size_t i = static_cast<size_t>(step.index);
    switch (step.kind) {
      case UpdateStep::Kind::Bone:
        bones_[i].updateWorldTransform();
        break;
      case UpdateStep::Kind::IkConstraint:
        ikConstraints_[i].apply();
        break;
      case UpdateStep::Kind::TransformConstraint:
        transformConstraints_[i].apply();
        break;
      case UpdateStep::Kind::PathConstraint:
        pathConstraints_[i].apply();
        break;
    }
  }
}

void Skeleton::setFlipX(bool flip) {
  // Taking the absolute value first makes repeated calls harmless: 2 flipped twice stays -2, and
  // unflipping gives 2 again.
  scaleX_ = flip ? -std::fabs(scaleX_) : std::fabs(scaleX_);
}
void Skeleton::setFlipY(bool flip) {
  scaleY_ = flip ? -std::fabs(scaleY_) : std::fabs(scaleY_);
}

// Colours are not looked at, so a fully transparent attachment still counts. The vertices go
// through the shared scratch_ buffer, which makes this const method unfit for concurrent calls.
Rect Skeleton::getBounds() const {
  float minX = 0.0f, minY = 0.0f, maxX = 0.0f, maxY = 0.0f;
  // The first vertex seeds the box. Starting from the zeros instead would always stretch it to the
  // origin: corners (10, 5) and (30, 25) must give 10, 5, 20, 20.
  bool any = false;
  for (const Slot* slot : drawOrder_) {
    const Attachment* attachment = slot->getAttachment();
    if (attachment == nullptr) continue;
    // Stays 0 for other attachment types, such as clipping, so the vertex loop below skips them.
    size_t count = 0;
    if (attachment->getType() == AttachmentType::Region) {
      scratch_.resize(8);
      static_cast<const RegionAttachment*>(attachment)
          ->computeWorldVertices(slot->getBone(), scratch_.data());
      count = 8;
    } else if (attachment->getType() == AttachmentType::Mesh) {
      const auto* mesh = static_cast<const MeshAttachment*>(attachment);
      count = static_cast<size_t>(mesh->getVertexCount()) * 2;
      scratch_.resize(count);
      mesh->computeWorldVertices(*slot, scratch_.data());
    }
    for (size_t i = 0; i + 1 < count; i += 2) {
      float x = scratch_[i], y = scratch_[i + 1];
      if (!any) {
        minX = maxX = x;
        minY = maxY = y;
        any = true;
        continue;
      }
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
      minY = std::min(minY, y);
      maxY = std::max(maxY, y);
    }
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace engine::skeleton
