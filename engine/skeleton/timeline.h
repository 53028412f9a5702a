// Timeline: the keys of one animated property (a bone's rotation, a slot's colour ...) and how
// they pose the skeleton at a given time.
#pragma once

#include <vector>

namespace engine::skeleton {

class Skeleton;

enum class TimelineKind { Rotate, Translate, Scale, Shear, Attachment, Color, DrawOrder, Event };

class Timeline {
 public:
  virtual ~Timeline();
  Timeline(const Timeline&) = delete;
  Timeline& operator=(const Timeline&) = delete;

  // property ids: four per bone, then two per slot, then the draw order

  static int bonePropertyId(int boneIndex, TimelineKind kind) {
    return boneIndex * 4 + (kind == TimelineKind::Translate ? 1
                            : kind == TimelineKind::Scale   ? 2
                            : kind == TimelineKind::Shear   ? 3
                                                            : 0);
  }
  static int slotPropertyId(int boneCount, int slotIndex, TimelineKind kind) {
    return boneCount * 4 + slotIndex * 2 + (kind == TimelineKind::Color ? 1 : 0);
  }
  static int drawOrderPropertyId(int boneCount, int slotCount) {
    return boneCount * 4 + slotCount * 2;
  }
  /// Number of distinct property ids of a skeleton.
  static int propertyCount(int boneCount, int slotCount) {
    return drawOrderPropertyId(boneCount, slotCount) + 1;
  }

  TimelineKind getKind() const { return kind_; }
  /// Identifies the animated property among all of the skeleton's (bone or slot and kind);
  /// two timelines with the same id animate the same thing. -1 for events.
  int getPropertyId() const { return propertyId_; }
  /// Whether the property jumps from key to key (attachments, draw order, events) rather than
  /// blending.
  bool isDiscrete() const {
    return kind_ == TimelineKind::Attachment || kind_ == TimelineKind::DrawOrder ||
           kind_ == TimelineKind::Event;
  }

  int getFrameCount() const { return static_cast<int>(times_.size()); }
  /// Key times, seconds, in order.
  const std::vector<float>& getTimes() const { return times_; }
  /// Time of the last key, seconds.
  float getDuration() const { return times_.empty() ? 0.0f : times_.back(); }

  /// Poses the property for `time` seconds into the animation with weight `alpha` (0-1):
  /// blended from the setup pose when `fromSetup`, else from the property's current value.
  /// Before the first key the setup pose is restored when `fromSetup`, else nothing changes.
  /// Discrete properties ignore alpha.
  virtual void apply(Skeleton& skeleton, float time, float alpha, bool fromSetup) const = 0;
  /// Puts the property back to the setup pose.
  virtual void setToSetupPose(Skeleton& skeleton) const = 0;

 protected:
  Timeline(TimelineKind kind, int propertyId, int frameCount);

  /// Index of the last key at or before `time`; -1 before the first key.
  int findFrame(float time) const;

  std::vector<float> times_;

 private:
  TimelineKind kind_;
  int propertyId_;
};

}  // namespace engine::skeleton
