// SkeletonNode: a scene node that shows one skeleton: it owns the skeleton and an animation
// state, advances them every frame (scaled by its time scale), draws the skeleton through the
// renderer in batches and reports the skeleton's bounds. Game classes derive from it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/scene/node.h"
#include "engine/skeleton/animation_state.h"
#include "engine/skeleton/skeleton.h"
#include "engine/skeleton/skeleton_batcher.h"
#include "engine/skeleton/two_color_tint.h"

namespace engine::skeleton {

class Atlas;

class SkeletonNode : public Node {
 public:
  using EntryCallback = std::function<void(TrackEntry* entry)>;
  /// `loopCount`: plays completed so far (1 after the first).
  using CompleteCallback = std::function<void(TrackEntry* entry, int loopCount)>;
  using EventCallback = std::function<void(TrackEntry* entry, const Event& event)>;

  /// Callbacks for one track entry (each may be empty).
  struct EntryListeners {
    EntryCallback onStart;
    EntryCallback onInterrupt;
    EntryCallback onEnd;
    CompleteCallback onComplete;
    EventCallback onEvent;
  };

  /// A node showing skeleton data read elsewhere (shared, not copied); autoreleased. Null,
  /// with a log line, when `data` is null.
  static SkeletonNode* createWithData(std::shared_ptr<const SkeletonData> data);
  /// Reads the atlas (loading its pages with the default page loader) and the skeleton file
  /// read at `scale`; null with log lines naming the file and the fault.
  static SkeletonNode* createWithFile(const std::string& skeletonFile, const std::string& atlasFile,
                                      float scale = 1.0f);
  /// The same with an atlas already read (its pages are loaded when they are not).
  static SkeletonNode* createWithFile(const std::string& skeletonFile, std::shared_ptr<Atlas> atlas,
                                      float scale = 1.0f);

  // the skeleton
  Skeleton& getSkeleton() { return *skeleton_; }
  const Skeleton& getSkeleton() const { return *skeleton_; }
  const std::shared_ptr<const SkeletonData>& getSkeletonData() const {
    return skeleton_->getSharedData();
  }
  Bone* findBone(const std::string& name) { return skeleton_->findBone(name); }
  Slot* findSlot(const std::string& name) { return skeleton_->findSlot(name); }
  /// See Skeleton::setSkin; false (logged) for an unknown skin.
  bool setSkin(const std::string& name) { return skeleton_->setSkin(name); }
  /// See Skeleton::setAttachment; false (logged) for an unknown slot or attachment.
  bool setAttachment(const std::string& slot, const std::string& attachment) {
    return skeleton_->setAttachment(slot, attachment);
  }
  void setToSetupPose() { skeleton_->setToSetupPose(); }
  void setBonesToSetupPose() { skeleton_->setBonesToSetupPose(); }
  void setSlotsToSetupPose() { skeleton_->setSlotsToSetupPose(); }
  /// Recomputes the bones' world transforms now (the per-frame update does it too).
  void updateWorldTransform() { skeleton_->updateWorldTransform(); }

  // animation
  AnimationState& getState() { return *state_; }
  AnimationStateData& getStateData() { return *stateData_; }
  /// See AnimationState; null (logged) for an unknown animation.
  TrackEntry* setAnimation(int trackIndex, const std::string& name, bool loop);
  TrackEntry* addAnimation(int trackIndex, const std::string& name, bool loop, float delay = 0.0f);
  /// The track's current entry, or null.
  TrackEntry* getCurrent(int trackIndex = 0) const { return state_->getCurrent(trackIndex); }
  void clearTrack(int trackIndex = 0);
  void clearTracks();
  /// Cross-fade time between two animations, seconds; false (logged) for unknown names.
  bool setMix(const std::string& from, const std::string& to, float seconds) {
    return stateData_->setMix(from, to, seconds);
  }
  /// Speed of the node's animation (multiplies the frame time); 0 freezes it.
  float getTimeScale() const { return timeScale_; }
  void setTimeScale(float scale) { timeScale_ = scale; }

  // listeners of every entry (run on the game thread during the node's update or a call
  // that changes tracks)
  void setStartListener(EntryCallback callback) { listeners_.onStart = std::move(callback); }
  void setInterruptListener(EntryCallback callback) {
    listeners_.onInterrupt = std::move(callback);
  }
  void setEndListener(EntryCallback callback) { listeners_.onEnd = std::move(callback); }
  void setCompleteListener(CompleteCallback callback) {
    listeners_.onComplete = std::move(callback);
  }
  void setEventListener(EventCallback callback) { listeners_.onEvent = std::move(callback); }
  /// Listeners of one entry (called before the node's); dropped when the entry ends. They take
  /// the entry's own listener slot (TrackEntry::setListener).
  void setTrackEntryListeners(TrackEntry* entry, EntryListeners listeners);

  // Node
  void update(float dt) override;
  void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
  /// The skeleton's bounds (drawn attachments, current pose) in the parent's space.
  Rect getBoundingBox() const override;
  /// The skeleton's bounds in the node's own space.
  Rect getSkeletonBounds() const { return skeleton_->getBounds(); }

 protected:
  SkeletonNode() = default;
  ~SkeletonNode() override;
  /// Builds the skeleton and the state over `data`; false (logged) for null data.
  virtual bool initWithData(std::shared_ptr<const SkeletonData> data);

  /// Every event of the state, for every entry; calls the node's listeners.
  virtual void onAnimationStateEvent(TrackEntry* entry, EventType type, const Event* event,
                                     int loopCount);
  /// Events of an entry given listeners of its own; calls them.
  virtual void onTrackEntryEvent(TrackEntry* entry, EventType type, const Event* event,
                                 int loopCount);

 private:
  static void dispatch(const EntryListeners& listeners, TrackEntry* entry, EventType type,
                       const Event* event, int loopCount);

  std::unique_ptr<Skeleton> skeleton_;
  std::shared_ptr<AnimationStateData> stateData_;
  std::unique_ptr<AnimationState> state_;
  float timeScale_ = 1.0f;
  EntryListeners listeners_;
  std::unordered_map<const TrackEntry*, EntryListeners> entryListeners_;
  SkeletonBatcher batcher_;
  TwoColorTint twoColorTint_;
};

}  // namespace engine::skeleton
