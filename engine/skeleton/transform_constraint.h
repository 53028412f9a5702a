// TransformConstraint: the posable state of one transform constraint, and moving its bones
// towards (or by) the target bone's rotation, position, scale and shear.
#pragma once

#include <vector>

#include "engine/skeleton/transform_constraint_data.h"

namespace engine::skeleton {

class Bone;
class Skeleton;

class TransformConstraint {
 public:
  /// Binds the data's bones and target in `skeleton` (which must be made from the same data).
  TransformConstraint(const TransformConstraintData& data, Skeleton& skeleton);

  const TransformConstraintData& getData() const { return *data_; }
  const std::vector<Bone*>& getBones() const { return bones_; }
  Bone& getTarget() const { return *target_; }

  /// The animated mixes, 0-1 each (see TransformConstraintData).
  struct Mixes {
    float rotate = 1.0f, x = 1.0f, y = 1.0f, scaleX = 1.0f, scaleY = 1.0f, shearY = 1.0f;
  };
  const Mixes& getMixes() const { return mixes_; }
  void setMixes(const Mixes& mixes) { mixes_ = mixes; }
  /// The mixes back to the setup.
  void setToSetupPose();

  /// Moves the bones; their world transforms and the target's must be current.
  void apply();

 private:
  /// On world transforms, towards the target's or (`relative`) added to the bone's own.
  void applyWorld(bool relative);
  void applyLocal();

  const TransformConstraintData* data_;
  std::vector<Bone*> bones_;
  Bone* target_;
  Mixes mixes_;
};

}  // namespace engine::skeleton
