// AnimationInfo: a named range of frames of a timeline (a layout's "AnimationList" entry).
#pragma once

#include <string>

namespace engine::timeline {

struct AnimationInfo {
  std::string name;
  /// First and last frame of the range (both played).
  int startIndex = 0;
  int endIndex = 0;
};

}  // namespace engine::timeline
