// The setup of one inverse-kinematics constraint: one bone, or a parent and its child, turned
// so that the chain reaches for a target bone.
#pragma once

#include <string>
#include <vector>

namespace engine::skeleton {

struct IkConstraintData {
  std::string name;
  /// Place among all constraints in the update order (lower first).
  int order = 0;
  /// The bones turned: one, or a parent and its child (indices into the skeleton's bones).
  std::vector<int> bones;
  /// The bone reached for.
  int target = -1;
  /// How much of the solution is applied, 0-1.
  float mix = 1.0f;
  /// Distance short of full reach over which a two-bone chain eases into straight,
  /// skeleton units.
  float softness = 0.0f;
  /// 1: a two-bone chain bends counter-clockwise; -1: clockwise.
  int bendDirection = 1;
  /// A single bone shrinks along its length to reach a nearer target.
  bool compress = false;
  /// The bones grow along their length to reach a farther target.
  bool stretch = false;
  /// Compress and stretch scale the bone's width too.
  bool uniform = false;
};

}  // namespace engine::skeleton
