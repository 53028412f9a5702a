// InnerActionFrame: a key that plays the timeline of the node it belongs to (a nested layout)
// when the play head reaches it: a range looping or once, or one frame held still. The range
// is cut so that it does not run past the end of the outer timeline.
#pragma once

#include <string>

#include "engine/timeline/frame.h"

namespace engine::timeline {

class ActionTimeline;

class InnerActionFrame : public Frame {
 public:
  /// How the inner timeline plays.
  enum class InnerActionType {
    LoopAction = 0,
    NoLoopAction = 1,
    SingleFrame = 2,
  };

  /// The range name that means the whole inner timeline.
  static constexpr const char* kAllAnimationName = "-- ALL --";

  /// Autoreleased.
  static InnerActionFrame* create();
  InnerActionFrame* clone() const override;

  InnerActionType getInnerActionType() const { return innerActionType_; }
  void setInnerActionType(InnerActionType type) { innerActionType_ = type; }
  /// The frame shown by SingleFrame.
  int getSingleFrameIndex() const { return singleFrameIndex_; }
  void setSingleFrameIndex(int index) { singleFrameIndex_ = index; }
  /// The range played when not entering by name (frames of the inner timeline).
  int getStartFrameIndex() const { return startFrameIndex_; }
  void setStartFrameIndex(int index) { startFrameIndex_ = index; }
  int getEndFrameIndex() const { return endFrameIndex_; }
  void setEndFrameIndex(int index) { endFrameIndex_ = index; }
  /// With enter-with-name, the range is the inner timeline's range of this name, or the whole
  /// timeline for kAllAnimationName.
  bool isEnterWithName() const { return enterWithName_; }
  void setEnterWithName(bool enterWithName) { enterWithName_ = enterWithName; }
  const std::string& getAnimationName() const { return animationName_; }
  void setAnimationName(const std::string& name) { animationName_ = name; }
  /// The action tag the inner timeline runs under on the node; Node::kInvalidTag (the default)
  /// means the node's own tag.
  int getInnerActionTag() const { return innerActionTag_; }
  void setInnerActionTag(int tag) { innerActionTag_ = tag; }

  /// Starts the inner timeline when played and the track is bound.
  void onEnter(Frame* next, int currentFrameIndex, FrameEntry entry) override;

 protected:
  InnerActionFrame() = default;

  /// The timeline to play on `node`, or null: here the timeline already running on it under
  /// the inner action tag. Subclasses may make and run one.
  virtual ActionTimeline* innerTimelineFor(Node* node);
  /// Copies the inner-action settings and the common key properties into `copy`.
  void copyInnerActionProperties(InnerActionFrame* copy) const;
  bool isSameKind(const Frame& next) const override {
    return dynamic_cast<const InnerActionFrame*>(&next) != nullptr;
  }

 private:
  InnerActionType innerActionType_ = InnerActionType::LoopAction;
  int singleFrameIndex_ = 0;
  int startFrameIndex_ = 0;
  int endFrameIndex_ = 0;
  bool enterWithName_ = false;
  std::string animationName_;
  int innerActionTag_ = -1;
};

}  // namespace engine::timeline
