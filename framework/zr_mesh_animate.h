// ZRMeshAnimate: the timed action that plays part of a clip on a 3D sprite's meshes.
#pragma once

#include "engine/actions/action_interval.h"
#include "engine/base/ref_ptr.h"
#include "framework/zr_mesh_clip.h"

class ZRMeshSprite;

class ZRMeshAnimate : public engine::ActionInterval {
 public:
  /// Plays the clip from `fromTime` for `duration` seconds (0 or less: to the clip's end);
  /// autoreleased, null (logged) for a null clip.
  static ZRMeshAnimate* create(ZRMeshClip* clip, float fromTime = 0.0f, float duration = -1.0f);

  ZRMeshClip* getClip() const { return clip_.get(); }
  /// Seconds into the clip where the action starts.
  float getFromTime() const { return fromTime_; }
  /// Seconds into the clip of the pose shown last.
  float getClipTime() const { return clipTime_; }

  ZRMeshAnimate* clone() const override;
  /// The target must be a ZRMeshSprite (otherwise the action poses nothing, logged once).
  void startWithTarget(engine::Node* target) override;
  void update(float t) override;

 protected:
  ZRMeshAnimate() = default;

  engine::RefPtr<ZRMeshClip> clip_;
  float fromTime_ = 0.0f;
  float clipTime_ = 0.0f;
  ZRMeshSprite* sprite_ = nullptr;
};
