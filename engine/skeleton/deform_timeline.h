// DeformTimeline: keys that move the vertices of one mesh (or other vertex attachment) of a
// slot freely: each key holds the whole deform (see Slot::getDeform). The timeline poses the
// slot only while it shows that attachment, or a linked mesh deformed by its keys.
#pragma once

#include "engine/skeleton/curve_timeline.h"

namespace engine::skeleton {

class VertexAttachment;

class DeformTimeline : public CurveTimeline {
 public:
  /// `attachment` (owned by a skin) gives the number of values per key.
  DeformTimeline(int frameCount, const PropertyIds& ids, int slotIndex,
                 const VertexAttachment& attachment);

  int getSlotIndex() const { return slotIndex_; }
  const VertexAttachment& getAttachment() const { return *attachment_; }
  void apply(Skeleton& skeleton, float time, float alpha, bool fromSetup) const override;
  void setToSetupPose(Skeleton& skeleton) const override;

 private:
  int slotIndex_;
  const VertexAttachment* attachment_;
};

}  // namespace engine::skeleton
