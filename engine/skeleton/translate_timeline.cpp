// Posing a bone's position.
#include "engine/skeleton/translate_timeline.h"

#include "engine/skeleton/bone.h"
#include "engine/skeleton/skeleton.h"

namespace engine::skeleton {

// Poses one bone's position from keys of two values, x and y, stored as distances from the bone's
// setup position. The bone is looked up by index on each call, and an index without a bone is
// ignored.
TranslateTimeline::TranslateTimeline(int frameCount, int boneIndex)
    : CurveTimeline(TimelineKind::Translate, PropertyIds::bone(boneIndex, TimelineKind::Translate),
                    frameCount, 2),
      boneIndex_(boneIndex) {}

void TranslateTimeline::apply(Skeleton& skeleton, float time, float alpha, bool fromSetup) const {
  Bone* bone = skeleton.getBone(boneIndex_);
  if (bone == nullptr) return;
  const BoneData& setup = bone->getData();
  float v[2];
  if (!sample(time, v)) {
    if (fromSetup) bone->setPosition(setup.x, setup.y);
    return;
  }
  // Keys become absolute positions here, because the blend from the current pose needs a goal in
  // the same terms as the bone's position.
  float x = setup.x + v[0], y = setup.y + v[1];
  // With setup 10, key 4 and alpha 0.5, starting from the setup gives 12; starting from a current
  // x of 20 moves halfway to 14 and gives 17.
  if (fromSetup) {
    bone->setPosition(setup.x + v[0] * alpha, setup.y + v[1] * alpha);
  } else {
    bone->setPosition(bone->getX() + (x - bone->getX()) * alpha,
                      bone->getY() + (y - bone->getY()) * alpha);
  }
}

void TranslateTimeline::setToSetupPose(Skeleton& skeleton) const {
  if (Bone* bone = skeleton.getBone(boneIndex_))
    bone->setPosition(bone->getData().x, bone->getData().y);
}

}  // namespace engine::skeleton
