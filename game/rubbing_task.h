// RubbingTask: a tool rubbed over several anchors until each is worn away (tangled fur shaved,
// dirt scrubbed off): every move that brings the tool's working point over an anchor adds a
// step to that anchor's progress, kept in the anchor's user tag (0 at the start); an anchor
// whose progress reaches the full amount is done and leaves the list of anchors to rub.
#pragma once

#include <vector>

#include "engine/base/ref_ptr.h"
#include "engine/base/size.h"
#include "engine/base/vec2.h"
#include "framework/zr_sprite.h"

namespace engine {
class Node;
}
class BoneAnchors;

class RubbingTask {
 public:
  struct Options {
    /// Where the tool works, from its world position (design points).
    engine::Vec2 workingPointOffset;
    /// Half sizes of the rectangle around the working point that must meet an anchor's world
    /// box (design points).
    engine::Size halfSize{20.0f, 10.0f};
    /// Progress one move adds to each anchor it is over.
    float stepPerMove = 2.0f;
    /// Progress at which an anchor is done.
    float full = 100.0f;
    /// A move over an anchor whose progress (before the step) is a multiple of this shows the
    /// task's effect (on the first move, and every full / stepPerMove / ... moves after).
    float effectEvery = 10.0f;
  };

  /// One anchor a move went over.
  struct Hit {
    /// Held: an anchor that is done is no longer in the list.
    engine::RefPtr<ZRSprite> anchor;
    /// The progress before this move was a multiple of effectEvery.
    bool showsEffect = false;
    /// This move finished the anchor; it has been taken out of the list.
    bool isDone = false;
  };

  RubbingTask() = default;
  explicit RubbingTask(const Options& options) : options_(options) {}

  /// One move of `tool`: every anchor of `anchors` under its working point gains a step, in list
  /// order; the first that is done ends the move (later anchors wait for the next one).
  std::vector<Hit> rub(engine::Node* tool, BoneAnchors& anchors) const;
  /// The progress of an anchor (its user tag).
  static float progressOf(ZRSprite* anchor);

  const Options& options() const { return options_; }

 private:
  Options options_;
};
