// ZRJsonAnimation: one keyframe animation of a version-1 layout: for each animated node a
// sequence of engine actions (one per keyframe), played and stopped together by the tag the
// file gives each sequence.
#pragma once

#include <vector>

#include "engine/base/ref_ptr.h"
#include "engine/base/weak_ref.h"
#include "engine/scene/action.h"
#include "engine/scene/node.h"

class ZRJsonAnimation {
 public:
  ZRJsonAnimation() = default;
  ZRJsonAnimation(const ZRJsonAnimation&) = delete;
  ZRJsonAnimation& operator=(const ZRJsonAnimation&) = delete;

  /// Adds a node's sequence (retained until the animation is destroyed); null is ignored.
  void addTrack(engine::Node* node, engine::Action* action);

  /// Runs every sequence on its node: with `stopAll` the node's other actions stop first,
  /// otherwise only its action of the same tag. The same action objects run on every play.
  /// Nodes that are gone are passed over.
  void playAnimation(bool stopAll);
  /// Stops each node's sequence.
  void stopAnimation();
  /// Whether any node still runs an action with its sequence's tag.
  bool isAnimationPlaying() const;

  /// Seconds: the largest end time among the sequences.
  float getDuration() const { return duration_; }
  void setDuration(float seconds) { duration_ = seconds; }
  /// Whether each sequence repeats for ever.
  bool isLoop() const { return loop_; }
  void setLoop(bool loop) { loop_ = loop; }

  size_t getTrackCount() const { return tracks_.size(); }
  /// The node of track `index`, or null when it is gone (or the index is out of range).
  engine::Node* getTrackNode(size_t index) const;
  engine::Action* getTrackAction(size_t index) const;

 private:
  struct Track {
    // The node belongs to the tree; the animation only watches it.
    engine::WeakRef<engine::Node> node;
    engine::RefPtr<engine::Action> action;
  };

  std::vector<Track> tracks_;
  float duration_ = 0.0f;
  bool loop_ = false;
};
