// QuiltFold: a quilt on a bed folded and spread by a finger on its area. The finger is measured
// from the area's middle: a folded quilt opens as the finger goes above it, a spread one folds
// as it goes below, faster the farther it is; a finger too far to the side, or going the other
// way, does nothing. Let go, the quilt settles spread or folded once it passed the turn, and
// back as it was otherwise. The area itself never moves.
#pragma once

#include "engine/base/vec2.h"

class ZRSprite;
class ZRTouchEvent;

namespace engine {
class Node;
}

class QuiltFold {
 public:
  struct Options {
    /// The quilt's height (Y scale) folded; spread it is 1.
    float folded = 0.6f;
    /// The height that, once passed, makes the quilt settle spread or folded.
    float turn = 0.8f;
    /// Height gained per design point of the finger's distance, at every move.
    float scalePerPoint = 1.0f / 5000.0f;
    /// The quilt widens as it spreads: X scale = (height - folded) / 7 + 0.9.
    bool widens = false;
  };

  QuiltFold() = default;
  explicit QuiltFold(const Options& options) : options_(options) {}

  /// A finger takes the quilt: its height now is where it settles back to.
  void begin(ZRSprite* quilt);
  /// A move of the finger at `finger` (the area's parent space) over an area whose middle is
  /// `middle`: the quilt folds or spreads. False when the move does not count.
  bool move(ZRSprite* quilt, engine::Vec2 finger, engine::Vec2 middle);
  /// The same for the finger of `event` on the framework node `area`, whose saved place is its
  /// middle; false too without a finger, an area or a parent of it.
  bool moveOver(ZRSprite* quilt, engine::Node* area, const ZRTouchEvent* event);
  /// The finger lets go: the quilt stands as it did when taken, and the height it is to settle
  /// at is returned (1 spread, the folded height, or the height it had).
  float end(ZRSprite* quilt);
  /// The quilt's X scale at a height.
  float widthFor(float height, float fallback) const;

  bool isOpened() const { return isOpened_; }
  bool isFolded() const { return isFolded_; }
  const Options& options() const { return options_; }

 private:
  Options options_;
  bool isOpened_ = false;
  bool isFolded_ = false;
};
