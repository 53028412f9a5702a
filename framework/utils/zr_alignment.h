// ZRAlignment: which edge of the screen a design position keeps its distance to when it is
// converted to screen pixels for the host (banner and more-games button placement).
#pragma once

enum ZRAlignment : int {
  /// The design area as the view places it: scaled, then moved by the viewport origin.
  ZRAlignmentDefault = 0,
  /// Measured from the frame's left (x) or bottom (y) edge: scaled only.
  ZRAlignmentLeftBottom = 1,
  /// Measured from the frame's right (x) or top (y) edge: the viewport origin counts twice.
  ZRAlignmentRightTop = 2,
  /// The code the game's top banner passes; it converts like ZRAlignmentDefault.
  ZRAlignmentBannerTop = 53,
};
