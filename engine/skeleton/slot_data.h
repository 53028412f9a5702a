// The setup pose of one slot: the bone it hangs on, its colours, its attachment, its blending.
#pragma once

#include <string>

#include "engine/base/color.h"

namespace engine::skeleton {

/// How a slot's pictures are blended with what is below them.
enum class BlendMode { Normal, Additive, Multiply, Screen };

struct SlotData {
  /// Position in the skeleton's slot list, which is also the setup draw order.
  int index = 0;
  std::string name;
  /// Index of the bone the slot follows.
  int bone = 0;
  /// Setup colour, 0-1 per channel (multiplies the attachment's own colour).
  Color4F color;
  /// Two-colour tint: whether the slot has a dark colour, and the setup one (0-1 per
  /// channel; alpha unused). The picture's black turns into the dark colour and its white into
  /// the colour, so a slot can be lightened as well as darkened.
  bool hasDarkColor = false;
  Color4F darkColor{0.0f, 0.0f, 0.0f, 1.0f};
  /// Name of the attachment shown in the setup pose; empty for none.
  std::string attachmentName;
  BlendMode blendMode = BlendMode::Normal;
};

}  // namespace engine::skeleton
