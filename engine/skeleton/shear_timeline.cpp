// Posing a bone's shear.
#include "engine/skeleton/shear_timeline.h"

#include "engine/skeleton/bone.h"
#include "engine/skeleton/skeleton.h"

namespace engine::skeleton {

// Poses one bone's shear from keys holding x and y degrees added to its setup shear. The sum is
// the target, and alpha moves the bone towards it from the setup or the current shear.
ShearTimeline::ShearTimeline(int frameCount, int boneIndex)
    : CurveTimeline(TimelineKind::Shear, PropertyIds::bone(boneIndex, TimelineKind::Shear),
                    frameCount, 2),
      boneIndex_(boneIndex) {}

void ShearTimeline::apply(Skeleton& skeleton, float time, float alpha, bool fromSetup) const {
  Bone* bone = skeleton.getBone(boneIndex_);
  if (bone == nullptr) return;
  const BoneData& setup = bone->getData();
  float v[2];
  if (!sample(time, v)) {
    // Without fromSetup the bone keeps its current pose here.
    if (fromSetup) setToSetupPose(skeleton);
    return;
  }
  float x = setup.shearX + v[0], y = setup.shearY + v[1];
  float fromX = fromSetup ? setup.shearX : bone->getShearX();
  float fromY = fromSetup ? setup.shearY : bone->getShearY();
  // Setup 10, key 20, alpha 0.25 from setup: target 30, result 15.
  bone->setShearX(fromX + (x - fromX) * alpha);
  bone->setShearY(fromY + (y - fromY) * alpha);
}

void ShearTimeline::setToSetupPose(Skeleton& skeleton) const {
  if (Bone* bone = skeleton.getBone(boneIndex_)) {
    bone->setShearX(bone->getData().shearX);
    bone->setShearY(bone->getData().shearY);
  }
}

}  // namespace engine::skeleton
