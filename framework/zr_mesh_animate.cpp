// ZRMeshAnimate: clip time from progress, and the poses it gives the meshes.
#include "framework/zr_mesh_animate.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "framework/zr_mesh_sprite.h"

// Plays a stretch of a clip by turning action progress into clip seconds and posing the sprite's
// meshes by name. create settles the start and length, startWithTarget finds the sprite, and
// update samples the clip for it, so update poses nothing until startWithTarget has run.
ZRMeshAnimate* ZRMeshAnimate::create(ZRMeshClip* clip, float fromTime, float duration) {
  if (clip == nullptr) {
    engine::logWarning("ZRMeshAnimate: create: %s", "the clip is null");
    return nullptr;
  }
  auto* action = new ZRMeshAnimate();
  action->clip_ = clip;
  const float length = clip->getDuration();
  action->fromTime_ = std::isfinite(fromTime) ? std::clamp(fromTime, 0.0f, length) : 0.0f;
  if (!std::isfinite(duration) || duration <= 0.0f) duration = length - action->fromTime_;
  action->clipTime_ = action->fromTime_;
  return engine::autoreleaseIfInitialised(action, action->initWithDuration(duration));
}

ZRMeshAnimate* ZRMeshAnimate::clone() const {
  return create(clip_.get(), fromTime_, duration_);
}

void ZRMeshAnimate::startWithTarget(engine::Node* target) {
  engine::ActionInterval::startWithTarget(target);
  sprite_ = dynamic_cast<ZRMeshSprite*>(target);
  if (sprite_ == nullptr) {
    engine::logWarningOnce("ZRMeshAnimate-target", "ZRMeshAnimate: %s: %s",
                           clip_->getName().c_str(), "the target is not a 3D sprite");
  }
  clipTime_ = fromTime_;
}

void ZRMeshAnimate::update(float t) {
  if (sprite_ == nullptr) return;
  // Holds the end pose when the duration outlasts the clip: starting at 1.5 for 2 seconds in a 2
  // second clip, t = 0.5 gives 2.5, clamped to 2.
  clipTime_ = std::clamp(fromTime_ + t * duration_, 0.0f, clip_->getDuration());
  for (size_t i = 0; i < sprite_->getMeshCount(); ++i) {
    ZRMesh* mesh = sprite_->getMeshByIndex(i);
    ZRMeshKey pose;
    // A mesh without a track keeps the pose it already has.
    if (clip_->sample(mesh->getName(), clipTime_, &pose)) mesh->setPose(pose);
  }
}
