// IkConstraint: the posable state of one inverse-kinematics constraint and the solvers that
// turn one bone, or a parent and its child, so that the chain's end reaches for a target.
// The solvers change world transforms only (the local poses stay as animations left them).
#pragma once

#include <vector>

#include "engine/skeleton/ik_constraint_data.h"

namespace engine::skeleton {

class Bone;
class Skeleton;

class IkConstraint {
 public:
  /// Binds the data's bones and target in `skeleton` (which must be made from the same data).
  IkConstraint(const IkConstraintData& data, Skeleton& skeleton);

  const IkConstraintData& getData() const { return *data_; }
  /// One bone, or a parent and its child.
  const std::vector<Bone*>& getBones() const { return bones_; }
  Bone& getTarget() const { return *target_; }

  // animated values (see IkConstraintData)
  float getMix() const { return mix_; }
  void setMix(float mix) { mix_ = mix; }
  float getSoftness() const { return softness_; }
  void setSoftness(float softness) { softness_ = softness; }
  int getBendDirection() const { return bendDirection_; }
  void setBendDirection(int direction) { bendDirection_ = direction < 0 ? -1 : 1; }
  bool getCompress() const { return compress_; }
  void setCompress(bool compress) { compress_ = compress; }
  bool getStretch() const { return stretch_; }
  void setStretch(bool stretch) { stretch_ = stretch; }
  /// The animated values back to the setup.
  void setToSetupPose();

  /// Turns the bones towards the target; their world transforms (and the target's) must be
  /// current.
  void apply();

  /// Turns `bone` so that its x axis points at (targetX, targetY) in skeleton space, by
  /// `mix` (0-1) of the way; with `compress` / `stretch` it also shrinks / grows along its
  /// length to end there (`uniform`: across it too).
  static void solve(Bone& bone, float targetX, float targetY, bool compress, bool stretch,
                    bool uniform, float mix);
  /// Turns `parent` and its child `child` so that the child's end reaches (targetX, targetY),
  /// bending the way `bendDirection` says (1 counter-clockwise, -1 clockwise) in the
  /// parent's parent space. With `stretch` the parent grows to reach a target beyond the
  /// chain's length; `softness` (skeleton units) eases the chain into straight near full
  /// reach instead of snapping.
  static void solve(Bone& parent, Bone& child, float targetX, float targetY, int bendDirection,
                    bool stretch, bool uniform, float softness, float mix);

 private:
  const IkConstraintData* data_;
  std::vector<Bone*> bones_;
  Bone* target_;
  float mix_ = 1.0f;
  float softness_ = 0.0f;
  int bendDirection_ = 1;
  bool compress_ = false;
  bool stretch_ = false;
};

}  // namespace engine::skeleton
