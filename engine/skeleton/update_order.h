// The order a skeleton's bones and constraints are posed in, worked out once per skeleton
// data. Safe off the game thread.
#pragma once

#include <vector>

#include "engine/skeleton/skeleton_data.h"

namespace engine::skeleton {

/// Every bone at least once, parents before children; each constraint (in the order the
/// constraints declare, ties in file order with IK first, then transform, then path) after
/// the bones it reads and moves; and the bones below the ones a constraint moves once more
/// after it, so that they follow the moved bones.
std::vector<UpdateStep> buildUpdateOrder(const SkeletonData& data);

/// The bones a path constraint's target slot reads through any of its path attachments: the
/// slot's bone and the bones weighted paths follow.
std::vector<int> bonesUnderPath(const SkeletonData& data, int slotIndex);

}  // namespace engine::skeleton
