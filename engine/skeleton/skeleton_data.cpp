// Look-ups in the skeleton data.
#include "engine/skeleton/skeleton_data.h"

#include "engine/skeleton/atlas.h"

namespace engine::skeleton {

// Finds the parts of the skeleton data by name. Each look-up walks its list from the front and
// stops at the first match, so with two parts of one name the later one cannot be reached by name.
// Bones and slots are searched for an index that the pointer forms then use, and the constraint
// look-ups share one template.
SkeletonData::SkeletonData() = default;
SkeletonData::~SkeletonData() = default;

const BoneData* SkeletonData::findBone(std::string_view name) const {
  int i = findBoneIndex(name);
  // Relies on each bone's `index` being its place in bones_, because the search gives back the
  // stored index, not the loop position. Slots follow the same rule.
  return i < 0 ? nullptr : &bones_[static_cast<size_t>(i)];
}

int SkeletonData::findBoneIndex(std::string_view name) const {
  for (const BoneData& bone : bones_)
    if (bone.name == name) return bone.index;
  return -1;
}

const SlotData* SkeletonData::findSlot(std::string_view name) const {
  int i = findSlotIndex(name);
  return i < 0 ? nullptr : &slots_[static_cast<size_t>(i)];
}

int SkeletonData::findSlotIndex(std::string_view name) const {
  for (const SlotData& slot : slots_)
    if (slot.name == name) return slot.index;
  return -1;
}

const Skin* SkeletonData::findSkin(std::string_view name) const {
  for (const auto& skin : skins_)
    if (skin->getName() == name) return skin.get();
  return nullptr;
}

const EventData* SkeletonData::findEvent(std::string_view name) const {
  for (const auto& event : events_)
    if (event->name == name) return event.get();
  return nullptr;
}

const Animation* SkeletonData::findAnimation(std::string_view name) const {
  for (const auto& animation : animations_)
    if (animation->getName() == name) return animation.get();
  return nullptr;
}

namespace {

template <class T>
int indexByName(const std::vector<T>& items, std::string_view name) {
  // The place in the list is the answer here; no index stored in the item is read.
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].name == name) return static_cast<int>(i);
  return -1;
}

}  // namespace

int SkeletonData::findIkConstraintIndex(std::string_view name) const {
  return indexByName(ikConstraints_, name);
}
int SkeletonData::findTransformConstraintIndex(std::string_view name) const {
  return indexByName(transformConstraints_, name);
}
int SkeletonData::findPathConstraintIndex(std::string_view name) const {
  return indexByName(pathConstraints_, name);
}

}  // namespace engine::skeleton
