// Reordering the slots.
#include "engine/skeleton/draw_order_timeline.h"

#include <utility>

#include "engine/skeleton/skeleton.h"

namespace engine::skeleton {

// Rewrites the skeleton's draw order as pointers into its slot array, following the index list of
// the key found for the time. Keys switch outright: nothing is blended and alpha is ignored.
// Before the first key the order changes only when posing from setup.
DrawOrderTimeline::DrawOrderTimeline(int frameCount, const PropertyIds& ids)
    : Timeline(TimelineKind::DrawOrder, ids.drawOrder(), frameCount), orders_(times_.size()) {}

void DrawOrderTimeline::setFrame(int frame, float time, std::vector<int> drawOrder) {
  times_[static_cast<size_t>(frame)] = time;
  orders_[static_cast<size_t>(frame)] = std::move(drawOrder);
}

void DrawOrderTimeline::apply(Skeleton& skeleton, float time, float, bool fromSetup) const {
  int frame = findFrame(time);
  if (frame < 0) {
    if (fromSetup) setToSetupPose(skeleton);
    return;
  }
  const std::vector<int>& order = orders_[static_cast<size_t>(frame)];
  std::vector<Slot*>& drawOrder = skeleton.getDrawOrder();
  std::vector<Slot>& slots = skeleton.getSlots();
  // A list whose length differs from the slot count cannot fill the draw order one to one, so it
  // gets the setup order, as an empty list does.
  if (order.empty() || order.size() != slots.size()) {
    setToSetupPose(skeleton);
    return;
  }
  // The list {2, 0, 1} puts slot 2 first, then slots 0 and 1.
  for (size_t i = 0; i < order.size(); ++i)
    drawOrder[i] = &slots[static_cast<size_t>(order[i])];
}

void DrawOrderTimeline::setToSetupPose(Skeleton& skeleton) const {
  std::vector<Slot*>& drawOrder = skeleton.getDrawOrder();
  std::vector<Slot>& slots = skeleton.getSlots();
  for (size_t i = 0; i < slots.size(); ++i)
    drawOrder[i] = &slots[i];
}

}  // namespace engine::skeleton
