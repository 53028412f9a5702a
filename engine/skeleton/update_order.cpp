// Sorting bones and constraints into the order they are posed in.
#include "engine/skeleton/update_order.h"

#include <algorithm>
#include <cstdint>

#include "engine/skeleton/path_attachment.h"

namespace engine::skeleton {

namespace {

// Turns the bone tree and the three kinds of constraints into one flat list of steps. Constraints
// are taken in their declared order, and each first pulls in the bones it needs, parents before
// children. After its step, the bones below the moved ones lose their sorted mark, so a later
// constraint or the final pass over all bones adds them again. A builder serves for one build,
// since the list is moved out at the end.
class OrderBuilder {
 public:
  explicit OrderBuilder(const SkeletonData& data)
      : data_(data), sorted_(data.getBones().size(), 0), children_(data.getBones().size()) {
    for (const BoneData& bone : data.getBones())
      if (bone.parent >= 0) children_[static_cast<size_t>(bone.parent)].push_back(bone.index);
  }

  std::vector<UpdateStep> build() {
    struct Entry {
      int order;
      UpdateStep step;
    };
    std::vector<Entry> constraints;
    for (size_t i = 0; i < data_.getIkConstraints().size(); ++i)
      constraints.push_back({data_.getIkConstraints()[i].order,
                             {UpdateStep::Kind::IkConstraint, static_cast<int>(i)}});
    for (size_t i = 0; i < data_.getTransformConstraints().size(); ++i)
      constraints.push_back({data_.getTransformConstraints()[i].order,
                             {UpdateStep::Kind::TransformConstraint, static_cast<int>(i)}});
    for (size_t i = 0; i < data_.getPathConstraints().size(); ++i)
      constraints.push_back({data_.getPathConstraints()[i].order,
                             {UpdateStep::Kind::PathConstraint, static_cast<int>(i)}});
    // The sort must be stable: entries with equal order keep the sequence they were added in,
    // which is IK, transform, path, each by index.
    std::stable_sort(constraints.begin(), constraints.end(),
                     [](const Entry& a, const Entry& b) { return a.order < b.order; });
    for (const Entry& entry : constraints)
      addConstraint(entry.step);
    // Picks up bones no constraint needed and those unmarked since. In a chain 0, 1, 2 with an IK
    // constraint moving bone 1 towards bone 3, a child of 0, the steps are 0, 3, 1, the
    // constraint, then 2.
    for (const BoneData& bone : data_.getBones())
      sortBone(bone.index);
    // A member is not moved implicitly on return, so without the move the list would be copied.
    return std::move(steps_);
  }

 private:
  void addConstraint(const UpdateStep& step) {
    const std::vector<int>* moved = nullptr;
    switch (step.kind) {
      case UpdateStep::Kind::IkConstraint: {
        const IkConstraintData& c = data_.getIkConstraints()[static_cast<size_t>(step.index)];
        sortBone(c.target);
        moved = &c.bones;
        break;
      }
      case UpdateStep::Kind::TransformConstraint: {
        const TransformConstraintData& c =
            data_.getTransformConstraints()[static_cast<size_t>(step.index)];
        sortBone(c.target);
        moved = &c.bones;
        break;
      }
      case UpdateStep::Kind::PathConstraint: {
        const PathConstraintData& c = data_.getPathConstraints()[static_cast<size_t>(step.index)];
        // A path's target is a slot, not a bone, and its shape may hang on several bones, all of
        // which must be posed first.
        for (int bone : bonesUnderPath(data_, c.target))
          sortBone(bone);
        moved = &c.bones;
        break;
      }
      case UpdateStep::Kind::Bone:
        return;
    }
    // The moved bones are posed first (the constraint starts from their pose), then the
    // constraint, then everything below them again; the moved bones themselves keep what the
    // constraint made of them.
    for (int bone : *moved)
      sortBone(bone);
    steps_.push_back(step);
    for (int bone : *moved)
      unsortChildren(bone);
    // This needs a loop of its own after the unmarking. If bone 1 and its child 2 are both moved,
    // unmarking below 1 clears 2 as well; left that way, 2 would be posed again and lose what the
    // constraint did.
    for (int bone : *moved)
      sorted_[static_cast<size_t>(bone)] = 1;
  }

  void sortBone(int index) {
    // An index outside the skeleton, such as the -1 of an unset target, adds no step.
    if (index < 0 || static_cast<size_t>(index) >= sorted_.size()) return;
    if (sorted_[static_cast<size_t>(index)] != 0) return;
    int parent = data_.getBones()[static_cast<size_t>(index)].parent;
    // Recursion climbs to the nearest sorted ancestor or the root, then adds steps on the way back
    // down, which puts parents first.
    if (parent >= 0) sortBone(parent);
    sorted_[static_cast<size_t>(index)] = 1;
    steps_.push_back({UpdateStep::Kind::Bone, index});
  }

  // A bone can only be posed once its parent is: below an unposed bone nothing is posed.
  void unsortChildren(int index) {
    for (int child : children_[static_cast<size_t>(index)]) {
      if (sorted_[static_cast<size_t>(child)] == 0) continue;
      sorted_[static_cast<size_t>(child)] = 0;
      unsortChildren(child);
    }
  }

  const SkeletonData& data_;
  // 1 while the bone's latest step still holds, 0 before its first step or after a constraint has
  // moved a bone above it.
  std::vector<uint8_t> sorted_;
  std::vector<std::vector<int>> children_;
  std::vector<UpdateStep> steps_;
};

}  // namespace

std::vector<UpdateStep> buildUpdateOrder(const SkeletonData& data) {
  return OrderBuilder(data).build();
}

std::vector<int> bonesUnderPath(const SkeletonData& data, int slotIndex) {
  std::vector<int> bones;
  if (slotIndex < 0 || static_cast<size_t>(slotIndex) >= data.getSlots().size()) return bones;
  bones.push_back(data.getSlots()[static_cast<size_t>(slotIndex)].bone);
  // All skins are searched because the order is built once from the data, whichever skin a
  // skeleton later wears.
  for (const auto& skin : data.getSkins()) {
    for (const Skin::Entry& entry : skin->getAttachments(slotIndex)) {
      if (entry.attachment->getType() != AttachmentType::Path) continue;
      const std::vector<int>& weights =
          static_cast<const PathAttachment*>(entry.attachment.get())->getBones();
      // Per vertex: the number of bones, then their indices.
      for (size_t i = 0; i < weights.size();) {
        // For example, 2, 4, 7, 1, 4 describes one vertex on bones 4 and 7 and one on bone 4
        // alone. The inner loop also checks the end of the list, so too large a count cannot read
        // past it.
        size_t count = static_cast<size_t>(weights[i++]);
        for (size_t k = 0; k < count && i < weights.size(); ++k)
          bones.push_back(weights[i++]);
      }
    }
  }
  // Only neighbouring duplicates are removed by unique, so the list has to be sorted first.
  std::sort(bones.begin(), bones.end());
  bones.erase(std::unique(bones.begin(), bones.end()), bones.end());
  return bones;
}

}  // namespace engine::skeleton
