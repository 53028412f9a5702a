// ZRActionTimeline: the timeline of a version-2 layout. Its tracks are bound to framework nodes
// by their animation action tag (plain engine nodes and the insides of nested layouts are left
// alone), or all to one animation target; it is built from the file's "Animation" object.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/base/ref_ptr.h"
#include "engine/base/vec2.h"
#include "engine/base/weak_ref.h"
#include "engine/timeline/action_timeline.h"
#include "engine/timeline/frame.h"
#include "engine/timeline/timeline.h"
#include "framework/layout/zr_json.h"

class ZRActionTimeline : public engine::timeline::ActionTimeline {
 public:
  /// Frames per second of layout timelines at speed 1.
  static constexpr float kFramesPerSecond = 60.0f;

  /// An empty timeline, autoreleased.
  static ZRActionTimeline* create();
  /// The timeline of a version-2 content object ("Animation" and "AnimationList"), or null when
  /// it has none (no "Animation", or a duration below one frame). Autoreleased.
  static ZRActionTimeline* createActionTimeline(const ZRJson* content);

  // ---- reading (each frame reader returns an autoreleased key, null for a bad value) ----

  /// One track of "Timelines" (a track whose property is not known has no keys).
  static engine::timeline::Timeline* readTimeline(const ZRJson* json);
  static engine::timeline::Frame* readVisibleFrame(const ZRJson* json);
  static engine::timeline::Frame* readPositionFrame(const ZRJson* json);
  static engine::timeline::Frame* readScaleFrame(const ZRJson* json);
  static engine::timeline::Frame* readRotationSkewFrame(const ZRJson* json);
  static engine::timeline::Frame* readColorFrame(const ZRJson* json);
  static engine::timeline::Frame* readEventFrame(const ZRJson* json);
  static engine::timeline::Frame* readTextureFrame(const ZRJson* json);
  static engine::timeline::Frame* readAlphaFrame(const ZRJson* json);
  static engine::timeline::Frame* readAnchorPointFrame(const ZRJson* json);
  static engine::timeline::Frame* readZOrderFrame(const ZRJson* json);
  static engine::timeline::Frame* readInnerActionFrame(const ZRJson* json);
  /// The key's frame index, tween flag and easing ("EasingData" type, and the key's own
  /// "Points" as the flat list x0, y0, x1, y1 ...).
  static void readFrameEasingData(engine::timeline::Frame* frame, const ZRJson* json);

  // ---- the action ----

  /// Same duration, speed, tracks (with their keys) and named ranges; not the target, and not
  /// the tracks made for the later nodes of an action tag (see bindTimelines).
  ZRActionTimeline* clone() const override;
  /// A looping timeline never ends; another ends once the head reaches its end frame, so that
  /// it can be placed in a sequence.
  bool isDone() const override;

  /// Binds every track to `node` instead of by action tag (held weakly; null: by tag).
  void setAnimationTarget(engine::Node* node) { animationTarget_ = node; }
  engine::Node* getAnimationTarget() const { return animationTarget_.get(); }
  /// Binds the tracks under `node` and shows frame 0, paused (the values of frame 0 are set on
  /// the bound nodes); the timeline is left unbound afterwards.
  void gotoFrame(engine::Node* node);
  /// Unbinds, and lets go of the tracks made for the later nodes of an action tag.
  void stop() override;
  /// Stops every action of the framework nodes under `root` whose action tag has tracks here
  /// (the walk of binding).
  void stopAllNodeAction(engine::Node* root);

  // ---- ranges and frames ----

  /// Seconds of the named range (0 when there is none), or of the whole timeline for an empty
  /// name; 0 at speed 0.
  float getAnimationDuration(const std::string& name) const;
  /// Removes the tracks that lie wholly before or wholly after the named range (nothing when
  /// there is no such range).
  void removeOtherAnimationTimeline(const std::string& name);
  /// Moves every position key by `node`'s position.
  void setPositionFrameRelative(engine::Node* node);
  /// Moves every position key by `offset` (design points).
  void setPositionFrameOffset(const engine::Vec2& offset);
  /// Moves the position keys of the tracks bound to a node of that name.
  void setPositionFrameOffset(const std::string& nodeName, const engine::Vec2& offset);

 protected:
  ZRActionTimeline() = default;

  /// Every framework node under `root` with a track's action tag takes that track (the walk
  /// of stopAllNodeAction): the first one the track itself, each later one a copy of it made
  /// for this run. With an animation target, every track goes to the target.
  void bindTimelines(engine::Node* root) override;
  /// A framework node's non-zero animation action tag; nothing for plain nodes.
  std::optional<int> actionTagOf(engine::Node* node) const override;
  /// Nested layouts keep their own timelines.
  bool shouldBindInside(engine::Node* node) const override;

 private:
  /// Removes the copies made by the last binding.
  void removeBoundCopies();
  bool isBoundCopy(const engine::timeline::Timeline* timeline) const;

  engine::WeakRef<engine::Node> animationTarget_;
  /// The copies of tracks bound to the second and later nodes of an action tag; they are
  /// tracks of this timeline until the next binding or stop.
  std::vector<engine::RefPtr<engine::timeline::Timeline>> boundCopies_;
  /// Set while binding: adding a copy asks for a binding again, which must not start over.
  bool binding_ = false;
};
