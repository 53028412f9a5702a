// AttachmentTimeline: keys that change which attachment a slot shows, by name (empty: none).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/skeleton/timeline.h"

namespace engine::skeleton {

class AttachmentTimeline : public Timeline {
 public:
  AttachmentTimeline(int frameCount, const PropertyIds& ids, int slotIndex);

  int getSlotIndex() const { return slotIndex_; }
  /// Sets key `frame`: its time in seconds and the attachment name ("" hides the slot).
  void setFrame(int frame, float time, std::string attachmentName);
  const std::string& getAttachmentName(int frame) const {
    return names_[static_cast<size_t>(frame)];
  }

  void apply(Skeleton& skeleton, float time, float alpha, bool fromSetup) const override;
  void setToSetupPose(Skeleton& skeleton) const override;

 private:
  int slotIndex_;
  std::vector<std::string> names_;
};

}  // namespace engine::skeleton
