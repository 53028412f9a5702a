// Posing a bone's scale.
#include "engine/skeleton/scale_timeline.h"

#include "engine/skeleton/bone.h"
#include "engine/skeleton/skeleton.h"

namespace engine::skeleton {

// Poses one bone's scale from keys holding x and y factors of its setup scale. The sampled factors
// become a target scale, and alpha moves the bone towards it from the setup or the current scale.
ScaleTimeline::ScaleTimeline(int frameCount, int boneIndex)
    : CurveTimeline(TimelineKind::Scale, PropertyIds::bone(boneIndex, TimelineKind::Scale),
                    frameCount, 2),
      boneIndex_(boneIndex) {}

void ScaleTimeline::apply(Skeleton& skeleton, float time, float alpha, bool fromSetup) const {
  Bone* bone = skeleton.getBone(boneIndex_);
  if (bone == nullptr) return;
  const BoneData& setup = bone->getData();
  float v[2];
  if (!sample(time, v)) {
    // Without fromSetup the bone keeps its current pose here.
    if (fromSetup) setToSetupPose(skeleton);
    return;
  }
  float x = setup.scaleX * v[0], y = setup.scaleY * v[1];
  float fromX = fromSetup ? setup.scaleX : bone->getScaleX();
  float fromY = fromSetup ? setup.scaleY : bone->getScaleY();
  // Setup 2, factor 1.5, alpha 0.5 from setup: target 3, result 2.5.
  bone->setScaleX(fromX + (x - fromX) * alpha);
  bone->setScaleY(fromY + (y - fromY) * alpha);
}

void ScaleTimeline::setToSetupPose(Skeleton& skeleton) const {
  if (Bone* bone = skeleton.getBone(boneIndex_)) {
    bone->setScaleX(bone->getData().scaleX);
    bone->setScaleY(bone->getData().scaleY);
  }
}

}  // namespace engine::skeleton
