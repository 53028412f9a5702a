// Posing a bone's rotation.
#include "engine/skeleton/rotate_timeline.h"

#include "engine/skeleton/bone.h"
#include "engine/skeleton/skeleton.h"
#include "engine/skeleton/skeleton_math.h"

namespace engine::skeleton {

// Poses one bone's rotation from keys holding degrees relative to its setup rotation. The keyed
// offset is interpolated between two frames, then mixed into the bone by alpha, starting from the
// setup pose or from the bone's current rotation.
RotateTimeline::RotateTimeline(int frameCount, int boneIndex)
    : CurveTimeline(TimelineKind::Rotate, PropertyIds::bone(boneIndex, TimelineKind::Rotate),
                    frameCount, 1),
      boneIndex_(boneIndex) {}

void RotateTimeline::apply(Skeleton& skeleton, float time, float alpha, bool fromSetup) const {
  Bone* bone = skeleton.getBone(boneIndex_);
  if (bone == nullptr) return;
  float setup = bone->getData().rotation;
  int frame = 0;
  float percent = 0.0f;
  if (!locate(time, &frame, &percent)) {
    if (fromSetup) bone->setRotation(setup);
    return;
  }
  float r = getValues(frame)[0];
  // From 170 to -170 the wrapped difference is 20, not -340, so halfway gives 180.
  if (percent > 0.0f) r += wrapDegrees(getValues(frame + 1)[0] - r) * percent;
  if (fromSetup) {
    bone->setRotation(setup + r * alpha);
  } else {
    float current = bone->getRotation();
    // Mixing from the current pose also goes the shorter way round.
    bone->setRotation(current + wrapDegrees(setup + r - current) * alpha);
  }
}

void RotateTimeline::setToSetupPose(Skeleton& skeleton) const {
  if (Bone* bone = skeleton.getBone(boneIndex_)) bone->setRotation(bone->getData().rotation);
}

}  // namespace engine::skeleton
