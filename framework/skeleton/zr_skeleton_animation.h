// ZRSkeletonAnimation: a skeleton node with the ZRBase touch behaviour, so characters can be
// clicked and dragged like sprites; with track operations, slot fades and picture swaps,
// bone and slot positions, nodes that follow bones, content rectangles for hit tests and
// cloning. Nodes made from the same files share one cached ZRSkeletonData.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/ref_ptr.h"
#include "engine/base/weak_ref.h"
#include "engine/skeleton/skeleton_node.h"
#include "framework/skeleton/zr_skeleton_data.h"
#include "framework/zr_base.h"

namespace engine {
class Texture2D;
}
namespace engine::skeleton {
class Animation;
class Atlas;
class RegionAttachment;
class Slot;
struct EventData;
}  // namespace engine::skeleton

class ZRSkeletonAnimation : public engine::skeleton::SkeletonNode, public ZRBase {
 public:
  /// The registry key setSlotTexture(slot, texture) passes its texture under.
  static constexpr const char* kSlotTextureKey = "_slotTextureKey_";
  /// The name of the attachments setSlotTexture makes.
  static constexpr const char* kSlotAttachmentName = "zrattachment";

  // ---- creation (autoreleased; null, logged, when the data cannot be had) ----

  /// Shares a cached entry (retained by the node).
  static ZRSkeletonAnimation* createWithData(ZRSkeletonData* data);
  /// Shares data held elsewhere.
  static ZRSkeletonAnimation* createWithData(
      std::shared_ptr<const engine::skeleton::SkeletonData> data);
  /// The cache's entry for the pair (read and cached when missing). The data is read at
  /// scale 1; another `scale` scales the skeleton itself.
  static ZRSkeletonAnimation* createWithFile(const std::string& skeletonFile,
                                             const std::string& atlasFile, float scale = 1.0f);
  /// The same with baseName + ".json" and baseName + ".atlas".
  static ZRSkeletonAnimation* createWithFile(const std::string& baseName, float scale = 1.0f);
  /// Reads data of its own from the file with an atlas already read (not cached).
  static ZRSkeletonAnimation* createWithFile(const std::string& skeletonFile,
                                             std::shared_ptr<engine::skeleton::Atlas> atlas,
                                             float scale = 1.0f);

  // ---- files and data ----

  /// The files the node was made from (set by the layout factory after creating from cached
  /// data); empty when made from data in memory.
  const std::string& getSkeletonDataFile() const { return skeletonFile_; }
  void setSkeletonDataFile(const std::string& file) { skeletonFile_ = file; }
  const std::string& getAtlasFile() const { return atlasFile_; }
  void setAtlasFile(const std::string& file) { atlasFile_ = file; }
  /// Whether the node read its data itself (rather than sharing cached or given data).
  bool isOwnsSkeletonData() const { return ownsSkeletonData_; }
  /// The cached entry the node uses, or null.
  ZRSkeletonData* getSkeletonDataHolder() const { return holder_.get(); }

  // ---- tracks and animations ----

  /// Plays the animation on the track now, replacing what plays there; null for an unknown
  /// name.
  engine::skeleton::TrackEntry* playAnimation(const std::string& name, bool loop,
                                              int trackIndex = 0);
  using SkeletonNode::addAnimation;
  /// Queues the animation on the track, `delay` seconds (see AnimationState::addAnimation).
  engine::skeleton::TrackEntry* addAnimation(const std::string& name, bool loop, int trackIndex = 0,
                                             float delay = 0.0f);
  void stopAnimation(int trackIndex = 0) { clearTrack(trackIndex); }
  void stopAllAnimation() { clearTracks(); }
  /// True when the track has no entry, or its entry has played its animation to the end.
  bool isSkeletonAniCompleted(int trackIndex = 0) const;
  /// The entry's loop flag; false for an empty or unknown track.
  bool isAnimationLoop(int trackIndex = 0) const;
  /// The animation playing on the track now, empty when none.
  std::string getPlayingAnimationName(int trackIndex = 0) const;
  /// The animation that last started on the track (kept after the track is cleared), empty
  /// when none.
  std::string getAnimationName(int trackIndex = 0) const;
  const engine::skeleton::Animation* getAnimation(const std::string& name) const;
  const engine::skeleton::EventData* getEvent(const std::string& name) const;
  /// Seconds into the animation of its first event key named `eventName` (and, when
  /// `eventText` is not null, carrying that text), looking in every timeline (-1) or only
  /// the timeline at `timelineIndex`; -1 when there is none.
  float getAnimationEventTime(const std::string& animationName, const std::string& eventName,
                              const char* eventText = nullptr, int timelineIndex = -1) const;
  /// Cross-fade time between two animations, seconds (the track does not matter).
  void setAnimationMix(const std::string& from, const std::string& to, float duration,
                       int trackIndex = 0);
  /// The same time for every ordered pair of distinct names of the list.
  void setAnimationMix(const std::vector<std::string>& names, float duration, int trackIndex = 0);
  /// Freezes / resumes every track (the node's time scale).
  void pauseAllAnimation() { setTimeScale(0.0f); }
  void resumeAllAnimation(float timeScale = 1.0f) { setTimeScale(timeScale); }
  /// Freezes / resumes one entry (its own time scale); null is ignored.
  void pauseAnimation(engine::skeleton::TrackEntry* entry);
  void resumeAnimation(engine::skeleton::TrackEntry* entry, float timeScale = 1.0f);
  /// Puts the entry at `time` seconds of its track time.
  void seekAnimation(engine::skeleton::TrackEntry* entry, float time);

  // ---- slots ----

  /// Slot alpha := opacity (0-255) / 255; nothing for an unknown slot.
  void setSlotOpacity(const std::string& slotName, int opacity);
  /// Slot alpha x 255, truncated; 255 for an unknown slot.
  int getSlotOpacity(const std::string& slotName);
  /// Fades the slot to `opacity` (0-255) over `duration` seconds, replacing a fade in progress.
  /// Nothing for an unknown slot, a duration of 0 or less, or an opacity it has already.
  void slotFadeTo(const std::string& slotName, float duration, int opacity);
  void slotFadeIn(const std::string& slotName, float duration) {
    slotFadeTo(slotName, duration, 255);
  }
  void slotFadeOut(const std::string& slotName, float duration) {
    slotFadeTo(slotName, duration, 0);
  }
  /// Stops the slot's fade where it is.
  void stopSlotFadeTo(const std::string& slotName);
  /// Stops every fade.
  void clearSlotFadeTo() { fades_.clear(); }
  /// Shows a whole picture in the slot instead of its attachment, placed as the slot's setup
  /// attachment is: `textureFile` is looked up in the slot-texture registry, then loaded
  /// through the texture cache. False (logged) for an unknown slot or picture.
  bool setSlotTexture(const std::string& slotName, const std::string& textureFile,
                      const std::string& pixelFormat = "RGBA8888");
  bool setSlotTexture(const std::string& slotName, engine::Texture2D* texture);
  /// Drops the slot's replacement picture and leaves the slot empty.
  void clearSlotTexture(const std::string& slotName);

  // ---- positions (the node's own space unless named world; design points) ----

  engine::Vec2 getSlotPosition(const std::string& slotName);
  engine::Vec2 getSlotWorldPosition(const std::string& slotName);
  engine::Vec2 getBonePosition(const std::string& boneName);
  engine::Vec2 getBoneWorldPosition(const std::string& boneName);
  /// The anchor that puts a picture of the slot's region attachment size on the slot's bone
  /// origin; (0.5, 0.5) when the slot shows no region.
  engine::Vec2 getSlotAnchorPoint(const std::string& slotName);
  /// The slot's region: the anchor as above, the bone's origin in the parent's space, the
  /// region's size (skeleton units) and the bone's local rotation (degrees counter-clockwise).
  /// False when the slot does not exist or shows no region. Null outputs are skipped.
  bool getSlotInfo(const std::string& slotName, engine::Vec2* anchor, engine::Vec2* position,
                   engine::Size* size, float* rotation);
  bool getSlotInfo(engine::skeleton::Slot* slot, engine::Vec2* anchor, engine::Vec2* position,
                   engine::Size* size, float* rotation);

  // ---- nodes that follow bones ----

  /// Every frame, `node` is put on the bone (plus `offset`, skeleton units), optionally
  /// turned with it (plus `rotationOffset`, degrees clockwise) and scaled with it (times
  /// `scale`), all taken from the bone's world matrix as the node's parent sees it. Turning
  /// takes the directions of the bone's axes, a mirrored bone (negative scales on the way)
  /// mirroring the node by a negative y scale; scaling takes their lengths. The node is held
  /// weakly; a binding of a node already bound is replaced. False for a null node or an
  /// unknown bone.
  bool bindNodeToBone(engine::Node* node, const std::string& boneName,
                      const engine::Vec2& offset = {}, bool followRotation = false,
                      float rotationOffset = 0.0f, bool followScale = false, float scale = 1.0f);
  void removeBindNode(engine::Node* node);
  /// Number of live bindings.
  size_t getBindNodeCount() const;

  // ---- touch and geometry ----

  /// Touch area of `size` around the skeleton's origin, placed by the anchor point, in node
  /// space.
  void setTouchAbleSize(const engine::Size& size);
  /// The skeleton's bounds in the node's own space.
  engine::Rect getContentRectInNode() override;
  /// The size of the bounding box (parent space).
  engine::Size getContentScaleSize() override;
  /// The bounding box in world space.
  engine::Rect getContentRectInWorld() override;

  // ---- pictures: skeletons have none of their own to load ----

  void loadSpriteTexture(bool asynchronous) override {}
  void unloadSpriteTexture() override {}
  void loadSpriteTextureAddSuffix(const char* suffix, const std::string& extra,
                                  bool asynchronous) override {}
  void loadSpriteTextureRemoveSuffix(const char* suffix, bool asynchronous) override {}

  // ---- framework ----

  int getZRInstanceType() const override { return kInstanceSkeleton; }
  /// A node sharing this node's data (file names copied), with the framework properties,
  /// opacity and colour, and clones of the children. Animation state is not copied.
  ZRBase* clone(bool copyTouch, bool copyPlainChildren) override;
  /// A node over this node's parsed data (file names copied); with `copyProperties` also the
  /// framework properties, opacity and colour. Children are not cloned.
  virtual ZRSkeletonAnimation* cloneWithSkeletonData(bool copyProperties, bool copyTouch);

  // ---- node ----

  void onEnter() override;
  void onExit() override;
  /// The runtime's update, then the bone bindings and the slot fades.
  void update(float dt) override;

 protected:
  ZRSkeletonAnimation();
  ~ZRSkeletonAnimation() override;

  /// Also records the started animation names.
  void onAnimationStateEvent(engine::skeleton::TrackEntry* entry, engine::skeleton::EventType type,
                             const engine::skeleton::Event* event, int loopCount) override;

 private:
  struct BoneBinding {
    engine::WeakRef<engine::Node> node;
    engine::skeleton::Bone* bone = nullptr;
    engine::Vec2 offset;
    bool followRotation = false;
    float rotationOffset = 0.0f;
    bool followScale = false;
    float scale = 1.0f;
  };
  struct SlotFade {
    engine::skeleton::Slot* slot = nullptr;
    float alphaPerSecond = 0.0f;  // change of alpha (0-1) per second
    float targetAlpha = 0.0f;     // 0-1
  };
  // What setSlotTexture made for one slot.
  struct SlotReplacement {
    engine::skeleton::Slot* slot = nullptr;
    std::unique_ptr<engine::skeleton::RegionAttachment> attachment;
    std::shared_ptr<engine::skeleton::Atlas> atlas;
  };

  static ZRSkeletonAnimation* createFrom(std::shared_ptr<const engine::skeleton::SkeletonData> data,
                                         ZRSkeletonData* holder, bool owns);
  /// Frees the slot's replacement; empties the slot when it showed it.
  void dropReplacement(const engine::skeleton::Slot* slot);
  void updateBindings();
  void updateFades(float dt);
  /// Copies the framework properties, opacity and colour into `copy`.
  void copyLookInto(ZRSkeletonAnimation* copy, bool copyTouch);

  // files and data
  std::string skeletonFile_;
  std::string atlasFile_;
  bool ownsSkeletonData_ = false;
  engine::RefPtr<ZRSkeletonData> holder_;

  // track index -> the animation that last started there
  std::map<int, std::string> startedNames_;
  std::vector<BoneBinding> bindings_;
  std::vector<SlotFade> fades_;
  std::vector<SlotReplacement> replacements_;
};
