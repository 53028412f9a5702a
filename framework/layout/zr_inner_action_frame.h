// ZRInnerActionFrame: a key of a layout timeline that starts the timeline of a nested layout:
// on reaching it, a copy of the nested layout's own timeline runs on the nested layout and
// plays the key's range (looping or once) or holds one frame.
#pragma once

#include "engine/timeline/inner_action_frame.h"

class ZRInnerActionFrame : public engine::timeline::InnerActionFrame {
 public:
  /// Autoreleased.
  static ZRInnerActionFrame* create();
  /// The same type, single frame index, range or range name, and the common key properties.
  ZRInnerActionFrame* clone() const override;

 protected:
  ZRInnerActionFrame() = default;

  /// For a nested layout with a timeline: stops the copies already running on it, runs a new
  /// copy of its timeline there and returns it. Null for any other node.
  engine::timeline::ActionTimeline* innerTimelineFor(engine::Node* node) override;
};
