// PathConstraint: the posable state of one path constraint, and placing its bones along the
// path attachment its slot shows (a chain of cubic bezier curves), turned to follow it.
#pragma once

#include <vector>

#include "engine/skeleton/path_constraint_data.h"

namespace engine::skeleton {

class Bone;
class PathAttachment;
class Skeleton;
class Slot;

class PathConstraint {
 public:
  /// Binds the data's bones and slot in `skeleton` (which must be made from the same data).
  PathConstraint(const PathConstraintData& data, Skeleton& skeleton);

  const PathConstraintData& getData() const { return *data_; }
  const std::vector<Bone*>& getBones() const { return bones_; }
  Slot& getTarget() const { return *target_; }

  // animated values (see PathConstraintData)
  float getPosition() const { return position_; }
  void setPosition(float position) { position_ = position; }
  float getSpacing() const { return spacing_; }
  void setSpacing(float spacing) { spacing_ = spacing; }
  float getMixRotate() const { return mixRotate_; }
  float getMixX() const { return mixX_; }
  float getMixY() const { return mixY_; }
  void setMixes(float rotate, float x, float y) {
    mixRotate_ = rotate;
    mixX_ = x;
    mixY_ = y;
  }
  /// The animated values back to the setup.
  void setToSetupPose();

  /// Places the bones; their world transforms and those the path follows must be current.
  /// Does nothing while the slot shows no path.
  void apply();

 private:
  // A point on the path with the direction it runs there (degrees counter-clockwise).
  struct PathPoint {
    float x = 0.0f, y = 0.0f, direction = 0.0f;
  };
  /// Reads the slot's path in skeleton space and measures its curves; false when it shows no
  /// usable path.
  bool measurePath(const PathAttachment& path);
  /// The point `distance` skeleton units along the path (around a closed path; straight on
  /// beyond the ends of an open one).
  PathPoint pointAt(float distance) const;
  PathPoint pointOnCurve(size_t curve, float t) const;

  const PathConstraintData* data_;
  std::vector<Bone*> bones_;
  Slot* target_;
  float position_ = 0.0f;
  float spacing_ = 0.0f;
  float mixRotate_ = 1.0f;
  float mixX_ = 1.0f;
  float mixY_ = 1.0f;

  // the path being followed, kept to avoid allocating every frame
  bool closed_ = false;
  bool constantSpeed_ = true;
  std::vector<float> world_;       // the attachment's vertices in skeleton space
  std::vector<float> curves_;      // 8 numbers a curve: start, two handles, end
  std::vector<float> curveEnds_;   // distance along the path at each curve's end
  std::vector<float> sampleEnds_;  // per curve, distance at the end of each sampled segment
  std::vector<float> spaces_;      // scratch: distance from each bone to the next
};

}  // namespace engine::skeleton
