// Timeline: the keys of one property of one node (a track of a layout's timeline), sorted by
// frame index. The action that plays it binds it to a node by the track's action tag, then
// moves the play head over it: keys are entered as the head reaches them and values between
// tweened keys are interpolated.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/ref.h"
#include "engine/base/ref_ptr.h"
#include "engine/base/weak_ref.h"
#include "engine/scene/node.h"
#include "engine/timeline/frame.h"

namespace engine::timeline {

class ActionTimeline;

class Timeline : public Ref {
 public:
  /// An empty track, autoreleased.
  static Timeline* create();
  /// A copy with copies of every key and the same action tag, autoreleased; not bound.
  virtual Timeline* clone() const;

  // keys
  /// Adds a key in frame-index order (after keys of the same index). Null is ignored.
  void addFrame(Frame* frame);
  void removeFrame(Frame* frame);
  const std::vector<RefPtr<Frame>>& getFrames() const { return frames_; }
  /// Frame index of the first / last key; -1 without keys.
  int getFirstFrameIndex() const { return frames_.empty() ? -1 : frames_.front()->getFrameIndex(); }
  int getLastFrameIndex() const { return frames_.empty() ? -1 : frames_.back()->getFrameIndex(); }

  // binding
  /// The key that binds the track to a node (a layout node's animation action tag).
  int getActionTag() const { return actionTag_; }
  void setActionTag(int tag) { actionTag_ = tag; }
  /// The node the track changes, or null (unbound, or the node is gone). Held weakly.
  Node* getNode() const { return node_.get(); }
  void setNode(Node* node) { node_ = node; }
  /// The action the track belongs to, or null. Held weakly.
  ActionTimeline* getActionTimeline() const;
  void setActionTimeline(ActionTimeline* action);

  // the play head (called by the action)
  /// Moves the head forward to `frameIndex`: every key passed on the way is entered (events
  /// fire), then the value is tweened. A head that moves back starts over from the first key.
  void stepToFrame(int frameIndex);
  /// Puts the head on `frameIndex` directly: the key at or before it sets its value (and fires
  /// when `entry` is Played and the head is exactly on it), then the value is tweened.
  void gotoFrame(int frameIndex, FrameEntry entry);
  /// Forgets where the head is: the next step enters keys from the first one again.
  void reset();

 protected:
  Timeline() = default;

 private:
  /// Enters key `index` at `frameIndex`; false when the action was stopped or restarted by it.
  bool enterKey(size_t index, int frameIndex, FrameEntry entry);
  void tweenAt(int frameIndex);

  std::vector<RefPtr<Frame>> frames_;
  int actionTag_ = 0;
  WeakRef<Node> node_;
  WeakRef<ActionTimeline> actionTimeline_;
  // The key at or before the head (-1: before the first key) and the head's frame (-1: none).
  int currentKey_ = -1;
  int headFrame_ = -1;
  // Changes whenever keys are added or removed (a key's callback may do either).
  uint32_t revision_ = 0;
};

}  // namespace engine::timeline
