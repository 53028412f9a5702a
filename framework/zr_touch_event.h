// ZRTouchEvent: the record every touch hook and callback of a framework node receives, and the
// three callback types shared by the whole game (touch callback, touch predicate, selection).
#pragma once

#include <cstdint>
#include <functional>

#include "engine/base/vec2.h"

namespace engine {
class Node;
class Touch;
}  // namespace engine

class ZRBase;
class ZRTouchEvent;

/// Called with the node of the ZRBase that produced the event and the event (which may be null
/// when game code calls a hook without a touch, as dialogs and toolbars do).
using ZRTouchCallback = std::function<void(engine::Node* node, ZRTouchEvent* event)>;
/// The same arguments; returning false refuses (the touch, or the proposed move).
using ZRTouchPredicate = std::function<bool(engine::Node* node, ZRTouchEvent* event)>;
/// Called with the node and its new selection state.
using ZRSelectedCallback = std::function<void(engine::Node* node, bool selected)>;

/// Made fresh for each hook call and gone when the hook returns: callbacks must not keep it.
/// All vectors are design points.
class ZRTouchEvent {
 public:
  /// The touch location in the parent's space (the last known one when the node has no parent);
  /// in will-move-to and moving events of a drag along an axis, the proposed or new position.
  engine::Vec2 location;
  /// Parent-space location now minus the parent-space location at touch begin.
  engine::Vec2 parentOffset;
  /// World location now minus the world location at touch begin.
  engine::Vec2 worldOffset;
  /// Running maxima over this touch of the absolute x and y of worldOffset.
  engine::Vec2 maxWorldOffset;
  /// World location now minus the world location at the previous move.
  engine::Vec2 worldDelta;
  /// World location now minus the point where the drag direction last reversed.
  engine::Vec2 turnOffset;
  /// Milliseconds since the touch began.
  int64_t elapsed = 0;
  /// The touch being processed (null when the event was made without one).
  engine::Touch* touch = nullptr;
  /// The mixin that produced the event.
  ZRBase* base = nullptr;

  /// The click candidate flag of `base`; clearing it from a moving callback prevents the click.
  bool isClick() const;
  void setIsClick(bool isClick);

  // Swipe tests on worldOffset (dx, dy) and maxWorldOffset (mx, my): `minDistance` is the
  // least travel, `maxDrift` the largest sideways drift tolerated during the whole touch and
  // ratio / maxDrift the least ratio of travel to sideways offset. Game code uses
  // (200, 100, 10) for left/right swipes and (30, 50, 10) for downward ones.

  bool isDragOutLeft(float ratio, float maxDrift, float minDistance) const;
  bool isDragOutRight(float ratio, float maxDrift, float minDistance) const;
  bool isDragOutLeftRight(float ratio, float maxDrift, float minDistance) const;
  bool isDragOutUp(float ratio, float maxDrift, float minDistance) const;
  bool isDragOutDown(float ratio, float maxDrift, float minDistance) const;
  bool isDragOutUpDown(float ratio, float maxDrift, float minDistance) const;
  /// isDragOutLeftRight or isDragOutUpDown.
  bool isDragOut(float ratio, float maxDrift, float minDistance) const;
};
