// The setup of one path constraint: bones placed along the path attachment a slot shows, and
// turned to follow it.
#pragma once

#include <string>
#include <vector>

namespace engine::skeleton {

/// How a path constraint's position is measured.
enum class PathPositionMode {
  /// Skeleton units from the path's start.
  Fixed,
  /// A fraction of the path's length.
  Percent,
};

/// How far apart a path constraint places its bones.
enum class PathSpacingMode {
  /// Each bone's length plus the spacing (skeleton units), so the bones meet end to start.
  Length,
  /// The spacing, skeleton units.
  Fixed,
  /// The spacing as a fraction of the path's length.
  Percent,
  /// The spacing as a fraction of the path's length, shared out in proportion to the bones'
  /// lengths.
  Proportional,
};

/// How a path constraint turns its bones.
enum class PathRotateMode {
  /// Along the path where each bone sits.
  Tangent,
  /// Each bone towards the place of the next.
  Chain,
  /// As Chain, and stretched to reach it.
  ChainScale,
};

struct PathConstraintData {
  std::string name;
  /// Place among all constraints in the update order (lower first).
  int order = 0;
  /// The bones placed along the path, first to last (indices into the skeleton's bones).
  std::vector<int> bones;
  /// The slot whose path attachment the bones follow.
  int target = -1;
  PathPositionMode positionMode = PathPositionMode::Percent;
  PathSpacingMode spacingMode = PathSpacingMode::Length;
  PathRotateMode rotateMode = PathRotateMode::Tangent;
  /// Added to the bones' rotation, degrees counter-clockwise.
  float offsetRotation = 0.0f;
  /// Where the first bone sits (see the position mode).
  float position = 0.0f;
  /// The space between bones (see the spacing mode).
  float spacing = 0.0f;
  // mixes, 0-1
  float mixRotate = 1.0f;
  float mixX = 1.0f;
  float mixY = 1.0f;
};

}  // namespace engine::skeleton
