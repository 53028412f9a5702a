// Timeline: the keys of one animated property (a bone's rotation, a slot's colour ...) and how
// they pose the skeleton at a given time.
#pragma once

#include <vector>

namespace engine::skeleton {

class Skeleton;
class SkeletonData;

enum class TimelineKind {
  Rotate,
  Translate,
  Scale,
  Shear,
  Attachment,
  Color,
  Deform,
  DrawOrder,
  Event,
  IkConstraint,
  TransformConstraint,
  PathPosition,
  PathSpacing,
  PathMix,
};

/// Numbers every property the timelines of one skeleton data can key: four per bone, three
/// per slot (attachment, colour, deform), the draw order, one per IK and transform constraint,
/// three per path constraint (position, spacing, mixes).
class PropertyIds {
 public:
  PropertyIds(int bones, int slots, int ikConstraints, int transformConstraints,
              int pathConstraints)
      : bones_(bones),
        slots_(slots),
        ik_(ikConstraints),
        transform_(transformConstraints),
        path_(pathConstraints) {}
  static PropertyIds of(const SkeletonData& data);

  static int bone(int boneIndex, TimelineKind kind) {
    return boneIndex * 4 + (kind == TimelineKind::Translate ? 1
                            : kind == TimelineKind::Scale   ? 2
                            : kind == TimelineKind::Shear   ? 3
                                                            : 0);
  }
  int slot(int slotIndex, TimelineKind kind) const {
    return bones_ * 4 + slotIndex * 3 +
           (kind == TimelineKind::Color    ? 1
            : kind == TimelineKind::Deform ? 2
                                           : 0);
  }
  int drawOrder() const { return bones_ * 4 + slots_ * 3; }
  int ikConstraint(int index) const { return drawOrder() + 1 + index; }
  int transformConstraint(int index) const { return drawOrder() + 1 + ik_ + index; }
  int pathConstraint(int index, TimelineKind kind) const {
    return drawOrder() + 1 + ik_ + transform_ + index * 3 +
           (kind == TimelineKind::PathSpacing ? 1
            : kind == TimelineKind::PathMix   ? 2
                                              : 0);
  }
  /// Number of distinct ids.
  int count() const { return drawOrder() + 1 + ik_ + transform_ + path_ * 3; }

 private:
  int bones_, slots_, ik_, transform_, path_;
};

class Timeline {
 public:
  virtual ~Timeline();
  Timeline(const Timeline&) = delete;
  Timeline& operator=(const Timeline&) = delete;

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
